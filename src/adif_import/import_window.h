#pragma once
// The ADIF import window "Importar ADIF ...": "Abrir" reads and stages a file, "Cargar" loads it.
#include <QDialog>
#include <vector>

#include "adif_import/adif_reader.h"
#include "adif_import/staging.h"
#include "adif_import/work_pacer.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace adif_import {

// Window Form12: "Importar ADIF ...": open and stage a file, then load it.
class Form12 : public QDialog {
  Q_OBJECT
 public:
  explicit Form12(QWidget* parent = nullptr);

  // What the main window's "Importar ADIF" does before showing the window.
  void PrepareForShow();

  QLabel* Label1[9] = {};
  QLabel *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11;
  QListWidget* List1;  // distinct station callsigns of the file (hidden)
  QListWidget* List2;  // messages
  QProgressBar* ProgressBar1;
  QPushButton *Command1, *Command2, *Command3, *Command4, *Command6;
  QGroupBox* Frame2;
  QCheckBox *Check1, *Check2;

  // Module-level state of the import.
  AdifDocument AdifRecords;  // the file read, its records in file order
  bool ImportBusy = false;
  bool ImportCancelRequested = false;
  bool ReplaceDuplicates = false;
  // Counts behind Label6, Label9 and Label10.
  int QsoCount = 0;
  RunCounts LastRun;
  // The clock that paces the visits of the event loop during a parse or a load (steady when empty).
  WorkPacer::Clock WorkClock;

 public slots:
  void Command1_Click();  // "Abrir"
  void Command2_Click();  // the record parser
  void Command3_Click();  // "Cargar"
  void Command4_Click();
  void Command6_Click();  // "?"
  void Check1_Click();
  void Check2_Click();

 protected:
  void keyPressEvent(QKeyEvent* e) override;  // Form_KeyPress
  void closeEvent(QCloseEvent* e) override;   // Form_QueryUnload

 private:
  void emptyInfo();
  // Common end of the paths of "Abrir" that do not parse.
  void endWithoutParse();
  // Asks "Cancela el proceso?" when Esc was pressed; true when a run must stop.
  bool stopRequested();
  // Stages the records; false when the database failed (already reported).
  bool runParser();
  // The record parser; database failures are thrown.
  void parseRecords();

  // The window was closed with the close box during a run: the run stops, then the window closes.
  bool closeRequested_ = false;
};

// The main window's "Importar ADIF" (Ctrl+I): resets the window and shows it modal.
void iadif_Click();

}  // namespace adif_import
