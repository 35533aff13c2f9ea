/*
 * Formats, splits, writes and reads the small text files in the program folder that hold the entry
 * settings. The writers build their lines first and pass them to writeFile, which resolves the
 * path and puts it before any error text. The readers return nullopt for a missing file, so a
 * caller can tell it from an empty one.
 */
#include "main_window/state_files.h"

#include <QFile>

#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "store/numeric_text.h"

namespace main_window {

QString NumberLine(long long value) {
  // The blank in front takes the place of the minus sign: 5 gives " 5 ", -5 gives "-5 ".
  return value < 0 ? QString::number(value) + QLatin1Char(' ')
                   : QLatin1Char(' ') + QString::number(value) + QLatin1Char(' ');
}

double LeadingNumber(const QString& text) { return store::Val(text); }

QStringList FrequencyMemoryLines(const FrequencyMemory& m) {
  // The empty last entry makes a fourth, blank line after the number.
  return {m.mhz + QLatin1Char('.') + m.khz, m.band, NumberLine(m.manualTime), QString()};
}

FrequencyLine SplitFrequencyLine(const QString& line) {
  FrequencyLine f;
  const qsizetype dot = line.indexOf(QLatin1Char('.'));
  // Without a dot the whole line counts as kHz: "550" gives khz "550" and leaves mhz absent. With
  // one, "145.5505" gives "145" and "550".
  if (dot < 0) {
    f.khz = line.left(3);
  } else {
    f.mhz = line.left(dot);
    f.khz = line.mid(dot + 1, 3);
  }
  return f;
}

namespace {
// The error names the file: one call may write several.
bool writeFile(const QString& name, const QStringList& lines, QString* error) {
  const QString path = platform::ProgramFile(name);
  QString reason;
  if (platform::WriteTextLines(path, lines, &reason)) return true;
  if (error) *error = path + QStringLiteral(": ") + reason;
  return false;
}
}  // namespace

bool WriteEntryMemory(const EntryMemory& m, QString* error) {
  // The chain stops at the first failure: the files before it are already written, the ones after
  // it are left as they were, and the error names the one that failed.
  return writeFile(QStringLiteral("memModo.cfg"), {m.mode}, error) &&
         writeFile(QStringLiteral("memMhz.cfg"), {m.mhz}, error) &&
         writeFile(QStringLiteral("memKhz.cfg"), {m.khz}, error) &&
         writeFile(QStringLiteral("memqSat.cfg"), {NumberLine(m.satellite)}, error);
}

bool WriteFrequencyMemory(const FrequencyMemory& m, QString* error) {
  return writeFile(QStringLiteral("mem.ini"), FrequencyMemoryLines(m), error);
}

bool WriteSatelliteMemory(const QString& name, QString* error) {
  return writeFile(QStringLiteral("memsat.ini"), {name}, error);
}

std::optional<QStringList> ReadLines(const QString& fileName) {
  const QString path = platform::ProgramFile(fileName);
  if (!QFile::exists(path)) return std::nullopt;
  return platform::ReadTextLines(path);
}

std::optional<QString> ReadFirstLine(const QString& fileName) {
  auto lines = ReadLines(fileName);
  if (!lines) return std::nullopt;
  // An existing file without lines gives an empty string, not nullopt.
  return lines->isEmpty() ? QString() : lines->first();
}

}  // namespace main_window
