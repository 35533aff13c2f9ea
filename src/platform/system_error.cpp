/*
 * Turns an errno value into a Spanish phrase through one switch: a listed number returns its text
 * straight from its case, and the rest fall through to a numbered sentence at the end. It keeps no
 * state and does not read errno itself, so the caller passes a number taken before another call
 * could change it.
 */
#include "platform/system_error.h"

#include <cerrno>

namespace platform {

QString SystemErrorText(int errnum) {
  switch (errnum) {
    case ENOSPC: return QStringLiteral("No queda espacio en el disco");
    case EDQUOT: return QStringLiteral("Se superó la cuota de disco del usuario");
    case EACCES: return QStringLiteral("Permiso denegado");
    case EPERM: return QStringLiteral("Operación no permitida");
    case EROFS: return QStringLiteral("El disco es de solo lectura");
    case EIO: return QStringLiteral("Error de lectura o escritura en el disco");
    case ENOENT: return QStringLiteral("No existe el archivo o la carpeta");
    case ENOTDIR: return QStringLiteral("Una parte de la ruta no es una carpeta");
    case EISDIR: return QStringLiteral("Es una carpeta");
    case EFBIG: return QStringLiteral("El archivo es demasiado grande");
    case ENAMETOOLONG: return QStringLiteral("El nombre del archivo es demasiado largo");
    // The process's own limit and the system-wide one read the same to the user.
    case EMFILE:
    case ENFILE: return QStringLiteral("Demasiados archivos abiertos");
    case EBUSY: return QStringLiteral("El archivo o el dispositivo está ocupado");
    case ETXTBSY: return QStringLiteral("El archivo está en uso");
    case EEXIST: return QStringLiteral("El archivo ya existe");
    case EXDEV: return QStringLiteral("No se puede mover un archivo a otro disco");
    case ELOOP: return QStringLiteral("Demasiados enlaces simbólicos en la ruta");
    case ENOMEM: return QStringLiteral("No hay memoria suficiente");
    case EINVAL: return QStringLiteral("Argumento no válido");
    case ENODEV:
    case ENXIO: return QStringLiteral("No existe el dispositivo");
    case ESTALE: return QStringLiteral("El archivo de red ya no está disponible");
    // On Linux EWOULDBLOCK has this same value, so a case of its own would be a duplicate label
    // and not compile.
    case EAGAIN: return QStringLiteral("Recurso no disponible por el momento");
    case EINTR: return QStringLiteral("Operación interrumpida");
    case EBADF: return QStringLiteral("Descriptor de archivo no válido");
    case ENOTEMPTY: return QStringLiteral("La carpeta no está vacía");
    case ETIMEDOUT: return QStringLiteral("Se agotó el tiempo de espera");
    default: break;
  }
  // Zero and unlisted numbers end here: 0 gives "Error del sistema número 0".
  return QStringLiteral("Error del sistema número %1").arg(errnum);
}

}  // namespace platform
