#include "main_window/config_io.h"

#include "main_window/form1.h"
#include "main_window/state.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "store/config_file.h"
#include "store/schema.h"

namespace main_window {
namespace {

store::Settings& settings() {
  static store::Settings s;
  return s;
}

QString configPath() { return platform::ProgramFile(QStringLiteral("config.ini")); }

void copyStationToMainWindow(const store::Settings& s) {
  Form1& f = MainForm();
  f.Label2->setText(s.estacion.toUpper());
  f.Label3->setText(s.operador.toUpper());
  f.Label8->setText(s.gridLoca);
  f.Frame1->setTitle(MainState().CurrentLogName);
}

// A check box's value as the settings file stores it: 0 clear, 1 ticked, 2 greyed.
int checkValue(const QCheckBox* b) {
  switch (b->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
  }
}

void setCheckValue(QCheckBox* b, int v) {
  b->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

}  // namespace

void SaveConfig() {
  State& st = MainState();
  Form1& f = MainForm();
  if (st.CurrentLogName.isEmpty()) {
    st.CurrentLogName = kDefaultLogName;
    store::AddLogHeaderRow(st.CurrentLogName);
  }
  store::Settings s = settings();
  s.logenUso = st.CurrentLogName;
  s.noBorrar = checkValue(f.Check3);
  s.activac = checkValue(f.Check4);
  s.mySota = f.MYSOTA->text();
  s.myPota = f.MY_POTA->text();
  QString error;
  if (!store::SaveConfigFile(configPath(), s, &error)) {
    platform::MsgBox(error, platform::vbCritical);
  } else {
    settings() = s;
    st.SettingsLoaded = true;
  }
  copyStationToMainWindow(s);
}

void LoadConfig() {
  State& st = MainState();
  QString error;
  auto loaded = store::LoadConfigFile(configPath(), settings(), &error);
  if (!loaded) {
    platform::MsgBox(error, platform::vbCritical);
    return;
  }
  settings() = *loaded;
  st.CurrentLogName = loaded->logenUso;
  st.SettingsLoaded = true;
  Form1& f = MainForm();
  setCheckValue(f.Check3, loaded->noBorrar);
  if (loaded->activac == 1) f.Check4->setChecked(true);
  f.MYSOTA->setText(loaded->mySota);
  f.MY_POTA->setText(loaded->myPota);
  copyStationToMainWindow(*loaded);
}

void RunFirstRunSettings() { MainState().FirstRunPending = false; }

}  // namespace main_window
