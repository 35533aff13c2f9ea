/*
 * Turns QSOs, held as maps of column name to text, into rows of Tabla1. One helper writes the
 * INSERT from a map's keys and another binds its values, for single and bulk adds alike. The
 * shared database is closed at both ends of the fixture's life.
 */
#include "search_export/log_fixture.h"

#include <QStringList>
#include <map>

#include "platform/form_registry.h"

namespace setest {

Qso MakeQso(const QString& call, const QString& fecha, const QString& hora, const Qso& over) {
  Qso q{{"Modo", "SSB"},     {"Banda", "40m"}, {"MyCall", "Q1AAA"},      {"Estacion", call},
        {"Fecha", fecha},    {"Hora", hora},   {"RSE", "59"},            {"RSR", "57"},
        {"Nombre Log", "Log inicial"},         {"Frecuencia", "7.100"}};
  for (auto it = over.begin(); it != over.end(); ++it) q[it.key()] = it.value();
  return q;
}

LogFixture::LogFixture() { store::CloseDb(); }
// Members are destroyed after this body, so the database closes while the folder object still
// exists.
LogFixture::~LogFixture() {
  platform::ResetAllForms();
  store::CloseDb();
}

namespace {

QString insertSql(const Qso& qso) {
  QStringList cols, marks;
  for (auto it = qso.begin(); it != qso.end(); ++it) {
    cols << QLatin1Char('[') + it.key() + QLatin1Char(']');
    marks << QStringLiteral("?");
  }
  return QStringLiteral("INSERT INTO Tabla1 (%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

void bindAndRun(store::Statement& st, const Qso& qso) {
  int i = 1;
  // QMap iterates in key order, as in insertSql, so each value meets its own column's mark.
  for (auto it = qso.begin(); it != qso.end(); ++it) st.bind(i++, it.value());
  st.run();
  st.reset();
}

}  // namespace

int64_t LogFixture::add(const Qso& qso) {
  store::Statement st = db().prepare(insertSql(qso));
  bindAndRun(st, qso);
  return db().lastInsertId();
}

void LogFixture::addAll(int n, const std::function<Qso(int)>& make) {
  store::Transaction t(db());
  {
    // Keyed by SQL text: QSOs with the same columns share one statement. The inner block destroys
    // the statements before the commit.
    std::map<QString, store::Statement> inserts;
    for (int i = 0; i < n; ++i) {
      const Qso qso = make(i);
      const QString sql = insertSql(qso);
      auto it = inserts.find(sql);
      if (it == inserts.end()) it = inserts.emplace(sql, db().prepare(sql)).first;
      bindAndRun(it->second, qso);
    }
  }
  t.commit();
}

}  // namespace setest
