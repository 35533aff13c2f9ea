/*
 * Keeps the operator's details in datos.cbr in the program folder, one text line per entry.
 */
#include "contest_exchange/operator_details.h"

#include "platform/program_folder.h"
#include "platform/text_file.h"

namespace contest_exchange {

std::optional<OperatorDetails> ReadOperatorDetails() {
  const auto lines = platform::ReadTextLines(platform::ProgramFile(QStringLiteral("datos.cbr")));
  if (!lines) return std::nullopt;
  // mid does not pad a short file, so check the size before indexing.
  return OperatorDetails{lines->mid(0, 5)};
}

bool WriteOperatorDetails(const QStringList& fiveLines, QString* error) {
  return platform::WriteTextLines(platform::ProgramFile(QStringLiteral("datos.cbr")), fiveLines, error);
}

}  // namespace contest_exchange
