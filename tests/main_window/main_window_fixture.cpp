/*
 * Prepares the surroundings of the main-window tests: it seeds the log table, reads and writes
 * files in the program folder and brings the window to its started state. The database, the main
 * state, the remembered QSO counts and the forms outlive a single test, so SetUp and TearDown both
 * clear them. StartMainWindow then builds a window on that cleared ground.
 */
#include "main_window_fixture.h"

#include <QApplication>
#include <QDate>
#include <QTest>
#include <QTimer>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "main_window/main_window.h"
#include "store/log_pages.h"
#include "main_window/state.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "store/database.h"
#include "store/dxcc_table.h"

namespace mwtest {

int64_t InsertQso(const QsoRow& r) {
  store::Database& db = store::Db();
  // Placeholders are filled by position, so the values in bindAll must follow the order of this
  // column list.
  store::Statement st = db.prepare(QStringLiteral(
      "INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Nombre Log],[Frecuencia],"
      "[LdA]) VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
  st.bindAll({r.mode, QStringLiteral("40m"), QStringLiteral("LU1AAA"), r.call, r.date, r.time, QStringLiteral("59"),
              QStringLiteral("59"), r.log, QStringLiteral("7.100"), QStringLiteral("1")});
  st.run();
  return db.lastInsertId();
}

void InsertManyQsos(const QString& log, int64_t n) {
  store::Database& db = store::Db();
  // One transaction spans the loop; otherwise each of up to tens of thousands of inserts would
  // commit by itself.
  store::Transaction t(db);
  store::Statement st = db.prepare(QStringLiteral(
      "INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Nombre Log],[Frecuencia]) "
      "VALUES ('SSB','40m','LU1AAA',?,?,?,'59','59',?,'7.100')"));
  const QDateTime start(QDate(2020, 1, 1), QTime(0, 0));
  for (int64_t i = 0; i < n; ++i) {
    // Row i lies i minutes after the start: i = 1500 gives LU1500X on 02/01/2020 at 01:00:00.
    const QDateTime at = start.addSecs(60 * i);
    st.reset();
    st.bind(1, QStringLiteral("LU%1X").arg(i))
        .bind(2, at.toString(QStringLiteral("dd/MM/yyyy")))
        .bind(3, at.toString(QStringLiteral("hh:mm:ss")))
        .bind(4, log);
    st.run();
  }
  t.commit();
}

void WriteProgramFile(const QString& name, const QStringList& lines) {
  ASSERT_TRUE(platform::WriteTextLines(platform::ProgramFile(name), lines));
}

QStringList ReadProgramFile(const QString& name) {
  return platform::ReadTextLines(platform::ProgramFile(name)).value_or(QStringList());
}

bool ProgramFileExists(const QString& name) { return QFile::exists(platform::ProgramFile(name)); }

void MainWindowTest::SetUp() {
  platform::ResetAllForms();
  store::CloseDb();
  main_window::ResetMainState();
  store::ForgetQsoCounts();
  main_window::SetEndProgramHook([this] { ++endCalls; });
}

void MainWindowTest::TearDown() {
  platform::ResetAllForms();
  store::SetProgramDxccTable({});
  // The hook captured this fixture's address, so it has to go before the fixture is destroyed.
  main_window::SetEndProgramHook(nullptr);
  main_window::ResetMainState();
  store::ForgetQsoCounts();
  store::CloseDb();
}

main_window::Form1& StartMainWindow() {
  main_window::Form1& f = platform::SingleForm<main_window::Form1>();
  // Both timers stop before events are processed, so neither handler runs a second time besides
  // the direct calls below.
  f.Timer2->stop();
  f.Timer1->stop();
  f.Timer2_Timer();
  f.show();
  QApplication::setActiveWindow(&f);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
  f.Timer1_Timer();
  return f;
}

std::set<QString> WindowClassesInSources() {
  std::set<QString> found;
  // The multiline option lets ^ match at every line start, so only unindented declarations count.
  const QRegularExpression declaration(QStringLiteral("^class (Form\\d+) : public Q"), QRegularExpression::MultilineOption);
  QDirIterator it(QStringLiteral(TEST_FIXTURES_DIR "/../../src"), {QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(file.readAll());
    for (auto m = declaration.globalMatch(text); m.hasNext();) found.insert(m.next().captured(1));
  }
  return found;
}

}  // namespace mwtest
