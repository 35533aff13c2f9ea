#pragma once
// Fresh program folder, database, state and windows for each test of the main window.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <set>

#include "common/test_env.h"

namespace main_window {
class Form1;
}

namespace mwtest {

struct QsoRow {
  QString log;
  QString call;
  QString date;  // dd/mm/yyyy
  QString time;  // hh:mm or hh:mm:ss
  QString mode = QStringLiteral("SSB");
};

// Appends a QSO straight into Tabla1; returns its id.
int64_t InsertQso(const QsoRow& r);
// Appends n QSOs to a log book in one transaction, dated one minute apart from 01/01/2020 00:00.
void InsertManyQsos(const QString& log, int64_t n);
// A text file in the program folder, lines joined by CR LF.
void WriteProgramFile(const QString& name, const QStringList& lines);
QStringList ReadProgramFile(const QString& name);
bool ProgramFileExists(const QString& name);

// The main window as the program has it just after its start: the deferred start run, shown,
// active and the clock ticked once; its timers stopped, so a test ticks the clock itself.
main_window::Form1& StartMainWindow();

// The window classes (FormN) declared in the program's headers, to check a sweep misses none.
std::set<QString> WindowClassesInSources();

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  int endCalls = 0;
};

}  // namespace mwtest
