/*
 * Queries one log book for the QSOs with a station and formats each row as a text line padded into
 * columns. The header and the rows use the same widths for the first four columns, so a width
 * changed in one must be changed in the other.
 */
#include "main_window/worked_before.h"

#include "store/database.h"

namespace main_window {

QString PadRight(const QString& text, int width) {
  // A text of exactly the width still gets one blank; "CW" at width 5 gets four and becomes six
  // characters long.
  if (text.size() > width) return text;
  return text + QString(width - text.size() + 1, u' ');
}

QString WorkedBeforeHeader() {
  return PadRight(QStringLiteral("MiCall"), 15) + u' ' + PadRight(QStringLiteral("SuCall"), 15) + u' ' +
         PadRight(QStringLiteral("Banda"), 5) + u' ' + PadRight(QStringLiteral("Modo"), 5) + u' ' +
         PadRight(QStringLiteral("Fecha"), 7) + u' ' + PadRight(QStringLiteral("Hora"), 6);
}

QString WorkedBeforeLine(const QString& myCall, const QString& station, const QString& band,
                         const QString& mode, const QString& date, const QString& time) {
  QString d = date;
  d.replace(u'-', u'/');
  return PadRight(myCall, 15) + u'|' + PadRight(station, 15) + u'|' + PadRight(band, 5) + u'|' +
         PadRight(mode, 5) + u'|' + d + u'|' + time;
}

QStringList WorkedBeforeLines(const QString& logName, const QString& call) {
  store::Database& db = store::Db();
  // The range over the fixed start of the call (up to a "?") lets the callsign index find the
  // rows; LIKE then applies the whole pattern.
  const QString fixed = call.left(call.indexOf(u'?') >= 0 ? call.indexOf(u'?') : call.size());
  QString sql = QStringLiteral(
      "SELECT [MyCall], [Estacion], [Banda], [Modo], [Fecha], [Hora] FROM Tabla1 "
      "WHERE [Nombre Log] = ? AND [Estacion] LIKE ? ESCAPE '\\'");
  if (!fixed.isEmpty())
    sql += QStringLiteral(" AND [Estacion] COLLATE NOCASE >= ? AND [Estacion] COLLATE NOCASE < ?");
  // The id settles the order of QSOs with equal date and time.
  sql += QStringLiteral(" ORDER BY ") + store::DateKeySql() + QStringLiteral(", ") + store::TimeKeySql() + QStringLiteral(", [id]");
  store::Statement st = db.prepare(sql);
  st.bind(1, logName).bind(2, store::LikePattern(call + u'*'));
  // Parameters 3 and 4 exist just when the range was added above, so both conditions must stay the
  // same. U+FFFF sorts after ordinary characters, so "EA1" up to "EA1" plus U+FFFF takes in the
  // calls that start with "EA1".
  if (!fixed.isEmpty()) st.bind(3, fixed).bind(4, fixed + QChar(0xFFFF));
  QStringList lines;
  while (st.step()) {
    lines << WorkedBeforeLine(st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5));
  }
  return lines;
}

}  // namespace main_window
