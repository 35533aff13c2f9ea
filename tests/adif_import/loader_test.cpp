/*
 * Checks how staged QSOs in Tabla3 become log book rows in Tabla1. Most tests write staging rows
 * straight in with SQL, so they can hold values the staging itself would not produce, then run
 * LoadStagedQsos and compare both its result and the table's contents. The staged Dupe value
 * steers each row: "VA" is appended, while the id of a stored QSO makes the row a duplicate,
 * replaced only when the third argument is true. The tests share one database through store::Db(),
 * opened in a temporary folder that the fixture keeps for the length of a test.
 */
#include <gtest/gtest.h>

#include "adif_import/db_helpers.h"
#include "adif_import/loader.h"
#include "adif_import/qt_print.h"
#include "adif_import/staging.h"
#include "common/test_env.h"

using namespace adif_import;
using namespace importtest;

namespace {

class Loader : public ::testing::Test {
 protected:
  // A destructor's body runs before its members are destroyed, so the database is closed while dir
  // still exists.
  ~Loader() override { store::CloseDb(); }
  testenv::TempProgramFolder dir;
};

// Adds to whatever Tabla3 already holds. The fixed values are chosen to be telling: the blanks
// around ' SO-50 ', ' Prov ' and ' P1 ' show whether the loader trims, and 'Staged Log' shows that
// the log name comes from the argument, not from the staged row.
void stage(const QList<QStringList>& staged) {
  // Modo, Banda, Estacion, Fecha, Hora, LdA, Dupe, SOTA, Obs
  store::Database& db = store::Db();
  for (const auto& r : staged) {
    store::Statement st = db.prepare(
        "INSERT INTO Tabla3 ([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Obs],[Operador],"
        "[Nombre Log],[Frecuencia],[MiGrid],[SuGrid],[LdA],[Nombre_Sat],[Argento],[Dupe],[SOTA],[IOTA],[POTA],"
        "[MYSOTA]) VALUES (?,?,'LU9ZZ',?,?,?,'59','57',?,'OP','Staged Log','14.100','FF95','GF05',?,' SO-50 ',"
        "' Prov ',?,?,' P1 ',' P2 ',' S2 ')");
    // The order follows the placeholders, not the list: Obs comes before LdA in the INSERT, so
    // r[8] is bound sixth, ahead of r[5].
    st.bindAll({r[0], r[1], r[2], r[3], r[4], r[8], r[5], r[6], r[7]});
    st.run();
  }
}

}  // namespace

TEST_F(Loader, AppendsNewQsosAndReplacesDuplicatesWhenAsked) {
  const int64_t stored = addQso("Mi Log", "K1AB", "05/01/2024", "10:00", "20m", "CW");
  // The rows differ where conversion matters: "C4FM" becomes DVoice but "c4fm" stays, so the match
  // is case-sensitive; LdA "abc" is stored as 0. The duplicate's literal "1" relies on the stored
  // QSO being the first row of a new table.
  stage({{"C4FM", "2m", "K2CD", "5-1-2024", "9:05", "2", "VA", " S1 ", "it's"},
         {"CW", "20m", "K1AB", "05/01/2024", "10:03", "", stored == 1 ? "1" : "x", "", "new remark"},
         {"c4fm", "2m", "K3EF", "05/01/2024", "10:04:59", "abc", "VA", "", ""}});

  const LoadResult skip = LoadStagedQsos(store::Db(), "Mi Log", false);
  EXPECT_EQ(skip.appended, 2);
  EXPECT_EQ(skip.replaced, 0);
  // Modo|Banda|MyCall|Estacion|Fecha|Hora|RSE|RSR|Obs|Operador|Nombre Log|Frecuencia|MiGrid|SuGrid|LdA|
  // Nombre_Sat|Argento|Perfil|SOTA|IOTA|POTA|MYSOTA
  const QStringList appended = {
      "DVoice|2m|LU9ZZ|K2CD|05/01/2024|09:05|59|57|it's|OP|Mi Log|14.100|FF95|GF05|2|SO-50|Prov||S1|P1|P2|S2",
      "c4fm|2m|LU9ZZ|K3EF|05/01/2024|10:04|59|57||OP|Mi Log|14.100|FF95|GF05|0|SO-50|Prov|||P1|P2|S2"};
  EXPECT_EQ(rows("Tabla1", "id<>" + QString::number(stored)), appended);
  EXPECT_EQ(skip.lastAppendedId, stored + 2);
  EXPECT_EQ(rows("Tabla1", "id=" + QString::number(stored)),
            QStringList{"CW|20m|LU9ZZ|K1AB|05/01/2024|10:00|||stored||Mi Log|||||||||||"});

  // The first load left the staging rows in place, so the two "VA" rows are appended a second
  // time: 1 stored + 2 + 2 gives the 5 rows counted below.
  const LoadResult replace = LoadStagedQsos(store::Db(), "Mi Log", true);
  EXPECT_EQ(replace.appended, 2);
  EXPECT_EQ(replace.replaced, 1);
  // The replaced QSO keeps its id and log book and takes every other value of the staged row.
  EXPECT_EQ(rows("Tabla1", "id=" + QString::number(stored)),
            QStringList{"CW|20m|LU9ZZ|K1AB|05/01/2024|10:03|59|57|new remark|OP|Mi Log|14.100|FF95|GF05|0|SO-50|"
                        "Prov|||P1|P2|S2"});
  EXPECT_EQ(count("Tabla1"), 5);
  EXPECT_EQ(count("Tabla3"), 3);  // the staging rows stay until the next file
}

TEST_F(Loader, OnlyReplacingLeavesNoAppendedId) {
  const int64_t stored = addQso("Mi Log", "K1AB", "05/01/2024", "10:00");
  stage({{"CW", "20m", "K1AB", "05/01/2024", "10:03", "", QString::number(stored), "", ""}});
  const LoadResult r = LoadStagedQsos(store::Db(), "Mi Log", true);
  EXPECT_EQ(r.replaced, 1);
  // The id is an optional, so a load that only replaces is told apart from one that appended.
  EXPECT_FALSE(r.lastAppendedId.has_value());
}

TEST_F(Loader, StopAfterTheThirdKeepsThree) {
  QList<QStringList> staged;
  for (int i = 0; i < 6; ++i) staged.append({"CW", "20m", "K" + QString::number(i) + "AB", "05/01/2024", "10:00", "", "VA", "", ""});
  stage(staged);
  LoadHooks hooks;
  int n = 0;
  // True on the third call only. Three of the six rows must remain, so the stop takes effect after
  // the third row is written, and what was loaded up to then is kept, unlike after a database
  // error.
  hooks.stopRequested = [&] { return ++n == 3; };
  const LoadResult r = LoadStagedQsos(store::Db(), "Mi Log", false, hooks);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.appended, 3);
  EXPECT_EQ(count("Tabla1"), 3);
}

TEST_F(Loader, DatabaseFailureWritesNothing) {
  QList<QStringList> staged;
  for (int i = 0; i < 4; ++i) staged.append({"CW", "20m", "K" + QString::number(i) + "AB", "05/01/2024", "10:00", "", "VA", "", ""});
  stage(staged);
  // The first two inserts see 0 and 1 rows and pass; the third sees 2 and aborts. ABORT undoes
  // only the failing statement, so Tabla1 ends up empty only if the loader rolls back the whole
  // load.
  store::Db().exec(
      "CREATE TRIGGER full BEFORE INSERT ON Tabla1 WHEN (SELECT COUNT(*) FROM Tabla1) >= 2 "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  EXPECT_THROW(LoadStagedQsos(store::Db(), "Mi Log", false), store::DbError);
  EXPECT_EQ(count("Tabla1"), 0);
}

TEST_F(Loader, QuestionAndFormats) {
  EXPECT_EQ(ReplaceQuestion(12, 3),
            "de 12 QSOs hay 3 DUPlLICADOS\r\n\r\nLos desea Reemplazar?\r\n\r\nNota:\r\n"
            "Se consideran DUPLICADOS los QSOs en un entorno de 10 minutos");
  struct Case {
    const char* in;
    const char* date;
  };
  // Day and month are padded and dashes become slashes. What is no real date keeps its value:
  // 31/02/2024 comes back unchanged, and "x-y" still has its dash replaced.
  for (const auto& c : {Case{"05/01/2024", "05/01/2024"}, Case{"5/1/2024", "05/01/2024"},
                        Case{"05-01-2024", "05/01/2024"}, Case{"31/02/2024", "31/02/2024"},
                        Case{"x-y", "x/y"}, Case{"", ""}})
    EXPECT_EQ(FormatDate(c.in), c.date) << c.in;
  EXPECT_EQ(FormatTime("9:05"), "09:05");
  EXPECT_EQ(FormatTime("10:04:59"), "10:04");
  EXPECT_EQ(FormatTime("25:00"), "25:00");
  EXPECT_EQ(LeadingInt("2"), 2);
  EXPECT_EQ(LeadingInt("12abc"), 12);
  EXPECT_EQ(LeadingInt("abc"), 0);
}

TEST_F(Loader, EmptyColumnsAndUnusualBlanksAreLoadedAsTheStagedRowSays) {
  store::Database& db = store::Db();
  // A row with nothing but its station and mode: every other column is NULL.
  db.exec("INSERT INTO Tabla3 ([Modo], [Estacion], [Dupe]) VALUES ('CW', 'K1AB', 'VA')");
  // Blanks the staging never writes but an older file may hold: tabs, and no-break spaces.
  db.exec("INSERT INTO Tabla3 ([Modo], [Estacion], [Fecha], [Hora], [Argento], [SOTA], [Dupe]) VALUES "
          "('DMR', 'K2CD', '31/02/2024', '24:00', '\tChaco\t', char(160) || 'S-1' || char(160), ' VA ')");
  LoadStagedQsos(db, "Mi Log", false);
  // typeof tells an empty string from a NULL, which may look alike once read as text: MYSOTA was
  // NULL in staging and must arrive as empty text.
  store::Statement st = db.prepare(
      "SELECT typeof(Modo), Modo, Fecha, Hora, LdA, Argento, SOTA, typeof(MYSOTA) FROM Tabla1 ORDER BY id");
  QStringList loaded;
  while (st.step()) {
    QStringList cols;
    for (int c = 0; c < 8; ++c) cols << st.text(c);
    loaded << cols.join(u'|');
  }
  EXPECT_EQ(loaded, (QStringList{"text|CW|||0|||text", "text|DVoice|31/02/2024|24:00|0|Chaco|S-1|text"}));
}

TEST_F(Loader, AStagedQsoWithoutAModeIsNotWrittenButNamed) {
  // The staging never writes such rows; an older staging table may hold them. The log book would
  // take a row without a mode for its header and never show it.
  store::Database& db = store::Db();
  const int64_t stored = addQso("Mi Log", "K9ZZ", "01/01/2024", "12:00", "20m", "CW");
  // Covers a NULL mode, an empty one and one made only of a blank, a tab and a no-break space. The
  // last row is also a duplicate: even with replacing on, it must leave the stored K9ZZ at CW and
  // 12:00. The temporary UTF-8 bytes live until exec returns.
  db.exec(("INSERT INTO Tabla3 ([Modo], [Estacion], [Fecha], [Hora], [Dupe]) VALUES "
           "(NULL, 'K1AB', '01/01/2024', '10:00', 'VA'), ('', 'K2AB', '01/01/2024', '10:01', 'VA'), "
           "(' ' || char(9) || char(160), 'K3AB', '01/01/2024', '10:02', 'VA'), "
           "('SSB', 'K4AB', '01/01/2024', '10:03', 'VA'), ('', 'K9ZZ', '01/01/2024', '12:01', '" +
           QString::number(stored) + "')")
              .toUtf8()
              .constData());
  const LoadResult r = LoadStagedQsos(db, "Mi Log", true);
  EXPECT_EQ(r.appended, 1);
  EXPECT_EQ(r.replaced, 0);
  QStringList logBook;  // Estacion|Modo|Hora
  store::Statement st = db.prepare("SELECT Estacion, Modo, Hora FROM Tabla1 ORDER BY id");
  while (st.step()) logBook << st.text(0) + u'|' + st.text(1) + u'|' + st.text(2);
  EXPECT_EQ(logBook, (QStringList{"K9ZZ|CW|12:00", "K4AB|SSB|10:03"}));
  EXPECT_EQ(RefusedLines(r), (QStringList{"   K1AB 01/01/2024 10:00: no se carga, falta MODE",
                                          "   K2AB 01/01/2024 10:01: no se carga, falta MODE",
                                          "   K3AB 01/01/2024 10:02: no se carga, falta MODE",
                                          "   K9ZZ 01/01/2024 12:01: no se carga, falta MODE"}));
  EXPECT_EQ(LoadSummary(r, 1), "> Cargados: 1 QSOs nuevos, 0 reemplazados, 4 sin MODE sin cargar");
}

TEST_F(Loader, PageCacheIsGivenBackAfterTheLoadAndTheStaging) {
  store::Database& db = store::Db();
  // The setting belongs to the connection and would outlast the call that changed it, so it is
  // read again after each step on the same connection.
  auto cacheSize = [&] {
    store::Statement st = db.prepare("PRAGMA cache_size");
    st.step();
    return st.integer(0);
  };
  const int64_t before = cacheSize();
  StageRecords(db, ReadAdifBytes("<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>"), {},
               "Mi Log");
  EXPECT_EQ(cacheSize(), before);
  LoadStagedQsos(db, "Mi Log", false);
  EXPECT_EQ(cacheSize(), before);
  // Proves that the staged record really went through the load, so the equal cache sizes do not
  // come from a run that did nothing.
  EXPECT_EQ(count("Tabla1"), 1);
}
