/*
 * Parses day-first dates and the master call list, and writes the start-up trace. Both date
 * readers split the text into digit groups with numbers() and build the day through dateOf().
 * ParseMasterList uses the date-time reader for its marked lines. The trace keeps its lines in
 * memory and rewrites debug.txt at each point, so begin() must come first to drop old ones.
 */
#include "main_window/reference_files.h"

#include <QRegularExpression>

#include "main_window/state_files.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"

namespace main_window {

void StartupTrace::begin() {
  lines_.clear();
  platform::WriteTextLines(platform::ProgramFile(QStringLiteral("debug.txt")), lines_, nullptr,
                           platform::Durability::Unsynced);
}

void StartupTrace::point(int number) {
  lines_ << NumberLine(number);
  // The trace only helps find where a start stopped; a failed write must not stop it.
  platform::WriteTextLines(platform::ProgramFile(QStringLiteral("debug.txt")), lines_, nullptr,
                           platform::Durability::Unsynced);
}

namespace {

// Needs at least three groups, so callers check the size first. Years of one or two digits pivot
// at 30: 29 becomes 2029, 30 becomes 1930.
QDate dateOf(const QStringList& p) {
  int y = p[2].toInt();
  if (p[2].size() <= 2) y += y < 30 ? 2000 : 1900;
  return QDate(y, p[1].toInt(), p[0].toInt());
}

QStringList numbers(const QString& text) {
  static const QRegularExpression sep(QStringLiteral("[^0-9]+"));
  return text.trimmed().split(sep, Qt::SkipEmptyParts);
}

}  // namespace

QDate DayFirstDate(const QString& text) {
  const QStringList p = numbers(text);
  return p.size() == 3 ? dateOf(p) : QDate();
}

QDateTime DayFirstDateTime(const QString& text) {
  const QStringList p = numbers(text);
  // Three groups mean midnight, five add hours and minutes, six add seconds.
  if (p.size() != 3 && p.size() != 5 && p.size() != 6) return {};
  const QDate d = dateOf(p);
  const QTime t = p.size() == 3 ? QTime(0, 0) : QTime(p[3].toInt(), p[4].toInt(), p.size() == 6 ? p[5].toInt() : 0);
  if (!d.isValid() || !t.isValid()) return {};
  return QDateTime(d, t, Qt::UTC);
}

MasterList ParseMasterList(const QStringList& lines) {
  MasterList m;
  m.calls.reserve(lines.size());
  for (const QString& raw : lines) {
    QString line = raw.trimmed().toUpper();
    if (line.contains(QLatin1Char('#'))) {
      // A "#" anywhere makes the line a date line, never a call. The last valid date wins.
      const QDateTime d = DayFirstDateTime(line.remove(QLatin1Char('#')));
      if (d.isValid()) m.date = d;
      continue;
    }
    // A blank entry would end the partial-call check early; leave it out.
    if (line.isEmpty()) continue;
    m.calls << line;
  }
  return m;
}

}  // namespace main_window
