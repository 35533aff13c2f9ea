#pragma once
// The small files that remember the entry settings between runs.
#include <QString>
#include <QStringList>
#include <optional>

namespace main_window {

// A number alone on a line, as the program writes it: " 0 ", "-1 ".
QString NumberLine(long long value);
// Leading number of a text (blanks skipped, "." decimal point); 0 when there is none.
double LeadingNumber(const QString& text);

// mem.ini: frequency, band and the manual-time flag.
struct FrequencyMemory {
  QString mhz;
  QString khz;
  QString band;
  int manualTime = 0;
};
QStringList FrequencyMemoryLines(const FrequencyMemory& m);

// Line 1 of mem.ini split into MHz (absent when the line has no ".") and kHz (at most 3 characters).
struct FrequencyLine {
  std::optional<QString> mhz;
  QString khz;
};
FrequencyLine SplitFrequencyLine(const QString& line);

// The four one-line files written on exit.
struct EntryMemory {
  QString mode;
  QString mhz;
  QString khz;
  int satellite = 0;
};
// Writes memModo.cfg, memMhz.cfg, memKhz.cfg and memqSat.cfg; false (with the error) on failure.
bool WriteEntryMemory(const EntryMemory& m, QString* error = nullptr);
bool WriteFrequencyMemory(const FrequencyMemory& m, QString* error = nullptr);
bool WriteSatelliteMemory(const QString& name, QString* error = nullptr);
// First line of a file in the program folder; nullopt when it is missing or unreadable.
std::optional<QString> ReadFirstLine(const QString& fileName);
// Lines of a file in the program folder; nullopt when missing.
std::optional<QStringList> ReadLines(const QString& fileName);

}  // namespace main_window
