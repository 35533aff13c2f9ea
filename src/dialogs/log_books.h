#pragma once
// Log books of the main log: a log book is the set of Tabla1 rows that carry its name; an empty
// one exists through its header row (a row with only the name).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace dialogs {

struct LogBookInfo {
  QString name;
  int64_t qsoCount = 0;  // rows with a mode; the header row is no QSO
};

// Every log book, names in ascending order (letter case ignored), with its QSO count.
// A row without a name gives a log book with an empty name. Throws store::DbError.
std::vector<LogBookInfo> ListLogBooks();
// The names alone, in the same order.
QStringList LogBookNames();
// True when a log book of that name exists, letter case ignored.
bool LogBookNameTaken(const QString& name);
// Number of QSOs of a log book.
int64_t CountLogBookQsos(const QString& name);
// Deletes every row of the log book (QSOs and header) in one transaction; returns the rows removed.
int64_t DeleteLogBookRows(const QString& name);

// "Base 1 (12 QSOs)": a line of the chooser.
QString LogBookPickerLine(const LogBookInfo& book);
// "Log: Base 1, con 12 QSOs": the main window's log caption.
QString LogBookCaption(const QString& name, int64_t qsoCount);

}  // namespace dialogs
