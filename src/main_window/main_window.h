#pragma once
// The main logging window.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/key_preview.h"
#include "platform/layout_scaling.h"

namespace platform {
class WebBrowser;
}

namespace main_window {

class VoiceCaller;
struct EntryValues;
struct EntryProblem;

// The entry the operator chose: mode, MHz, kHz and band label.
struct OwnEntry {
  QString mode, mhz, khz, band;
};

// Window Form1: Main window: QSO entry, station frame, satellite panel, paged log list, menu, voice-CQ bar.
class Form1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  // QSO entry frame.
  QGroupBox* Frame1;
  QLineEdit* Corresponsal;
  QLineEdit* Fecha;
  QLineEdit* Hora;
  QLineEdit* RSE;
  QLineEdit* RSR;
  QComboBox* Combo1;  // mode
  QComboBox* mhz;
  QLineEdit* Text1;   // kHz
  QLabel* Label7;     // band
  QLineEdit* Text2;   // grid locator
  QLineEdit* Obs;
  QCheckBox* Check1;  // "QTR manual"
  QLabel* Label11;    // "LU"/"UTC"
  QCheckBox* Check2;  // "Vía Satélite"
  QCheckBox* Check3;  // "No Borrar"
  QPushButton* Command13;  // "Q" (on the window, above the callsign box)
  QPushButton* Command14;  // "L"
  QPushButton* Command7;   // "?"
  QComboBox* Combo2;       // hidden band list
  QPushButton* Command4;   // hidden
  std::array<QLabel*, 12> Label1{};  // captions; 6 and 7 sit in the station frame

  // Satellite panel.
  QGroupBox* Frame2;
  QComboBox* Combo3;
  QPushButton* Command1;  // "Editar"
  QLabel* Subida;
  QLabel* Bajada;
  QLabel* Modo;
  QLabel* Subtono;
  QPushButton* Command15;

  // Station frame.
  QGroupBox* Frame5;
  QLabel* Image1;
  QLabel* Label2;  // own call
  QLabel* Label3;  // operator
  QLabel* Label8;  // own grid
  QCheckBox* Check4;  // "Activación"
  QGroupBox* activador;
  QLineEdit* SOTA;
  QLineEdit* POTA_IN;
  QLineEdit* MYSOTA;
  QLineEdit* MY_POTA;
  std::array<QLabel*, 4> Label19{};
  QLabel* Image2;
  QPushButton* Command9;
  QPushButton* Command10;
  QPushButton* Command12;
  QPushButton* Command16;

  // Log frame.
  QGroupBox* Frame3;
  QTreeWidget* ListView2;
  QPlainTextEdit* Text4;

  // Page and audio bar.
  QGroupBox* Frame4;
  QPushButton* anterior;  // "Primera"
  QPushButton* menos;     // "Anterior"
  QPushButton* mas;       // "Siguiente"
  QPushButton* ultima;    // "Ultima"
  std::array<QLabel*, 3> Label10{};
  QLabel* txt_pagina;
  QLabel* txt_total;
  QLineEdit* Text3;        // page box
  QPushButton* Command8;   // "Ir"
  QLabel* Label12;
  QLabel* Label13;         // "Tx"
  QFrame* sFondo;
  QFrame* sPorcentaje;
  QPushButton* Command11;  // hidden reload

  // Directly on the window.
  QPushButton* Command2;  // "Ingresar QSO"
  QProgressBar* ProgressBar1;
  QLabel* Label6;  // log caption
  QLabel* Label9;  // progress text
  QLabel* Label18; // country
  QLabel* Label5;  // key hint
  QLabel* Label4;  // last stored id (shows MainState().LastStoredId)
  QPushButton* Command3;
  QPushButton* Command5;
  QPushButton* Command6;
  std::unique_ptr<platform::WebBrowser> WebBrowser1, WebBrowser2, WebBrowser3, WebBrowser5;

  // Merge tool, never shown.
  QGroupBox* Frame6;
  QListWidget* List1;
  QListWidget* List2;
  QListWidget* List3;
  QListWidget* List4;
  QLabel* Label14;
  QLabel* Label15;
  QLabel* Label16;
  QLabel* Label17;
  QPushButton* Command17;

  // Timers.
  QTimer* Timer1;   // clock, 1000 ms
  QTimer* Timer2;   // deferred start, 900 ms, once
  QTimer* Timer3;   // 250 ms
  QTimer* Timer4;   // 5000 ms
  QTimer* Timer5;   // 5000 ms
  QTimer* Timer6;   // 200 ms
  QTimer* Timer7;   // 20000 ms
  QTimer* Timer8;   // 1000 ms
  QTimer* Timer9;   // 150 ms
  QTimer* Timer10;  // 2 ms

  // Menu bar.
  QMenu* archivo;
  QAction* ppeerr;
  QAction* conf;
  QAction* alog;
  QAction* nuevo;
  QAction* borralog;
  QAction* aaa;
  QAction* eadif;
  QAction* lda2;
  QMenu* lados;
  QAction* suych;
  QAction* ssub;
  QAction* parg;
  QAction* div2;
  QAction* iadif;
  QAction* ttt;
  QAction* cabro;
  QAction* anacal;
  QAction* div;
  QMenu* hbdd;
  QAction* badeda;
  QAction* badif;
  QAction* lll;
  QAction* salir;
  QMenu* ayuy;
  QAction* aywebo;
  QAction* ac;
  QAction* aaa888;
  QAction* acerca;

  // Shows the id of the last stored QSO (call after setting MainState().LastStoredId).
  void ShowLastStoredId();

 public slots:
  // Start-up and shutdown.
  void Form_Load();
  void Timer2_Timer();
  void Timer7_Timer();
  void Command9_Click() {}
  void salir_Click();
  // Paging and sorting.
  void anterior_Click();
  void menos_Click();
  void mas_Click();
  void ultima_Click();
  void Command8_Click();
  void Command11_Click();
  void ListView2_ColumnClick(int column);
  void ListView2_DblClick();
  // Menu.
  void ppeerr_Click();
  void conf_Click();
  void alog_Click();
  void nuevo_Click();
  void borralog_Click();
  void eadif_Click();
  void parg_Click();
  void iadif_Click();
  void cabro_Click();
  void anacal_Click();
  void badeda_Click();
  void badif_Click();
  void aywebo_Click();
  void ac_Click();
  void acerca_Click();
  void Image1_DblClick();
  // Hidden merge tool (Frame6).
  void Command17_Click();
  // Presence notice ("on" by Timer5, "off" at the end of the closing countdown).
  void Timer5_Timer();
  void Command10_Click();
  void Timer6_Timer();
  // "Subir y Chequear Confirmaciones" (hidden, disabled) and its pacing timer.
  void suych_Click();
  void Timer10_Timer();
  // Hidden database maintenance buttons.
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  // Hidden HamQTH login test.
  void Command12_Click();
  // The silent version check; nothing switches Timer4 on.
  void Timer4_Timer();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildEntryFrame(QWidget* client);
  void buildStationFrame(QWidget* client);
  void buildLogFrame(QWidget* client);
  void buildPageBar(QWidget* client);
  void buildWindowControls(QWidget* client);
  void buildMergeTool(QWidget* client);
  void buildTimers();
  void buildMenu();
  void connectHandlers();
  // Hooks of the QSO entry code (keyboard, fields, clock, satellite mode).
  void setupEntryHandlers();
  bool entryKeyPreview(QObject* watched, QEvent* event);
  bool actionUsable(const QAction* a) const;
  // Applies the page-button rule for a page, when there is more than one page.
  void setPageButtonsFor(int64_t page);
  // Clears the list, loads the page at LogPageFirstRow and puts the focus in the callsign box.
  void reloadPage();

  QWidget* client_ = nullptr;
  // Design layout of the controls, captured when the window is built; every resize scales from it.
  platform::LayoutArray layout_;
  // Sort state of the list (column counted from 0, order, sorted switch).
  int sortKey_ = 0;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  bool sorted_ = false;
  friend void LoadLogPage(const QString&, int64_t);

  // ==== QSO entry: fields, storing, clock, keyboard commands and satellite mode ====
  // (main_window_entry.cpp, main_window_clock.cpp, main_window_keys.cpp, main_window_satellite.cpp)
 public:
  // The operator's own entry: the boxes, or in satellite mode what they held before it.
  OwnEntry ownEntry() const;

 public slots:
  void Corresponsal_Change();
  void Corresponsal_LostFocus();
  void Fecha_LostFocus();
  void Hora_LostFocus();
  void RSE_LostFocus();
  void RSR_LostFocus();
  void Text1_Change();
  void Text1_LostFocus();
  void Label19_DblClick(int index);
  void Command2_Click();
  void Combo1_Click();
  void Combo2_Click();
  void mhz_Click();
  void Check3_Click();
  void Check4_Click();
  void Timer1_Timer();
  void Check1_Click();
  void Label11_Click();
  void Timer3_Timer();
  void Check2_Click();
  void Combo3_Click();
  void Command1_Click();
  void Command15_Click();
  void Timer9_Timer();
  void Command7_Click();
  void Command13_Click();
  void Command14_Click();

 public:
  // The window's key handler (key preview): runs before the focused control gets the key.
  void Form_KeyDown(QKeyEvent* event);

 private:
  std::array<QLineEdit*, 8> entryBoxes() const;
  bool entryFocusEvent(QObject* watched, QFocusEvent* event);
  void leaveField(int field);
  void leaveReport(QLineEdit* box);
  // Puts the focus back into a control after a refused entry.
  void refocus(QWidget* w);
  void focusCallsign();
  EntryValues readEntry() const;
  void showEntryProblem(const EntryProblem& problem);
  void enterKey();
  void fillDateTime(int correctionHours);
  bool selectUplinkMhz(const QString& mhzText);
  void showSatelliteUplink();
  void setupVoiceCaller();

  // The operator's own entry before satellite mode (MHz in SavedBandText, the band label in
  // SavedBandLabel); empty when it is not known. It is what the memory files keep meanwhile.
  QString SavedModeText, SavedBandText, SavedKhzText, SavedBandLabel;
  VoiceCaller* voiceCaller_ = nullptr;
  QLineEdit* enteredBox_ = nullptr;  // the entry box that took the focus last
  platform::KeyPressOnce keyPress_;  // the key preview acts once per press
  bool refocusing_ = false;          // a refused entry is putting the focus back
  int storingChecks_ = 0;            // counts the checks of the boxes made before storing
  // The checks of the boxes on leaving, made again before storing; false after a warning.
  bool checkBoxesBeforeStoring();
  bool fillingSatellites_ = false;   // the satellite list is being refilled
  // ==== end of QSO entry ====
};

// The main window. While its constructor runs (the load step) this is the window being built,
// so code run by the load step reaches it; afterwards the one instance of SingleForm<Form1>().
Form1& MainForm();
// The main window when one exists, else nullptr; never creates it (for other windows that only
// refresh it).
Form1* OpenMainForm();

// Fills the main list with the page of CurrentLogName that starts at firstRow (counted from 1).
// logName is not read; the page always belongs to CurrentLogName.
void LoadLogPage(const QString& logName, int64_t firstRow);

// Enables the menu "Archivo" unless flag is "0".
void SetFileMenuEnabled(const QString& flag);

// Ends the program at once (no further question). Tests install a hook instead.
void EndProgram();
void SetEndProgramHook(std::function<void()> hook);

// State files of the entry fields.
void SaveFrequencyMemory();
void SaveEntryMemoryFiles();
void SaveSatelliteMemory(const QString& name);
QString LoadSatelliteMemory();

}  // namespace main_window
