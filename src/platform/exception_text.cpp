/*
 * Builds the operator's sentence for an exception by trying one type after another with
 * dynamic_cast. The first match decides the wording, and what matches none is reported as an
 * internal fault. Where the exception carries an error code, reason() turns it into the cause.
 */
#include "platform/exception_text.h"

#include <QFile>
#include <filesystem>
#include <ios>
#include <new>
#include <system_error>

#include "platform/system_error.h"

namespace platform {
namespace {

QString orOperation(const QString& doing) {
  return doing.isEmpty() ? QStringLiteral("completar la operación") : doing;
}

// The system's reason in Spanish; codes of other kinds (streams, futures) by what they are.
QString reason(const std::error_code& code) {
  // Only these two categories hold system error numbers. std::io_errc::stream has the value 1,
  // which would read as EPERM if it were looked up here.
  if (code.category() == std::generic_category() || code.category() == std::system_category())
    return SystemErrorText(code.value());
  if (code.category() == std::iostream_category()) return QStringLiteral("Error de lectura o escritura");
  return QStringLiteral("Error del sistema número %1").arg(code.value());
}

QString pathText(const std::filesystem::path& p) { return QFile::decodeName(p.native().c_str()); }

}  // namespace

QString ExceptionText(const std::exception& e, const QString& doing) {
  if (const auto* m = dynamic_cast<const MessageError*>(&e)) return m->message();
  if (dynamic_cast<const std::bad_alloc*>(&e))
    return QStringLiteral("No hay memoria suficiente para %1.").arg(orOperation(doing));
  if (dynamic_cast<const std::length_error*>(&e))
    return QStringLiteral("Los datos son demasiado grandes: no hay memoria suficiente para %1.").arg(orOperation(doing));
  // Must be tested before std::system_error, its base class, whose branch would lose the file
  // names.
  if (const auto* f = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) {
    QString files = pathText(f->path1());
    if (!f->path2().empty()) files += QStringLiteral(", ") + pathText(f->path2());
    // With two paths a and b and no `doing`, this gives "No se pudo usar el archivo (a, b): ",
    // then the reason and a full stop.
    return QStringLiteral("No se pudo %1").arg(doing.isEmpty() ? QStringLiteral("usar el archivo") : doing) +
           (files.isEmpty() ? QString() : QStringLiteral(" (") + files + u')') + QStringLiteral(": ") +
           reason(f->code()) + u'.';
  }
  if (const auto* s = dynamic_cast<const std::system_error*>(&e))
    return QStringLiteral("No se pudo %1: %2.").arg(orOperation(doing), reason(s->code()));
  return QStringLiteral("Falla interna del programa: no se pudo %1.").arg(orOperation(doing));
}

}  // namespace platform
