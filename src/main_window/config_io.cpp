#include "main_window/config_io.h"

#include "dialogs/settings_dialog.h"
#include "main_window/main_window.h"
#include "main_window/state.h"
#include "online/service_urls.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "store/config_file.h"
#include "store/schema.h"

namespace main_window {
namespace {

// The values the settings dialog does not show (LDAQ_web) and the last values written or read.
store::Settings& held() {
  static store::Settings s;
  return s;
}

QString configPath() { return platform::ProgramFile(QStringLiteral("config.ini")); }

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

// The settings in force: the dialog's controls, the main window's boxes and the log book in use.
store::Settings currentSettings() {
  Form1& f = MainForm();
  store::Settings base = held();
  base.logenUso = MainState().CurrentLogName;
  base.noBorrar = checkValue(f.Check3);
  base.activac = checkValue(f.Check4);
  base.mySota = f.MYSOTA->text();
  base.myPota = f.MY_POTA->text();
  return dialogs::SettingsFromForm2(platform::SingleForm<dialogs::Form2>(), base);
}

void copyStationToMainWindow() {
  Form1& f = MainForm();
  const dialogs::Form2& d = platform::SingleForm<dialogs::Form2>();
  f.Label2->setText(d.Text1->text().toUpper());
  f.Label3->setText(d.Text2->text().toUpper());
  f.Frame1->setTitle(MainState().CurrentLogName);
}

// The dialog opens over the main window.
void showModal(dialogs::Form2& d) {
  const Form1& f = MainForm();
  if (f.isVisible()) d.move(f.frameGeometry().center() - d.rect().center());
  d.Text1->setFocus();  // every opening starts at the own station, whatever box was left last
  d.exec();
}

}  // namespace

bool SaveConfig(QString* why) {
  const auto refuse = [why](const QString& message) {
    if (why)
      *why = message;
    else
      platform::MsgBox(message, platform::vbCritical);
    return false;
  };
  State& st = MainState();
  if (st.CurrentLogName.isEmpty()) {
    try {
      store::AddLogHeaderRow(kDefaultLogName);
    } catch (const store::DbError& e) {
      return refuse(QStringLiteral("No se pudo crear el log \"") + kDefaultLogName + QStringLiteral("\":\r\n\r\n") +
                    e.message());
    }
    st.CurrentLogName = kDefaultLogName;
  }
  const store::Settings s = currentSettings();
  QString error;
  if (!store::SaveConfigFile(configPath(), s, &error)) return refuse(error);
  held() = s;
  st.SettingsLoaded = true;
  MainForm().Label8->setText(s.gridLoca);
  copyStationToMainWindow();
  return true;
}

void LoadConfig() {
  State& st = MainState();
  Form1& f = MainForm();
  dialogs::Form2& d = platform::SingleForm<dialogs::Form2>();
  dialogs::FillForm2Lists(d);
  QString error, note;
  const auto loaded = store::LoadConfigFile(configPath(), currentSettings(), &error, &note);
  if (!loaded) {
    platform::MsgBox(error, platform::vbCritical);
    return;
  }
  if (!note.isEmpty()) platform::MsgBox(note, platform::vbExclamation);
  held() = *loaded;
  // Without an address of its own the LdA service's is used, and written back on saving.
  online::SetLdaWebBase(loaded->ldaqWeb);
  if (held().ldaqWeb.isEmpty()) held().ldaqWeb = online::LdaWebBase();
  st.CurrentLogName = loaded->logenUso;
  setCheckValue(f.Check3, loaded->noBorrar);
  if (loaded->activac == 1) f.Check4->setChecked(true);
  f.MYSOTA->setText(loaded->mySota);
  f.MY_POTA->setText(loaded->myPota);
  dialogs::ApplySettingsToForm2(d, *loaded);
  copyStationToMainWindow();
  f.Label8->setText(loaded->gridLoca);
  online::SetLdaWebBase(loaded->ldaqWeb);
  st.SettingsLoaded = true;
}

void RunFirstRunSettings() {
  dialogs::Form2& d = platform::SingleForm<dialogs::Form2>();
  // The lists are filled so a port can be chosen at once.
  dialogs::FillForm2Lists(d);
  showModal(d);
}

void ShowSettingsDialog() {
  LoadConfig();
  showModal(platform::SingleForm<dialogs::Form2>());
}

}  // namespace main_window
