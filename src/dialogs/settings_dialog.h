#pragma once
// The settings dialog "Configuración". It lives for the whole run, hidden between openings, and its
// controls hold the settings in force: other windows read them (Text1 own call, Text3 UTC offset,
// the account boxes, Label6 audio file, Puerto/RTS/DTR of the PTT line).
#include <QDialog>
#include <functional>
#include <memory>

#include "store/config_file.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace platform {
class AudioPlayer;
}

namespace dialogs {

class GridRule;
class PttGuard;

// Seconds a web wait has lasted; Form2.Timer1 adds one per tick while it runs.
inline int WebWaitTicks = 0;

// What the dialog needs of the main window's owner. Unset hooks do nothing (a missing
// firstRunPending/startingUp reads as false, a missing saveConfig as a successful save).
struct Form2Hooks {
  std::function<bool()> firstRunPending;       // the first-run dialog is open
  std::function<void()> clearFirstRunPending;  // "Guardar" ends the first run
  std::function<bool()> startingUp;            // the main window's load step runs
  std::function<bool()> saveConfig;            // writes config.ini; false when it failed (already reported)
  std::function<void()> endProgram;            // "Cancelar" on the first run
  std::function<void(bool on)> setTimer7;      // the main window's one-shot timer
  std::function<QWidget*()> mainWindow;        // the window the "Oscura" scheme paints
  std::function<void()> testLdaAccount;        // "Probar": the LdA account test
};
Form2Hooks& Form2Callbacks();

// Window Form2: "Configuración": own station, UTC offset, dark scheme, service accounts, voice-CQ file, PTT port; lives for the whole run.
class Form2 : public QDialog {
  Q_OBJECT
 public:
  explicit Form2(QWidget* parent = nullptr);
  ~Form2() override;

  // Station.
  QGroupBox* Frame2;
  QLineEdit* Text1;  // own station callsign
  QLineEdit* Text2;  // operator callsign
  QLineEdit* Text3;  // UTC offset in hours
  QLineEdit* Text4;  // own grid locator
  // Display.
  QGroupBox* Frame3;
  QCheckBox* panta;  // "Oscura"
  // Accounts.
  QGroupBox* Frame6;  // "Log de Argentina"
  QLineEdit* Text8;
  QLineEdit* Text7;
  QLabel* Image2;
  QLabel* Image4;
  QGroupBox* Frame7;  // "eQSL"
  QLineEdit* Text9;
  QLineEdit* Text10;
  QLabel* Image3;
  QLabel* Image6;
  QGroupBox* Frame4;  // HamQTH
  QLineEdit* Text5;
  QLineEdit* Text6;
  QLabel* Image1;
  QLabel* Image5;
  // Voice CQ and PTT.
  QGroupBox* Frame5;
  QLabel* Label6;  // path of the CQ audio file
  QPushButton* Command5;  // choose the audio file
  QPushButton* Command6;  // play
  QPushButton* Command7;  // stop
  QFrame* sFondo;
  QFrame* sPorcentaje;
  QComboBox* Puerto;
  QCheckBox* DTR;
  QCheckBox* RTS;
  QPushButton* Command8;  // "Prueba de PTT"
  QLabel* Label7;
  // Buttons.
  QPushButton* Command1;  // "Guardar"
  QPushButton* Command2;  // "Cancelar"
  // LdA account test (below the visible area, reached with Tab only).
  QGroupBox* Frame1;
  QLineEdit* user_lda;
  QLineEdit* pass_lda;
  QPushButton* Command3;  // "?": shows the password while held
  QPushButton* Command4;  // "Probar"
  QTimer* Timer1;
  QLabel* Label3;
  QProgressBar* ProgressBar1;
  QComboBox* Combo1;  // PTT lead time, ms
  QComboBox* Combo2;  // PTT tail time, ms
  QLabel* viejo;

  GridRule* Text4Rule;
  // The media player of the audio preview, made on first use; nullptr without an audio output.
  platform::AudioPlayer* MMControl1();

 public slots:
  void Command1_Click();
  void Command2_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Command7_Click();
  void Command8_MouseDown();
  void Command8_MouseUp();
  void DTR_Click();
  void RTS_Click();
  void Puerto_Click();
  void panta_Click();
  void Timer1_Timer();
  void MMControl1_Done();
  void MMControl1_StatusUpdate();

 public:
  void reject() override;  // Esc closes the dialog only once config.ini could not be written

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Checks of "Guardar" and "Cancelar"; false (message shown, focus moved) when one fails.
  bool validateSettings();
  void finish();
  // Writes config.ini through the main window; false (reported) when it could not be written.
  bool save();
  // Esc and the close box once config.ini could not be written: out without saving.
  void leaveUnsaved();
  void endFirstRun();
  QString pttPin() const;

  std::unique_ptr<platform::AudioPlayer> player_;
  std::unique_ptr<PttGuard> testPtt_;  // "Prueba de PTT" held down
  QTimer* statusTimer_;
  bool saveFailed_ = false;  // config.ini could not be written while the dialog was open
};

// The fixed lists: "NINGUNO" and the serial ports for Puerto, 0 to 500 ms in steps of 100 for the
// two delays. The lists are emptied first and nothing is chosen; no selection action runs.
void FillForm2Lists(Form2& f);

// The dialog's settings on `base` (the values the main window keeps: LogenUso, NoBorrar, MySOTA,
// MyPOTA, Activac_, LDAQ_web are taken from `base`).
store::Settings SettingsFromForm2(const Form2& f, store::Settings base = {});
// Puts the dialog's settings into its controls. Setting the port, the PTT line or the "Oscura" box
// runs their actions as a choice by the user does. A port or delay that is not in its list keeps
// the list's current entry.
void ApplySettingsToForm2(Form2& f, const store::Settings& s);

}  // namespace dialogs
