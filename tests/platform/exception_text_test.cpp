// The operator's text of an exception: Spanish for every kind the standard library throws, the
// program's own texts as they are, never the library's English.
#include <gtest/gtest.h>

#include <QString>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <future>
#include <ios>
#include <new>
#include <regex>
#include <string>
#include <system_error>
#include <typeinfo>
#include <vector>

#include "platform/exception_text.h"
#include "store/database.h"

namespace platform {
namespace {

// One row of the table. raise is a callable, so the exception is thrown inside the try of textOf
// and not while the table is built; an empty doing stands for a caller that does not say what it
// was doing.
struct Case {
  const char* what;
  std::function<void()> raise;
  QString doing;
  QString expected;
};

// The catch is by reference, so ExceptionText gets the exception with its real type and can tell
// the kinds apart. If raise throws nothing, the text returned matches no expected one and the row
// fails.
QString textOf(const Case& c) {
  try {
    c.raise();
  } catch (const std::exception& e) {
    return ExceptionText(e, c.doing);
  }
  return QStringLiteral("(nothing thrown)");
}

TEST(ExceptionText, EveryKindInSpanish) {
  namespace fs = std::filesystem;
  // Begins with an infinitive because the sentences put it straight after "No se pudo" or "para";
  // without such a phrase they say "completar la operación", or "usar el archivo" for a
  // filesystem_error.
  const QString reading = QStringLiteral("abrir el archivo log.adi");
  // Some rows throw by hand, others through a real library call, such as reserve() past max_size()
  // or get() on a future without state. The English given to a constructor, like "thread" or
  // "read", must not show up in the result. The last two rows pass a doing phrase too, yet expect
  // their own text unchanged.
  const std::vector<Case> cases = {
      {"bad_alloc", [] { throw std::bad_alloc(); }, reading,
       QStringLiteral("No hay memoria suficiente para abrir el archivo log.adi.")},
      {"bad_alloc, nothing said of the work", [] { throw std::bad_alloc(); }, {},
       QStringLiteral("No hay memoria suficiente para completar la operación.")},
      {"bad_array_new_length", [] { throw std::bad_array_new_length(); }, reading,
       QStringLiteral("No hay memoria suficiente para abrir el archivo log.adi.")},
      {"length_error of a string", [] { std::string().reserve(std::string().max_size() + 1); }, reading,
       QStringLiteral("Los datos son demasiado grandes: no hay memoria suficiente para abrir el archivo log.adi.")},
      {"system_error with an errno", [] { throw std::system_error(EAGAIN, std::generic_category(), "thread"); }, {},
       QStringLiteral("No se pudo completar la operación: Recurso no disponible por el momento.")},
      {"system_error of the system", [] { throw std::system_error(ENOSPC, std::system_category()); }, reading,
       QStringLiteral("No se pudo abrir el archivo log.adi: No queda espacio en el disco.")},
      {"ios_base::failure", [] { throw std::ios_base::failure("read"); }, reading,
       QStringLiteral("No se pudo abrir el archivo log.adi: Error de lectura o escritura.")},
      {"future_error", [] { std::future<int>().get(); }, {},
       QStringLiteral("Falla interna del programa: no se pudo completar la operación.")},
      {"filesystem_error, one file",
       [] { throw fs::filesystem_error("x", fs::path("/no/existe.adi"), std::make_error_code(std::errc::no_such_file_or_directory)); },
       {}, QStringLiteral("No se pudo usar el archivo (/no/existe.adi): No existe el archivo o la carpeta.")},
      {"filesystem_error, two files, what was done said",
       [] {
         // Both paths go in one pair of brackets, in the order of the constructor, after the work
         // and before the colon that opens the reason.
         throw fs::filesystem_error("x", fs::path("/a/base0.mdb"), fs::path("/b/copia.mdb"),
                                    std::make_error_code(std::errc::permission_denied));
       },
       QStringLiteral("copiar la base de datos"),
       QStringLiteral("No se pudo copiar la base de datos (/a/base0.mdb, /b/copia.mdb): Permiso denegado.")},
      {"filesystem_error of a real call", [] { fs::file_size("/no/existe/de/ninguna/forma"); }, {},
       QStringLiteral("No se pudo usar el archivo (/no/existe/de/ninguna/forma): No existe el archivo o la carpeta.")},
      {"out_of_range", [] { (void)std::vector<int>().at(3); }, reading,
       QStringLiteral("Falla interna del programa: no se pudo abrir el archivo log.adi.")},
      {"regex_error", [] { std::regex("("); }, {},
       QStringLiteral("Falla interna del programa: no se pudo completar la operación.")},
      {"bad_cast", [] { throw std::bad_cast(); }, {},
       QStringLiteral("Falla interna del programa: no se pudo completar la operación.")},
      {"the program's own text", [] { throw MessageError(QStringLiteral("El log está vacío.")); }, reading,
       QStringLiteral("El log está vacío.")},
      {"a database failure", [] { throw store::DbError(store::kErrBusy, QStringLiteral("Otro programa usa el archivo.")); },
       reading, QStringLiteral("Otro programa usa el archivo.")},
  };
  // EXPECT_EQ lets the remaining rows run after a mismatch, and what names the row that failed.
  for (const Case& c : cases) EXPECT_EQ(textOf(c), c.expected) << c.what;
}

}  // namespace
}  // namespace platform
