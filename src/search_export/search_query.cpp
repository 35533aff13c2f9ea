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
  q.sql = QStringLiteral("SELECT %1 FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' ORDER BY %2 DESC, %3 DESC, [id] DESC")
              .arg(ResultColumnsSql(), store::DateKeySql(), store::TimeKeySql());
  q.params << logName;
  return q;
}

namespace {

// The filter's conditions after the log book's: "" when there is none. `narrowed` tells whether
// the callsign index narrows them.
struct Conditions {
  QString sql;
  QStringList params;
  bool narrowed = false;
};

Conditions FilterConditions(const SearchFilter& f) {
  Conditions q;
  const auto like = [&q](const char* column, const QString& typed, bool anywhere) {
    const QString text = typed.toUpper();
    if (text.isEmpty()) return;
    const QString pattern = store::LikePattern(anywhere ? QLatin1Char('*') + text + QLatin1Char('*') : text);
    // The callsign index narrows a pattern with a fixed start to a few ranges; LIKE decides.
    if (QLatin1String(column) == QLatin1String("Estacion")) {
      const store::NarrowingSql n = store::LikeNarrowingSql(QLatin1String(column), pattern);
      q.sql += n.sql;
      q.params << n.params;
      q.narrowed = !n.sql.isEmpty();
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
  return q;
}

QString DateOrderSql(const char* direction) {
  return QStringLiteral(" ORDER BY %1 %3, %2 %3, [id] %3").arg(store::DateKeySql(), store::TimeKeySql(), QLatin1String(direction));
}

}  // namespace

SqlQuery BuildSearchQuery(const SearchFilter& f) {
  SqlQuery q;
  const Conditions c = FilterConditions(f);
  q.sql = QStringLiteral("SELECT %1 FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''").arg(ResultColumnsSql()) + c.sql +
          DateOrderSql("ASC");
  q.params << f.logName << c.params;
  return q;
}

SearchIdsQuery BuildSearchIdsQuery(const SearchFilter& f) {
  SearchIdsQuery out;
  const Conditions c = FilterConditions(f);
  if (c.sql.isEmpty() || c.narrowed) {
    // The date index gives the whole book in order; a narrowed range is small enough to sort.
    out.query.sql = QStringLiteral("SELECT [id] FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''") + c.sql +
                    DateOrderSql("ASC");
    out.query.params << f.logName << c.params;
    out.ordered = true;
    out.narrowed = c.narrowed;
    out.matches.sql = QStringLiteral("SELECT [id] FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''") + c.sql;
    out.matches.params = out.query.params;
  } else {
    // One pass over the table (or an index holding the columns) with the patterns tested first:
    // "+" keeps the planner from walking the book's or the dates' index and reading each row out
    // of place.
    out.query.sql = QStringLiteral("SELECT [id] FROM Tabla1 WHERE 1") + c.sql +
                    QStringLiteral(" AND +[Nombre Log]=? AND +[Modo]<>''");
    out.query.params << c.params << f.logName;
    out.matches = out.query;
  }
  return out;
}

SqlQuery BuildDateOrderIdsQuery(const QString& logName, bool newestFirst) {
  SqlQuery q;
  q.sql = QStringLiteral("SELECT [id] FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''") +
          DateOrderSql(newestFirst ? "DESC" : "ASC");
  q.params << logName;
  return q;
}

SqlQuery BuildListingConditions(const SearchFilter& f, bool opening) {
  SqlQuery q;
  q.sql = QStringLiteral("[Nombre Log]=? AND [Modo]<>''");
  q.params << f.logName;
  if (opening) return q;
  const Conditions c = FilterConditions(f);
  q.sql += c.sql;
  q.params << c.params;
  return q;
}

bool HasRecordTests(const SearchFilter& f) { return !f.from.isEmpty() || !f.to.isEmpty() || f.onlyArgentine; }

SqlQuery BuildRowQuery(const QString& logName, long long id) {
  SqlQuery q;
  q.sql = QStringLiteral("SELECT %1 FROM Tabla1 WHERE [Nombre Log]=? AND [id]=?").arg(ResultColumnsSql());
  q.params << logName << QString::number(id);
  return q;
}

}  // namespace search_export
