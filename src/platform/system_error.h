#pragma once
// The system's reason for a failed file operation, in the user's language.
#include <QString>

namespace platform {

// Spanish text of a system error number (errno). Never empty and never "Unknown error": a number
// without a text of its own is named by its number.
QString SystemErrorText(int errnum);

}  // namespace platform
