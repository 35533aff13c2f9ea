/*
 * Runs editor code without a real main window: SetUp points the callbacks of MainLink() at a
 * MainRecord held by the fixture. A test stores rows with Sample and Insert, sets the record's
 * inputs such as lastStoredId, runs a dialog and then checks what the callbacks recorded. Forms,
 * editor state and the link live outside the fixture, so they are reset both before and after a
 * test.
 */
#pragma once
// A fresh program folder and database, scripted dialogs and a recording main-window link for the
// tests of the QSO editor, the log books and the small windows.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "common/test_env.h"
#include "dialogs/main_window_link.h"
#include "dialogs/qso_editor.h"
#include "dialogs/qso_row.h"
#include "platform/form_registry.h"
#include "store/database.h"

namespace editortest {

// What the dialogs asked of the main window.
struct MainRecord {
  QString logName;
  std::optional<int64_t> lastStoredId;
  // An input for the test to set: loadLogPage only appends to pagesLoaded and leaves this
  // unchanged.
  int pageFirstRow = 1;
  std::vector<int> pagesLoaded;
  int listsCleared = 0;
  int configSaves = 0;
  std::vector<std::pair<QString, int64_t>> countChanges;
};

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetAllForms();
    dialogs::ResetEditorState();
    dialogs::ResetMainLink();
    auto& l = dialogs::MainLink();
    // The lambdas capture this, so TearDown resets the link while main still exists.
    l.currentLogName = [this] { return main.logName; };
    l.setCurrentLogName = [this](const QString& n) { main.logName = n; };
    l.lastStoredId = [this] { return main.lastStoredId; };
    l.logPageFirstRow = [this] { return main.pageFirstRow; };
    l.loadLogPage = [this](int row) { main.pagesLoaded.push_back(row); };
    l.clearMainList = [this] { ++main.listsCleared; };
    l.saveConfig = [this] { ++main.configSaves; };
    l.qsoCountChanged = [this](const QString& n, int64_t d) { main.countChanges.push_back({n, d}); };
  }
  void TearDown() override {
    platform::ResetAllForms();
    dialogs::ResetEditorState();
    dialogs::ResetMainLink();
    store::CloseDb();
  }

  // Appends a QSO; fields not given stay as in `base`.
  static int64_t Insert(const dialogs::QsoRow& r) {
    // Columns, placeholders and the pointers in v share one order, 21 of each; a new column needs
    // a change in all three.
    auto st = store::Db().prepare(QStringLiteral(
        "INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
        "[Nombre Log], Frecuencia, MiGrid, SuGrid, LdA, Nombre_Sat, Argento, SOTA, IOTA, POTA, MYSOTA) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    const QString* v[] = {&r.modo, &r.banda, &r.myCall, &r.estacion, &r.fecha, &r.hora, &r.rse,
                          &r.rsr, &r.obs, &r.operador, &r.nombreLog, &r.frecuencia, &r.miGrid,
                          &r.suGrid, &r.lda, &r.nombreSat, &r.argento, &r.sota, &r.iota, &r.pota,
                          &r.mysota};
    // SQLite numbers its parameters from 1.
    int i = 1;
    for (const QString* s : v) st.bind(i++, *s);
    st.run();
    return store::Db().lastInsertId();
  }

  static dialogs::QsoRow Sample() {
    dialogs::QsoRow r;
    r.modo = "SSB";
    r.banda = "40m";
    r.myCall = "LU1AAA";
    r.estacion = "LU2BBB";
    r.fecha = "05/07/2024";
    r.hora = "12:34:00";
    r.rse = "59";
    r.rsr = "57";
    r.obs = "gracias";
    r.operador = "LU1AAA";
    r.nombreLog = "Base 1";
    r.frecuencia = "7.100";
    r.lda = "1";
    return r;
  }

  // Declared first, so it is built before the other members and destroyed after them; TearDown has
  // closed the database by then.
  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  MainRecord main;
};

}  // namespace editortest
