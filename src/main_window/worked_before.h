#pragma once
// The earlier QSOs with a station in the log book in use, as the worked-before list shows them.
#include <QString>
#include <QStringList>

namespace main_window {

// The text followed by blanks up to width + 1 characters; a longer text is returned whole.
QString PadRight(const QString& text, int width);

// The list's header line.
QString WorkedBeforeHeader();
// One QSO line: own call, station, band, mode, date ("-" shown as "/") and time, joined by "|".
QString WorkedBeforeLine(const QString& myCall, const QString& station, const QString& band,
                         const QString& mode, const QString& date, const QString& time);

// The QSO lines (no header) of every QSO of the log book whose station begins with `call`
// ("?" stands for any one character), oldest date first. Throws store::DbError.
QStringList WorkedBeforeLines(const QString& logName, const QString& call);

}  // namespace main_window
