#pragma once
// datos.cbr: the operator's name, three address lines and e-mail kept between Cabrillo exports.
#include <QString>
#include <QStringList>
#include <optional>

namespace contest_exchange {

struct OperatorDetails {
  QStringList lines;  // up to five: name, address 1..3, e-mail; fewer when the file is shorter
};

// The file's first five lines; nullopt when there is no file.
std::optional<OperatorDetails> ReadOperatorDetails();
// Writes the five lines; false (with the reason) when the program folder cannot be written.
bool WriteOperatorDetails(const QStringList& fiveLines, QString* error = nullptr);

}  // namespace contest_exchange
