#include "search_export/log_fixture.h"

#include <QStringList>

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
LogFixture::~LogFixture() {
  platform::ResetAllForms();
  store::CloseDb();
}

int64_t LogFixture::add(const Qso& qso) {
  QStringList cols, marks;
  for (auto it = qso.begin(); it != qso.end(); ++it) {
    cols << QLatin1Char('[') + it.key() + QLatin1Char(']');
    marks << QStringLiteral("?");
  }
  store::Statement st = db().prepare(
      QStringLiteral("INSERT INTO Tabla1 (%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
  int i = 1;
  for (auto it = qso.begin(); it != qso.end(); ++it) st.bind(i++, it.value());
  st.run();
  return db().lastInsertId();
}

}  // namespace setest
