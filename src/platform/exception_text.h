#pragma once
// What the operator reads when work fails with an exception: always Spanish, never the standard
// library's English ("std::bad_alloc", "basic_string::_M_create", "filesystem error: ...").
#include <QString>
#include <stdexcept>

namespace platform {

// An exception whose text is written for the operator already: shown as it is.
class MessageError : public std::runtime_error {
 public:
  explicit MessageError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  QString message() const { return message_; }

 private:
  QString message_;
};

// The operator's text of a failure: a MessageError's own text; for any other exception a Spanish
// sentence of what went wrong (no memory left, data too large, the system's reason with the file it
// names, or a fault of the program). `doing` says, as an infinitive ("abrir el archivo x.adi"),
// what could not be done; without it the text speaks of the operation.
QString ExceptionText(const std::exception& e, const QString& doing = {});

}  // namespace platform
