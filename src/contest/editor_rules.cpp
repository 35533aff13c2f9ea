/*
 * Checks what was typed in the contest QSO editor, either as warnings to show or as a value ready
 * to save. The date, time and frequency checks read numbers from the text and test their ranges,
 * changing nothing. Band and mode share one lookup, which also replaces the typed text with the
 * list's own spelling. IsRealStoredDate is the stricter date test, because it asks the calendar
 * and not just the ranges of day and month.
 */
#include "contest/editor_rules.h"

#include <QDate>

#include "contest/contest_rules.h"
#include "store/numeric_text.h"

namespace contest {

QStringList EditorFrequencyWarnings(const QString& khz) {
  const double mhz = store::Val(khz) / 1000.0;
  // Zero is tested before the range, or it would get the band message. "7050" becomes 7.05 MHz and
  // passes; "500" becomes 0.5 and is refused.
  if (mhz == 0) return {QStringLiteral("Ingrese la frecuencia en KHZ!")};
  if (mhz < 1 || mhz > 150) return {khz + QStringLiteral(" KHz NO ES BANDA DE CONCURSO!")};
  return {};
}

QStringList EditorDateWarnings(const QString& d) {
  QStringList w;
  if (d.size() != 8) w << QStringLiteral("Error en la fecha, formato AAAAMMDD!");
  const int day = int(store::Val(d.mid(6, 2)));
  const int month = int(store::Val(d.mid(4, 2)));
  // The month is looked at only when the day is in range, so "20241340" reports day 40 and not
  // month 13.
  if (day < 1 || day > 31)
    w << QStringLiteral("Error en la fecha, día %1!").arg(day);
  else if (month < 1 || month > 12)
    w << QStringLiteral("Error en la fecha, mes %1!").arg(month);
  return w;
}

QStringList EditorTimeWarnings(const QString& t) {
  QStringList w;
  if (t.size() != 4) w << QStringLiteral("Error en la HORA, formato HHMM!");
  // The length warning does not stop the checks: "930" gives two warnings, the format and hour 93,
  // while its minutes read as 30.
  const int hours = int(store::Val(t.left(2)));
  const int minutes = int(store::Val(t.right(2)));
  if (hours > 23) w << QStringLiteral("Error en la HORA %1!").arg(hours);
  if (minutes > 59) w << QStringLiteral("Error en los MINUTOS %1!").arg(minutes);
  return w;
}

namespace {
// Fills either value or warning and leaves the other empty.
EditorChoice choose(const QString& typed, const QStringList& list, const QString& missing, const QString& notListed) {
  const QString t = typed.trimmed();
  if (t.isEmpty()) return {QString(), missing};
  for (const QString& v : list)
    if (v.compare(t, Qt::CaseInsensitive) == 0) return {v, QString()};
  return {QString(), t + notListed};
}
}  // namespace

EditorChoice EditorBand(const QString& typed) {
  return choose(typed, ContestBands(), QStringLiteral("Falta la Banda!"), QStringLiteral(" NO ES BANDA DE CONCURSO!"));
}

EditorChoice EditorMode(const QString& typed) {
  return choose(typed, ContestModes(), QStringLiteral("Falta el Modo!"), QStringLiteral(" NO ES MODO DE CONCURSO!"));
}

// The length test comes first because d[0] is read later. "20240230" passes the length and digit
// tests and fails in the calendar.
bool IsRealStoredDate(const QString& d) {
  if (d.size() != 8) return false;
  for (QChar c : d)
    if (!c.isDigit()) return false;
  // The same rule as every typed date: a four-digit year from 1000 on.
  return d[0] != u'0' && QDate::fromString(d, QStringLiteral("yyyyMMdd")).isValid();
}

}  // namespace contest
