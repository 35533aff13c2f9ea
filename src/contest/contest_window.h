#pragma once
// The contest window "Concurso": entry of one contest QSO at a time, the contest's QSO list,
// the UTC clock, the duplicate flag and the MasterCheck suggestions.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "contest/contest_rules.h"
#include "contest/contest_store.h"
#include "platform/layout_scaling.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QTextEdit;
class QTimer;
class QTreeWidget;

namespace contest {

// Window Form4: "Concurso": contest QSO entry, the contest's list, clock, duplicate flag, MasterCheck.
class Form4 : public QDialog {
  Q_OBJECT
 public:
  explicit Form4(QWidget* parent = nullptr);

  // ---- the open contest (captions show these; readers use the values) ----
  QString ContestName;   // Label2; empty while no contest was opened in this window
  QString SerialType;    // Label3: "Incremental" or "Fija"
  QString FixedExchange; // Label4
  long long QsoCount = 0;  // Label9

  // ---- menu "Operaciones" ----
  QMenuBar* menuBar_;
  QMenu* opera;
  QAction* eca;        // Exportar Cabrillo
  QAction* ead;        // Exportar ADIF
  QAction* IMP_C_FT8;  // Importar Cabrillo FT4/FT8
  QAction* elo;        // Eliminar Log
  QAction* tbp;        // Transferir a Base Principal
  QAction* amc;        // Actualización MasterCheck
  QAction* sdc;        // Salir de Concurso

  // ---- contest captions ----
  QGroupBox* Frame3;                // "Log ..."
  std::array<QLabel*, 2> Label5;    // "Concurso:", "Serie Tipo:"
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;  // hidden
  QLabel* Label9;  // "n QSOs"

  // ---- entry fields ----
  std::array<QLabel*, 11> Label1;  // captions; 5, 7, 9, 10 hidden or unused
  QLineEdit* Corresponsal;
  QLineEdit* RSE;
  QLineEdit* RSR;
  QLineEdit* Text2;  // own callsign
  QLineEdit* Fecha;
  QLineEdit* Hora;
  QComboBox* Combo2;  // band
  QComboBox* Combo1;  // mode
  QComboBox* mhz;     // hidden
  QLabel* Label6;     // hidden band name of mhz
  QLineEdit* Text1;   // hidden kHz
  QCheckBox* Check2;  // QTR Manual
  QCheckBox* Check7;  // &Fondo Oscuro
  QCheckBox* Check8;  // MasterCheck (hidden)
  QLabel* Label7;     // DUPLICADO
  QLabel* Label11;    // country
  QGroupBox* Frame4;  // worked before
  QTreeWidget* ListView1;
  QGroupBox* Frame5;  // Multiplicador CAHF (hidden)

  // ---- QSO list ----
  QTreeWidget* ListView2;

  // ---- MasterCheck ----
  QGroupBox* Frame2;
  QTextEdit* MCheck;
  QListWidget* List1;  // hidden: the call on each line of MCheck
  QListWidget* List2;  // hidden copy

  // ---- keyer and voice caller controls (behaviour: the keyer) ----
  QGroupBox* Frame1;  // Macros CW
  std::array<QLabel*, 7> macros;
  QScrollBar* HScroll1;
  QLabel* LabelVel;
  QLabel* Label10;
  QComboBox* Combo3;
  QCheckBox* Check3;  // DTR
  QCheckBox* Check4;  // RTS
  QCheckBox* Check5;  // 0T-9N
  QCheckBox* Check6;  // Peso
  QLabel* Image1;     // key lamp
  QPushButton* Command5;  // Editar Macros
  QLabel* Picture1;
  QLabel* Label13;  // Llamador CQ (F1)
  QLabel* Label8;   // Tx
  QFrame* sFondo;
  QFrame* sPorcentaje;

  // hidden buttons that run the menu operations
  QPushButton* Command1;
  QPushButton* Command2;
  QPushButton* Command3;
  QPushButton* Command4;

  QTimer* Timer1;  // UTC clock
  QTimer* Timer2;  // keyer panel switch (one shot)
  QTimer* Timer3;  // QTR Manual blink
  QTimer* Timer4;  // master list check; nothing starts it

  // ---- operations ----
  // Sets the window up for a contest: captions, list, presets from the store. Used by the chooser.
  void OpenContest(const QString& name, const QString& serialType, const QString& fixedExchange, bool created);
  // Fills ListView2, Label9 and Label4 from the store (replacing what the list held).
  void LoadContestLog(const QString& name);
  // Puts a stored QSO at the top of the list.
  void InsertNewestContestQso(const ContestRow& row);
  // 0 when the six entry fields hold text; else a warning, the focus into the field, 1.
  int ValidateContestEntry();
  // Enter: validates and stores the QSO. True when a row was stored.
  bool LogContestQso();
  // The suggestions for a typed callsign.
  void ShowSuperCheckPartial(const QString& typed);
  void ApplyContestDarkColors();
  void ApplyContestLightColors();
  void EditLastContestQso();
  // The MasterCheck caption from the count the main window loaded.
  void ShowMasterCount(int count);
  // Back from the contest QSO editor: the mode list listens again and the serial follows the store.
  void ReturnFromEditor();

 public slots:
  void Form_Activate();
  void Timer1_Timer();
  void Timer3_Timer();
  void Timer4_Timer();
  void Check2_Click();
  void Check7_Click();
  void Combo1_Click();
  void Combo2_Click();
  void Corresponsal_Change();
  void Corresponsal_LostFocus();
  void Text2_Change();
  void Text2_LostFocus();
  void Fecha_LostFocus();
  void Hora_LostFocus();
  void ListView2_DblClick();
  void MCheck_DblClick(int line);
  void Command3_Click();  // Eliminar Log
  void Command4_Click();  // Transferir a Base Principal
  void amc_Click();       // Actualización MasterCheck
  void sdc_Click();       // Salir de Concurso

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void reject() override;

 private:
  void build();
  void connectHandlers();
  // What the entry boxes accept, however the characters come: keys with any modifier, pasting,
  // dropping, an input method.
  void installEntryFilters();
  void setCaptions();
  void refreshWorkedBefore();
  void presetFromStore();
  // RSE := the mode's next serial from the store (not for a "Fija" contest).
  void showNextSerial();
  void applyPanelForMode();
  // The date or time box on leaving: rewritten by `check`, its warning shown, the focus kept.
  void checkOnLeaving(QLineEdit* box, CheckedText (*check)(const QString&));
  void setBackground(QWidget* w, const QColor& c);
  // The window, its QSO list and the captions and boxes the two colour schemes paint.
  void applyScheme(const QColor& back, const QColor& list);
  // The one place keys of the window pass through: the keyer's hook first, then Enter.
  bool handleKey(QKeyEvent* event);
  bool leaving_ = false;
  // Counts the checks made by Enter: a check of a box left, still to run, is then superseded.
  int storingChecks_ = 0;
  // The design layout, from which every size of the window is scaled, and the lists' column widths.
  platform::LayoutArray layout_;
  std::vector<int> listColumns_, workedColumns_;
};

// Extension points for the keyer (F-keys, macros, keying port and speed). Every hook is optional.
struct ContestWindowHooks {
  // A key pressed anywhere in the window, before the window's own handling; true = consumed.
  std::function<bool(Form4&, QKeyEvent*)> keyPressed;
  // The window was set up for a contest (port, line, macros, speed to load).
  std::function<void(Form4&)> opened;
  // The window leaves (save the keying port and line).
  std::function<void(Form4&)> closing;
  // Only the keying port and line written for the next opening; the port stays open.
  std::function<void(Form4&)> saving;
  // The mode changed (after the CW or voice panel was shown).
  std::function<void(Form4&, const QString& mode)> modeChanged;
  // Everything that transmits stops at once (Morse, manual key, voice CQ): a question is shown.
  std::function<void(Form4&)> stopTransmitting;
};
void SetContestWindowHooks(ContestWindowHooks hooks);
const ContestWindowHooks& ContestHooks();

// The contest window (created hidden on first use).
Form4& ContestWindow();
// True when the contest window exists (without creating it).
bool ContestWindowExists();
// The open contest: name, serial type, and its QSO rows in time order (empty name: none open).
struct OpenContestInfo {
  QString name;
  QString serialType;
};
OpenContestInfo OpenContest();
std::vector<ContestRow> OpenContestQsos();

// varOsc.cfg: the dark background flag.
void SaveDarkBackground(bool dark);
bool LoadDarkBackground();

}  // namespace contest
