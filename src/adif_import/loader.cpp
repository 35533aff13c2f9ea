/*
 * Copies the rows staged in Tabla3 into Tabla1, walking them by id inside one transaction. The
 * Dupe column steers each row: "VA" means a new QSO to insert, other text is the id of the stored
 * QSO to overwrite, and that happens only when replacing was chosen. Columns travel as raw bytes
 * from the read statement straight into the write statement, so each write has to run before the
 * next row is read. Dates, times and padded text are decoded only when their bytes are not already
 * in the stored form. The counts gathered on the way feed the summary and the refusal lines.
 */
#include "adif_import/loader.h"

#include <QDate>
#include <charconv>

#include "adif_import/page_cache.h"
#include "store/count_table.h"
#include "store/db_error_text.h"
#include "store/log_pages.h"
#include "store/text_cut.h"
#include "store/utf8_text.h"

namespace adif_import {
namespace {

// Plain digit groups of a text split at `sep`; false when a part is not 1..4 digits.
bool parts(const QString& s, QChar sep, qsizetype minParts, qsizetype maxParts, QList<int>* out) {
  // On failure the list may already hold some parts, so callers pass a fresh one and read it only
  // after true. The limit of 4 digits keeps each value at 9999 or less.
  const QList<QStringView> list = QStringView(s).trimmed().split(sep);
  if (list.size() < minParts || list.size() > maxParts) return false;
  for (QStringView p : list) {
    if (p.isEmpty() || p.size() > 4) return false;
    int v = 0;
    for (QChar c : p) {
      if (c < u'0' || c > u'9') return false;
      v = v * 10 + (c.unicode() - u'0');
    }
    out->append(v);
  }
  return true;
}

// The staged rows are passed on as bytes: a column the load does not change is bound as stored,
// and only the others are decoded, so the common row is not turned into text and back.
QByteArrayView column(sqlite3_stmt* row, int col) {
  // The text is fetched before its length, the order SQLite asks for. A NULL column becomes an
  // empty view with a non-null pointer, so it is bound as empty text and not as NULL.
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(row, col));
  return t ? QByteArrayView(t, sqlite3_column_bytes(row, col)) : QByteArrayView("", 0);
}

QString decoded(QByteArrayView v) { return store::StoredUtf8(v.data(), v.size()); }

// Bound without a copy: every byte passed here (a column of the staged row, or a text of the
// load) lives until the statement has run, before the staged rows are stepped again.
void bindBytes(store::Statement& st, int index, QByteArrayView v) {
  if (const int rc = sqlite3_bind_text(st.handle(), index, v.data(), int(v.size()), SQLITE_STATIC); rc != SQLITE_OK)
    throw store::DbError(store::kErrGeneric, store::DbFailureText(sqlite3_db_handle(st.handle()), rc));
}

inline bool asciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Bound with leading and trailing blanks removed.
void bindTrimmed(store::Statement& st, int index, QByteArrayView v) {
  // Only the two ends matter for trimming. A byte of 0x80 or more at an end may belong to a
  // Unicode blank, such as a no-break space, so that text takes the decoding path too.
  const bool plainEnds = v.isEmpty() || (uchar(v.front()) < 0x80 && !asciiBlank(v.front()) &&
                                         uchar(v.back()) < 0x80 && !asciiBlank(v.back()));
  if (plainEnds) return bindBytes(st, index, v);
  st.bind(index, decoded(v).trimmed());
}

// Indexes without a bounds check: callers test the size first.
inline bool digits(QByteArrayView v, std::initializer_list<int> at) {
  for (int i : at)
    if (v[i] < '0' || v[i] > '9') return false;
  return true;
}
inline int number2(QByteArrayView v, int at) { return (v[at] - '0') * 10 + (v[at + 1] - '0'); }

void bindDate(store::Statement& st, int index, QByteArrayView v) {
  // "05/01/2024" gives year 20 * 100 + 24, month 1, day 5 and is bound untouched. "31/02/2024" has
  // the right shape but is no date, so it goes through FormatDate, which keeps it as text.
  if (v.size() == 10 && v[2] == '/' && v[5] == '/' && digits(v, {0, 1, 3, 4, 6, 7, 8, 9}) &&
      QDate::isValid(number2(v, 6) * 100 + number2(v, 8), number2(v, 3), number2(v, 0)))
    return bindBytes(st, index, v);  // already "dd/mm/yyyy"
  st.bind(index, FormatDate(decoded(v)));
}

void bindTime(store::Statement& st, int index, QByteArrayView v) {
  if (v.size() == 5 && v[2] == ':' && digits(v, {0, 1, 3, 4}) && number2(v, 0) <= 23 && number2(v, 3) <= 59)
    return bindBytes(st, index, v);  // already "hh:mm"
  st.bind(index, FormatTime(decoded(v)));
}

// One name for both character types lets leadingInt serve QString text and raw bytes. The cast
// keeps bytes from 0x80 up from turning negative.
inline int code(QChar c) { return c.unicode(); }
inline int code(char c) { return uchar(c); }

// The numeric value of the leading digits of a text or its UTF-8 bytes.
template <typename Text>
int leadingInt(const Text& s) {
  qsizetype i = 0;
  while (i < s.size() && code(s[i]) == ' ') ++i;
  int v = 0;
  // The bound is tested before each digit, so the value never passes 999999999 and cannot
  // overflow: "1234567890" gives 123456789. A sign or a letter ends the number, so "-5" gives 0.
  for (; i < s.size() && code(s[i]) >= '0' && code(s[i]) <= '9' && v < 100000000; ++i) v = v * 10 + (code(s[i]) - '0');
  return v;
}

// True when the text holds nothing but blanks (the staging never writes such a mode).
bool blank(QByteArrayView v) {
  // Empty text counts as blank. The first non-ASCII byte hands the whole text to Qt, which knows
  // the Unicode blanks.
  for (char c : v) {
    if (uchar(c) >= 0x80) return decoded(v).trimmed().isEmpty();
    if (!asciiBlank(c)) return false;
  }
  return true;
}

// Stores several digital voice modes as "DVoice"; the match is exact, case included. Only the
// insert uses it: a replaced QSO gets its mode as staged.
void bindFoldedMode(store::Statement& st, int index, QByteArrayView v) {
  for (const char* m : {"DIGITALVOICE", "C4FM", "DMR", "VOI", "DSTAR", "FREEDV"})
    if (v == QByteArrayView(m)) return bindBytes(st, index, "DVoice");
  bindBytes(st, index, v);
}

}  // namespace

// "5-1-2024" becomes "05/01/2024". A year-first "2024-01-05" would need day 2024, so it comes back
// as "2024/01/05".
QString FormatDate(const QString& date) {
  QString d = date;
  d.replace(u'-', u'/');
  QList<int> dmy;
  if (parts(d, u'/', 3, 3, &dmy)) {
    const QDate day(dmy[2], dmy[1], dmy[0]);
    if (day.isValid()) return day.toString(QStringLiteral("dd/MM/yyyy"));
  }
  return d;
}

// Seconds are checked but then dropped, not rounded: "9:05:33" becomes "09:05". "24:00" is out of
// range and stays as it is.
QString FormatTime(const QString& time) {
  QList<int> hms;
  if (parts(time, u':', 2, 3, &hms) && hms[0] <= 23 && hms[1] <= 59 && (hms.size() < 3 || hms[2] <= 59))
    return QStringLiteral("%1:%2").arg(hms[0], 2, 10, QLatin1Char('0')).arg(hms[1], 2, 10, QLatin1Char('0'));
  return time;
}

int LeadingInt(const QString& s) { return leadingInt(QStringView(s)); }

QString ReplaceQuestion(int total, int duplicates) {
  return QStringLiteral("de ") + QString::number(total) + QStringLiteral(" QSOs hay ") +
         QString::number(duplicates) +
         QStringLiteral(" DUPlLICADOS\r\n\r\nLos desea Reemplazar?\r\n\r\nNota:\r\n"
                        "Se consideran DUPLICADOS los QSOs en un entorno de 10 minutos");
}

QString LoadSummary(const LoadResult& r, int duplicates) {
  QString line = QStringLiteral("> Cargados: ") + QString::number(r.appended) + QStringLiteral(" QSOs nuevos, ") +
                 QString::number(r.replaced) + QStringLiteral(" reemplazados");
  // Duplicates left alone are those neither replaced nor refused: with 10 duplicates, 6 replaced
  // and 1 refused for its mode, 3 remain.
  int kept = duplicates - r.replaced;
  for (const RefusedRow& q : r.refused) kept -= q.duplicate ? 1 : 0;
  if (kept > 0) line += QStringLiteral(", ") + QString::number(kept) + QStringLiteral(" duplicados sin cargar");
  if (!r.refused.empty())
    line += QStringLiteral(", ") + QString::number(r.refused.size()) + QStringLiteral(" sin MODE sin cargar");
  return line;
}

QStringList RefusedLines(const LoadResult& r) {
  QStringList lines;
  for (const RefusedRow& q : r.refused)
    lines << QStringLiteral("   ") + store::LeftWhole(q.station.trimmed(), 20).toString() + u' ' + q.date + u' ' + q.time +
                 QStringLiteral(": no se carga, falta MODE");
  return lines;
}

LoadResult LoadStagedQsos(store::Database& db, const QString& logName, bool replaceDuplicates,
                          const LoadHooks& hooks) {
  LoadResult result;
  store::ForgetLogPageEdges();  // the page reader would note every row loaded
  // Declared before the transaction so that it is destroyed after it: the cache keeps its size
  // until the commit or rollback is over.
  LargePageCache cache(db);
  store::Transaction tx(db);
  // Count objects another program dropped or changed are made again before the walk: not while
  // it reads the staged rows.
  if (!store::QsoCountTableIsRight(db)) {
    store::RebuildQsoCountTable(db);
    store::ForgetQsoCounts();
  }
  // Columns are found by name, so their order in Tabla3 does not matter. cMyPota is the IOTA
  // column and goes to IOTA in Tabla1.
  store::Statement read = db.prepare(QStringLiteral("SELECT * FROM Tabla3 ORDER BY [id]"));
  const int cMode = read.columnIndex("Modo"), cBand = read.columnIndex("Banda"),
            cMyCall = read.columnIndex("MyCall"), cStation = read.columnIndex("Estacion"),
            cDate = read.columnIndex("Fecha"), cTime = read.columnIndex("Hora"), cRse = read.columnIndex("RSE"),
            cRsr = read.columnIndex("RSR"), cObs = read.columnIndex("Obs"), cOp = read.columnIndex("Operador"),
            cFreq = read.columnIndex("Frecuencia"), cMyGrid = read.columnIndex("MiGrid"),
            cGrid = read.columnIndex("SuGrid"), cLda = read.columnIndex("LdA"),
            cSat = read.columnIndex("Nombre_Sat"), cProv = read.columnIndex("Argento"),
            cDupe = read.columnIndex("Dupe"), cSota = read.columnIndex("SOTA"), cMyPota = read.columnIndex("IOTA"),
            cPota = read.columnIndex("POTA"), cMySota = read.columnIndex("MYSOTA");
  store::Statement append = db.prepare(QStringLiteral(
      "INSERT INTO Tabla1 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Obs], "
      "[Operador], [Nombre Log], [Frecuencia], [MiGrid], [SuGrid], [LdA], [Nombre_Sat], [Argento], [SOTA], "
      "[IOTA], [POTA], [MYSOTA]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
  // The log name is left out, so a replaced QSO stays in its log. The frequency comes after the
  // grids here but before them in the insert; each bind sequence below must follow its own
  // statement.
  store::Statement update = db.prepare(QStringLiteral(
      "UPDATE Tabla1 SET [Modo]=?, [Banda]=?, [MyCall]=?, [Estacion]=?, [Fecha]=?, [Hora]=?, [RSE]=?, "
      "[RSR]=?, [Obs]=?, [Operador]=?, [MiGrid]=?, [SuGrid]=?, [Frecuencia]=?, [LdA]=?, [Nombre_Sat]=?, "
      "[Argento]=?, [SOTA]=?, [IOTA]=?, [POTA]=?, [MYSOTA]=? WHERE [id]=?"));

  sqlite3_stmt* row = read.handle();
  // Bound without a copy on every insert, so it has to outlive the loop.
  const QByteArray logNameBytes = logName.toUtf8();
  while (read.step()) {
    const QByteArrayView dupe = column(row, cDupe).trimmed();
    const bool duplicate = dupe != "VA";
    // Tested before the mode, so a duplicate can be refused only when replacing.
    if (duplicate && !replaceDuplicates) continue;
    if (blank(column(row, cMode))) {
      result.refused.push_back({decoded(column(row, cStation)), decoded(column(row, cDate)),
                                decoded(column(row, cTime)), duplicate});
      continue;
    }
    // Holds at most 9 digits. to_chars writes no terminator, so the length comes from the end
    // pointer; text without digits gives "0".
    char ldaText[12];
    const QByteArrayView lda(ldaText, std::to_chars(ldaText, ldaText + sizeof ldaText,
                                                    leadingInt(column(row, cLda))).ptr - ldaText);
    if (duplicate) {
      // SQLite rejects new bindings on a statement that has run and was not reset.
      update.reset();
      int i = 0;
      for (int c : {cMode, cBand, cMyCall, cStation}) bindBytes(update, ++i, column(row, c));
      bindDate(update, ++i, column(row, cDate));
      bindTime(update, ++i, column(row, cTime));
      for (int c : {cRse, cRsr, cObs, cOp, cMyGrid, cGrid, cFreq}) bindBytes(update, ++i, column(row, c));
      bindBytes(update, ++i, lda);
      for (int c : {cSat, cProv, cSota, cMyPota, cPota, cMySota}) bindTrimmed(update, ++i, column(row, c));
      update.bind(++i, int64_t(dupe.toLongLong()));  // the staging wrote a plain id
      update.run();
      ++result.replaced;
    } else {
      append.reset();
      int i = 0;
      bindFoldedMode(append, ++i, column(row, cMode));
      for (int c : {cBand, cMyCall, cStation}) bindBytes(append, ++i, column(row, c));
      bindDate(append, ++i, column(row, cDate));
      bindTime(append, ++i, column(row, cTime));
      for (int c : {cRse, cRsr, cObs, cOp}) bindBytes(append, ++i, column(row, c));
      bindBytes(append, ++i, logNameBytes);
      for (int c : {cFreq, cMyGrid, cGrid}) bindBytes(append, ++i, column(row, c));
      bindBytes(append, ++i, lda);
      for (int c : {cSat, cProv, cSota, cMyPota, cPota, cMySota}) bindTrimmed(append, ++i, column(row, c));
      append.run();
      // Stays empty when the load only replaced QSOs.
      result.lastAppendedId = db.lastInsertId();
      ++result.appended;
    }
    // Progress goes first, so a stopped load has already reported its last QSO.
    if (hooks.progress) hooks.progress(result.written());
    if (hooks.stopRequested && hooks.stopRequested()) {
      result.cancelled = true;
      break;
    }
  }
  // After a stop the SELECT is still in mid-walk; the reset closes it before the commit, which a
  // stopped load reaches just like a full one.
  read.reset();
  tx.commit();
  return result;
}

}  // namespace adif_import
