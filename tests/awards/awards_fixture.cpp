/*
 * Readies the global state the provinces tests run on and builds QSOs for them. The constructor
 * closes the current database and points the main link at this object's members; the destructor
 * resets the forms and the link, then closes the database. Its body runs before the members are
 * destroyed, so the database is closed while the temporary folder still exists.
 */
#include "awards/awards_fixture.h"

#include <QStringList>

#include "awards/main_link.h"
#include "platform/form_registry.h"
#include "store/database.h"

namespace awtest {

AwardsFixture::AwardsFixture() {
  store::CloseDb();
  auto& link = awards::MainLink();
  link.currentLogName = [this] { return logName; };
  link.setLogListVisible = [this](bool v) { logListVisible = v; };
  link.setProgressText = [this](const QString& t) { progress << t; };
  link.ownerWindow = [] { return nullptr; };
}

AwardsFixture::~AwardsFixture() {
  platform::ResetAllForms();
  awards::ResetMainLink();
  store::CloseDb();
}

int64_t AwardsFixture::add(const QString& call, const Qso& over) {
  Qso q{{"Modo", "SSB"},           {"Banda", "40m"},  {"MyCall", "Q1AAA"}, {"Estacion", call},
        {"Fecha", "01/02/2024"},   {"Hora", "12:00"}, {"RSE", "59"},       {"RSR", "59"},
        {"Nombre Log", "Log inicial"}};
  for (auto it = over.begin(); it != over.end(); ++it) q[it.key()] = it.value();
  QStringList cols, marks;
  for (auto it = q.begin(); it != q.end(); ++it) {
    cols << QLatin1Char('[') + it.key() + QLatin1Char(']');
    marks << QStringLiteral("?");
  }
  store::Statement st = store::Db().prepare(QStringLiteral("INSERT INTO Tabla1 (%1) VALUES (%2)")
                                                .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
  // Parameters count from 1 in the map's key order, the same order that built the column list. A
  // null text goes in as NULL, but "" stays an empty text.
  int i = 1;
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (it.value().isNull())
      st.bindNull(i++);
    else
      st.bind(i++, it.value());
  }
  st.run();
  return store::Db().lastInsertId();
}

}  // namespace awtest
