/*
 * Turns a generated benchmark database into one with older indexes and counts, and performs the
 * opposite change on such a file. The first direction works on a copy: it swaps in the SQL texts
 * held here and moves the finished copy into place. The second edits its file directly and takes
 * the index statements from a scratch database, so they follow the current schema. Both depend on
 * the index names staying the same across the two forms, because each drops an index by name
 * before creating its replacement.
 */
#include "support/previous_release.h"

#include <QFile>
#include <stdexcept>

#include "store/count_table.h"
#include "store/database.h"
#include "store/schema.h"

namespace bench {
namespace {

// The day index of the previous release: its date key read any text of digits in the date's shape
// and had no word for a NUL or a day the calendar lacks.
const char* const kPreviousDayIndex =
    R"(CREATE INDEX ix_tabla1_log_day ON Tabla1([Nombre Log], (CASE WHEN [Fecha] GLOB '[0-9][0-9]/[0-9][0-9]/[0-9][0-)"
    R"(9][0-9][0-9]' THEN substr([Fecha],7,4)||substr([Fecha],4,2)||substr([Fecha],1,2) WHEN replace(replace(replace()"
    R"(trim([Fecha]),'-','/'),'.','/'),' ','/') GLOB '[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]' THEN substr(replace)"
    R"((replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),7,4)||substr(replace(replace(replace(trim([Fecha]),')"
    R"(-','/'),'.','/'),' ','/'),4,2)||substr(replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),1,2) W)"
    R"(HEN replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/') GLOB '[0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-)"
    R"(9]' THEN substr(replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),6,4)||substr(replace(replace()"
    R"(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),3,2)||'0'||substr(replace(replace(replace(trim([Fecha]),'-',')"
    R"(/'),'.','/'),' ','/'),1,1) WHEN replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/') GLOB '[0-9][0)"
    R"(-9]/[0-9]/[0-9][0-9][0-9][0-9]' THEN substr(replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),6)"
    R"(,4)||'0'||substr(replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),4,1)||substr(replace(replace)"
    R"((replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),1,2) WHEN replace(replace(replace(trim([Fecha]),'-','/'),'.')"
    R"(,'/'),' ','/') GLOB '[0-9]/[0-9]/[0-9][0-9][0-9][0-9]' THEN substr(replace(replace(replace(trim([Fecha]),'-',')"
    R"(/'),'.','/'),' ','/'),5,4)||'0'||substr(replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),3,1)|)"
    R"(|'0'||substr(replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),1,1) WHEN replace(replace(replac)"
    R"(e(trim([Fecha]),'-','/'),'.','/'),' ','/') GLOB '[0-9][0-9][0-9][0-9]/[0-9][0-9]/[0-9][0-9]' THEN substr(repla)"
    R"(ce(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),1,4)||substr(replace(replace(replace(trim([Fecha]))"
    R"(,'-','/'),'.','/'),' ','/'),6,2)||substr(replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),9,2))"
    R"( WHEN replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/') GLOB '[0-9][0-9][0-9][0-9]/[0-9]/[0-9][)"
    R"(0-9]' THEN substr(replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),1,4)||'0'||substr(replace(r)"
    R"(eplace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),6,1)||substr(replace(replace(replace(trim([Fecha]),'-')"
    R"(,'/'),'.','/'),' ','/'),8,2) WHEN replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/') GLOB '[0-9])"
    R"([0-9][0-9][0-9]/[0-9][0-9]/[0-9]' THEN substr(replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'))"
    R"(,1,4)||substr(replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),6,2)||'0'||substr(replace(repla)"
    R"(ce(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),9,1) WHEN replace(replace(replace(trim([Fecha]),'-','/'),')"
    R"(.','/'),' ','/') GLOB '[0-9][0-9][0-9][0-9]/[0-9]/[0-9]' THEN substr(replace(replace(replace(trim([Fecha]),'-')"
    R"(,'/'),'.','/'),' ','/'),1,4)||'0'||substr(replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),6,1)"
    R"()||'0'||substr(replace(replace(replace(trim([Fecha]),'-','/'),'.','/'),' ','/'),8,1) ELSE '00000000' END), (CA)"
    R"(SE WHEN [Hora] GLOB '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' THEN substr([Hora],1,2)*3600+substr([Hora],4,2)*60+subs)"
    R"(tr([Hora],7,2) WHEN [Hora] GLOB '[0-9][0-9]:[0-9][0-9]' THEN substr([Hora],1,2)*3600+substr([Hora],4,2)*60 WHE)"
    R"(N instr([Hora],':') THEN CAST(trim([Hora]) AS INTEGER)*3600+CAST(substr(trim([Hora]),instr(trim([Hora]),':')+1)"
    R"() AS INTEGER)*60+(CASE WHEN instr(substr(trim([Hora]),instr(trim([Hora]),':')+1),':') THEN CAST(substr(substr()"
    R"(trim([Hora]),instr(trim([Hora]),':')+1),instr(substr(trim([Hora]),instr(trim([Hora]),':')+1),':')+1) AS INTEGE)"
    R"(R) ELSE 0 END) ELSE -1 END)) WHERE [Modo]<>'')";

// The callsign index of the previous release ended with the book's columns, without date or time.
const char* const kPreviousCallIndex =
    "CREATE INDEX ix_tabla1_log_call ON Tabla1([Nombre Log], [Estacion], [Modo], [Banda], [MyCall])";

// The count table and its triggers as the previous release made them at its first start.
const char* const kPreviousCounts =
    "CREATE TABLE LogBookQsoCounts([Nombre Log] TEXT PRIMARY KEY COLLATE NOCASE, n INTEGER NOT NULL);"
    "INSERT INTO LogBookQsoCounts([Nombre Log], n) SELECT [Nombre Log], COUNT(*) FROM Tabla1 "
    "  WHERE [Modo]<>'' AND [Nombre Log] IS NOT NULL GROUP BY [Nombre Log];"
    "CREATE TRIGGER tr_tabla1_count_insert AFTER INSERT ON Tabla1 "
    "  WHEN NEW.[Modo]<>'' AND NEW.[Nombre Log] IS NOT NULL BEGIN "
    "  INSERT INTO LogBookQsoCounts([Nombre Log], n) VALUES (NEW.[Nombre Log], 1) "
    "    ON CONFLICT([Nombre Log]) DO UPDATE SET n = n + 1; END;"
    "CREATE TRIGGER tr_tabla1_count_delete AFTER DELETE ON Tabla1 "
    "  WHEN OLD.[Modo]<>'' AND OLD.[Nombre Log] IS NOT NULL BEGIN "
    "  UPDATE LogBookQsoCounts SET n = n - 1 WHERE [Nombre Log] = OLD.[Nombre Log]; END;"
    "CREATE TRIGGER tr_tabla1_count_update AFTER UPDATE OF [Nombre Log], [Modo] ON Tabla1 BEGIN "
    "  UPDATE LogBookQsoCounts SET n = n - 1 "
    "    WHERE OLD.[Modo]<>'' AND OLD.[Nombre Log] IS NOT NULL AND [Nombre Log] = OLD.[Nombre Log];"
    "  INSERT INTO LogBookQsoCounts([Nombre Log], n) SELECT NEW.[Nombre Log], 1 "
    "    WHERE NEW.[Modo]<>'' AND NEW.[Nombre Log] IS NOT NULL "
    "    ON CONFLICT([Nombre Log]) DO UPDATE SET n = n + 1; END;";

// Looks the object up by name in SQLite's own catalogue, which keeps the text of each CREATE
// statement, so the result can be executed in another database. Without a matching row the string
// is null.
QString sqlOf(store::Database& db, const char* name) {
  store::Statement st = db.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE name=?"));
  st.bind(1, QLatin1String(name));
  return st.step() ? st.text(0) : QString();
}

}  // namespace

// Builds under a ".part" name beside the target, so `to` never holds a half-converted file and
// `generated` is only read.
void MakePreviousReleaseFile(const QString& generated, const QString& to) {
  const QString part = to + QStringLiteral(".part");
  // QFile::copy refuses to overwrite, so a leftover from an interrupted run would make the copy
  // fail.
  QFile::remove(part);
  if (!QFile::copy(generated, part)) throw std::runtime_error("cannot copy " + generated.toStdString());
  {
    // The block ends the life of `db` before the file is renamed.
    store::Database db(part);
    // Without a journal or syncs a crash can ruin the copy, which is acceptable because the next
    // run starts by deleting it. A negative cache size is in KiB: 262144 KiB is 256 MiB.
    db.exec(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144;"));
    // There is no IF EXISTS here: the generated file must already have both indexes.
    db.exec(QStringLiteral("DROP INDEX ix_tabla1_log_day; DROP INDEX ix_tabla1_log_call;"));
    // The key turns a date into yyyymmdd text and a time into seconds: "5-3-2021" becomes
    // "5/3/2021" and then "20210305", and "14:05" gives 14*3600+5*60 = 50700. An unmatched date
    // gives "00000000" and a time without a colon gives -1. Rows with an empty or null Modo are
    // not indexed.
    db.exec(QString::fromUtf8(kPreviousDayIndex));
    db.exec(QString::fromUtf8(kPreviousCallIndex));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS LogBookQsoCounts;"));
    // The table is filled from the existing rows before the triggers exist, and from then on the
    // triggers adjust it. Moving a QSO between books takes one from the old book and adds one to
    // the new; clearing its Modo only subtracts. A book whose last QSO goes keeps its row with n =
    // 0.
    db.exec(QString::fromUtf8(kPreviousCounts));
    // VACUUM rewrites the file without the pages freed by the dropped indexes. SQLite rejects it
    // inside a transaction, so these steps run without one.
    db.exec(QStringLiteral("VACUUM; PRAGMA journal_mode=DELETE;"));
  }
  // QFile::rename does not replace an existing file, so the old target has to go first.
  QFile::remove(to);
  if (!QFile::rename(part, to)) throw std::runtime_error("cannot write " + to.toStdString());
}

// Changes the file at `path` itself, so a repeated measurement needs a fresh file from
// MakePreviousReleaseFile.
void UpgradePreviousReleaseFileBare(const QString& path) {
  store::Database db(path);
  db.exec(QStringLiteral("PRAGMA cache_size=-2000"));  // SQLite's own
  // Today's statements of the two indexes, read from a new file's schema.
  const QString fresh = path + QStringLiteral(".schema");
  // Declared outside the block because the statements must outlive the scratch database they are
  // read from.
  QString day, call;
  {
    // A scratch file left by a stopped run would already hold tables and indexes, so the schema is
    // created in an empty one.
    QFile::remove(fresh);
    store::Database n(fresh, true);
    store::CreateCurrentSchema(n);
    day = sqlOf(n, "ix_tabla1_log_day");
    call = sqlOf(n, "ix_tabla1_log_call");
  }
  QFile::remove(fresh);
  // Opened only after the scratch work, so the transaction spans just the changes to `db`.
  store::Transaction t(db);
  // The new indexes reuse these names, so CREATE INDEX would fail while the old ones exist.
  db.exec(QStringLiteral("DROP INDEX ix_tabla1_log_day; DROP INDEX ix_tabla1_log_call;"));
  db.exec(day);
  db.exec(call);
  // Runs before the commit, so the new counts and the new indexes reach the file together.
  store::RebuildQsoCountTable(db);
  t.commit();
}

}  // namespace bench
