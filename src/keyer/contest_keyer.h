#pragma once
// The keyer side of the contest window: CW macros on F1..F7, voice CQ on F1 in phone modes, Esc
// stops everything that transmits, PgUp/PgDn set the speed, the Down arrow is a manual key, and
// the keying port, line and speed controls of the "Macros CW" panel.
// The window passes its controls; nothing here depends on the window class itself.
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

#include "keyer/list_arrow_run.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

namespace main_window {
class VoiceCaller;
}

namespace keyer {

struct ContestKeyerControls {
  QWidget* window = nullptr;
  QWidget* Frame1 = nullptr;  // "Macros CW"
  std::array<QLabel*, 7> macros{};
  QScrollBar* HScroll1 = nullptr;
  QLabel* LabelVel = nullptr;
  QLabel* Label10 = nullptr;  // text sent in the current run
  QComboBox* Combo3 = nullptr;  // keying port
  QCheckBox* Check3 = nullptr;  // DTR
  QCheckBox* Check4 = nullptr;  // RTS
  QCheckBox* Check5 = nullptr;  // 0T-9N
  QCheckBox* Check6 = nullptr;  // Peso
  QWidget* Image1 = nullptr;    // key lamp
  QPushButton* Command5 = nullptr;  // Editar Macros
  QLabel* Label13 = nullptr;  // Llamador CQ (F1): visible in the voice panel
  QLabel* Label8 = nullptr;   // Tx
  QFrame* sFondo = nullptr;
  QFrame* sPorcentaje = nullptr;
  QLineEdit* Corresponsal = nullptr;
  QLineEdit* Text2 = nullptr;  // own call
  QLineEdit* RSE = nullptr;
  QLineEdit* RSR = nullptr;
  QWidget* Frame4 = nullptr;  // worked before
  QWidget* Label7 = nullptr;  // DUPLICADO
  QWidget* ListView2 = nullptr;
  QCheckBox* Check7 = nullptr;  // &Fondo Oscuro
  std::function<bool()> serialIncremental;  // the contest's serial type is "Incremental"
  std::function<void()> logQso;             // the window's Enter: validate and store
  std::function<QString()> audioFile;       // the CQ audio file of the settings
  std::function<QString()> pttPin;          // "RTS" or "DTR" of the settings
};

class ContestKeyer : public QObject {
  Q_OBJECT
 public:
  // Lives as long as the window (its parent).
  explicit ContestKeyer(ContestKeyerControls controls);
  ~ContestKeyer() override;

  // The window was set up: macros from macros_concurso.cfg (written with the defaults when
  // missing), port and line from varCW.cfg, speed 20.
  void opened();
  // The window leaves: the send stops with the key up, varCW.cfg is written, the port closes.
  void closing();
  // varCW.cfg written with the chosen port and line.
  void savePortSettings();
  // Key down of the window; true when the key was used up. Esc and F12 are left to the window too.
  bool keyPressed(QKeyEvent* event);
  // Key up of the window: the manual key goes up.
  bool keyReleased(QKeyEvent* event);
  // The CW or voice panel was shown for a mode: a hidden CW panel releases the manual key.
  void panelChanged();

  void macros_Click(int index);
  void HScroll1_Change(int value);
  void Combo3_Click();
  void Check3_Click();
  void Check4_Click();
  void Check6_Click();
  void Command5_Click();
  // F1 in a phone mode.
  void StartVoiceCq();
  // Esc: the Morse stops after its character, PTT and the manual key drop, playback stops.
  void StopTransmitting();

  main_window::VoiceCaller& voiceCaller() { return *voice_; }
  bool manualKeyDown() const { return manualDown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void connectOnce();
  // Up or Down: true when used up here (an arrow of a run begun in a list goes to that list).
  bool arrowPressed(QKeyEvent* event);
  void releaseManualKey();
  void showTx(bool on);
  void showPortStatus();
  void setPortControlsEnabled(bool enabled);

  ContestKeyerControls c_;
  main_window::VoiceCaller* voice_ = nullptr;
  bool connected_ = false;
  bool manualDown_ = false;
  bool speedFromSender_ = false;
  QPointer<QWidget> lamp_;
  ListArrowRun arrows_;
  QPointer<QComboBox> arrowsList_;  // the list the run of arrows began in
  bool forwarding_ = false;
};

// The keyer of a window, made on first use and owned by it.
ContestKeyer& ContestKeyerOf(const ContestKeyerControls& controls);

}  // namespace keyer
