/*
 * Holds the header texts and design widths of the main list as two tables built on first use and
 * matched by position.
 */
#include "main_window/log_columns.h"

namespace main_window {

const QStringList& LogColumnHeaders() {
  // The order is fixed by kLogColumnFrec (4, "Frec") and kLogColumnFecha (8, "Fecha"); moving an
  // entry means changing those too.
  static const QStringList h = {
      QStringLiteral("Indice"),   QStringLiteral("ID"),       QStringLiteral("Estación"),
      QStringLiteral("Banda"),    QStringLiteral("Frec"),     QStringLiteral("Modo"),
      QStringLiteral("RSe"),      QStringLiteral("RSr"),      QStringLiteral("Fecha"),
      QStringLiteral("Hora UTC"), QStringLiteral("MiCall"),   QStringLiteral("Operador"),
      QStringLiteral("Observaciones"), QStringLiteral("Mi Grilla"), QStringLiteral("Su Grilla"),
      QStringLiteral("LdA"),      QStringLiteral("Satélite"), QStringLiteral("Argentina"),
      QStringLiteral("SOTA"),     QStringLiteral("MYPOTA"),   QStringLiteral("POTA"),
      QStringLiteral("MYSOTA")};
  return h;
}

const std::array<int, store::kLogColumns>& LogColumnWidthsTwips() {
  // One width per header: 0 leaves the first two without room, and 5000 belongs to
  // "Observaciones".
  static const std::array<int, store::kLogColumns> w = {0,    0,    1000, 750,  1000, 1000, 700,  700,
                                                        1500, 1000, 1300, 1300, 5000, 1000, 1000, 500,
                                                        1000, 1000, 1500, 1500, 1500, 1500};
  return w;
}

}  // namespace main_window
