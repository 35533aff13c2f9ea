/*
 * Turns an SQLite result code into a Spanish sentence for the operator. The connection overload
 * gathers the file name, result code, engine message and system error number, and the other
 * overload picks the sentence by primary code. No state is kept here, but the connection overload
 * reads the connection's last error, so call it before another call on that connection changes it.
 */
#include "store/db_error_text.h"

#include <sqlite3.h>

#include <QFile>

#include "platform/system_error.h"

namespace store {
namespace {

// The name after an engine message's prefix ("no such table: main.Tabla9" names "Tabla9").
QString namedIn(const QString& detail, QLatin1String prefix) {
  // An empty result tells the caller that the message is of another kind, so it tries the next
  // prefix or falls back to a general sentence.
  if (!detail.startsWith(prefix)) return {};
  QString name = detail.mid(prefix.size()).trimmed();
  if (name.startsWith(QLatin1String("main."))) name = name.mid(5);
  return name;
}

}  // namespace

QString DbFailureText(int rc, const QString& file, const QString& detail, int systemError) {
  const QString db = file.isEmpty() ? QStringLiteral("la base de datos") : QStringLiteral("la base de datos ") + file;
  const QString reason = systemError != 0 ? QStringLiteral(": ") + platform::SystemErrorText(systemError) : QString();
  // An extended code keeps its primary code in the low byte: 1811 (SQLITE_CONSTRAINT_TRIGGER) &
  // 0xff gives 19, SQLITE_CONSTRAINT, so all variants of a failure reach one case.
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return (file.isEmpty() ? QStringLiteral("El archivo") : QStringLiteral("El archivo ") + file) +
             QStringLiteral(" no es una base de datos o está dañado.");
    case SQLITE_FULL: return QStringLiteral("No queda espacio en el disco para ") + db + QLatin1Char('.');
    case SQLITE_IOERR: return QStringLiteral("No se pudo leer o escribir ") + db + reason + QLatin1Char('.');
    case SQLITE_CANTOPEN: return QStringLiteral("No se pudo abrir ") + db + reason + QLatin1Char('.');
    case SQLITE_READONLY:
      return QStringLiteral("No se puede escribir en ") + db + QStringLiteral(": es de solo lectura.");
    case SQLITE_PERM: return QStringLiteral("No hay permiso para usar ") + db + QLatin1Char('.');
    case SQLITE_NOMEM: return QStringLiteral("No hay memoria suficiente para usar ") + db + QLatin1Char('.');
    case SQLITE_BUSY:
      return QStringLiteral("Otro programa está usando el archivo ") + file +
             QStringLiteral(". Vuelva a intentarlo cuando ese programa lo deje libre.");
    case SQLITE_LOCKED: return QStringLiteral("Una tabla de ") + db + QStringLiteral(" está en uso.");
    case SQLITE_CONSTRAINT:
      // A trigger's refusal carries its author's own words.
      if (rc == SQLITE_CONSTRAINT_TRIGGER && !detail.isEmpty())
        return QStringLiteral("Un dato no cumple una regla de ") + db + QStringLiteral(": ") + detail;
      return QStringLiteral("Un dato no cumple una regla de ") + db + QLatin1Char('.');
    case SQLITE_TOOBIG: return QStringLiteral("Un dato es demasiado grande para ") + db + QLatin1Char('.');
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT: return QStringLiteral("Se interrumpió una operación en ") + db + QLatin1Char('.');
    case SQLITE_SCHEMA: return QStringLiteral("Cambió la estructura de ") + db + QStringLiteral(" mientras se usaba.");
    case SQLITE_ERROR: {
      // SQLite reports both a missing table and a missing column under this general code; only the
      // message's wording tells them apart.
      if (const QString t = namedIn(detail, QLatin1String("no such table:")); !t.isEmpty())
        return QStringLiteral("Falta la tabla ") + t + QStringLiteral(" en ") + db + QLatin1Char('.');
      if (const QString c = namedIn(detail, QLatin1String("no such column:")); !c.isEmpty())
        return QStringLiteral("Falta la columna ") + c + QStringLiteral(" en ") + db + QLatin1Char('.');
      return QStringLiteral("Una orden a ") + db + QStringLiteral(" no se pudo cumplir.");
    }
    default: break;
  }
  // Shows rc unmasked, so an extended code stays whole in the text.
  return QStringLiteral("Falló ") + db + QStringLiteral(" (código %1).").arg(rc);
}

QString DbFailureText(sqlite3* db, int rc) {
  const char* f = db ? sqlite3_db_filename(db, "main") : nullptr;
  const int code = db ? sqlite3_extended_errcode(db) : rc;
  // The connection's code replaces rc only when both share a primary code: rc 19 with 1811 on the
  // connection passes 1811, which the trigger case needs. Otherwise rc stands.
  return DbFailureText((code & 0xff) == (rc & 0xff) ? code : rc, f ? QFile::decodeName(f) : QString(),
                       db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString(), db ? sqlite3_system_errno(db) : 0);
}

}  // namespace store
