#include "search_export/search_query.h"

#include "store/database.h"
#include "store/like_match.h"

namespace search_export {

QString ResultColumnsSql() {
  return QStringLiteral(
      "[id], [Estacion], [Banda], [Frecuencia], [Modo], [RSE], [RSR], [Fecha], [Hora], [MyCall], [Operador], "
      "[Obs], [MiGrid], [SuGrid], [LdA], [Nombre_Sat], [Argento], [SOTA], [IOTA], [POTA], [MYSOTA]");
}

SqlQuery BuildOpeningQuery(const QString& logName) {
  SqlQuery q;
  q.sql = QStringLiteral("SELECT %1 FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' ORDER BY %2 DESC, [Hora] DESC, [id] DESC")
              .arg(ResultColumnsSql(), store::DateKeySql());
  q.params << logName;
  return q;
}

SqlQuery BuildSearchQuery(const SearchFilter& f) {
  SqlQuery q;
  q.sql = QStringLiteral("SELECT %1 FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''").arg(ResultColumnsSql());
  q.params << f.logName;
  const auto like = [&q](const char* column, const QString& typed, bool anywhere) {
    const QString text = typed.toUpper();
    if (text.isEmpty()) return;
    const QString pattern = store::LikePattern(anywhere ? QLatin1Char('*') + text + QLatin1Char('*') : text);
    // The callsign index narrows a pattern with a fixed start to a few ranges; LIKE decides.
    if (QLatin1String(column) == QLatin1String("Estacion")) {
      const store::NarrowingSql n = store::LikeNarrowingSql(QLatin1String(column), pattern);
      q.sql += n.sql;
      q.params << n.params;
    }
    q.sql += QStringLiteral(" AND [%1] LIKE ? ESCAPE '\\'").arg(QLatin1String(column));
    q.params << pattern;
  };
  like("MyCall", f.myCall, false);
  like("Operador", f.operatorCall, false);
  like("Estacion", f.station, false);
  like("Modo", f.mode, false);
  like("Banda", f.band, false);
  like("Obs", f.remarks, true);
  const auto notEmpty = [&q](const char* column) {
    q.sql += QStringLiteral(" AND [%1]<>''").arg(QLatin1String(column));
  };
  if (f.pota) notEmpty("POTA");
  if (f.myPota) notEmpty("IOTA");
  if (f.sota) notEmpty("SOTA");
  if (f.mySota) notEmpty("MYSOTA");
  if (f.s2s) { notEmpty("MYSOTA"); notEmpty("SOTA"); }
  if (f.p2p) { notEmpty("IOTA"); notEmpty("POTA"); }
  if (f.satellite) notEmpty("Nombre_Sat");
  q.sql += QStringLiteral(" ORDER BY %1 ASC, [Hora] ASC, [id] ASC").arg(store::DateKeySql());
  return q;
}

SqlQuery BuildRowQuery(const QString& logName, long long id) {
  SqlQuery q;
  q.sql = QStringLiteral("SELECT %1 FROM Tabla1 WHERE [Nombre Log]=? AND [id]=?").arg(ResultColumnsSql());
  q.params << logName << QString::number(id);
  return q;
}

}  // namespace search_export
