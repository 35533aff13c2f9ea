#pragma once
// The contest analysis window "Análisis": the contests with QSOs, and per mode group the QSOs,
// time, rate, duplicates and multipliers of the contest double-clicked.
#include <QDialog>
#include <array>

#include "contest_exchange/contest_analysis.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QTreeWidget;

namespace contest_exchange {

// Window Form13: "Análisis": per contest and mode group, QSOs, time, rate, duplicates, multipliers.
class Form13 : public QDialog {
  Q_OBJECT
 public:
  explicit Form13(QWidget* parent = nullptr);

  // Analyses one contest by its stored name and shows the figures.
  void analyse(const QString& contestName);
  AnalysisOptions options() const;

  QGroupBox* Frame1;
  QRadioButton* Option1;  // "Provincia/País Corresponsal"
  QRadioButton* Option2;  // "Serie Recibida"
  QCheckBox* Check1;      // "Valen Propios"
  QTreeWidget* ListView1;
  QProgressBar* ProgressBar1;
  QGroupBox* Frame2;
  QLabel* Label13;  // own callsign
  QLabel* Label19;  // QSOs left out of time and rate
  std::array<QLabel*, 3> Label1;  // group headings
  // Value labels per group: QSOs, Tiempo, Rate, Dupes, Mult's.
  QLabel *Label3, *Label4, *Label5, *Label11, *Label6;    // CW
  QLabel *Label10, *Label9, *Label8, *Label12, *Label7;   // PHONE
  QLabel *Label14, *Label18, *Label15, *Label16, *Label17;  // DIGI
  // Multiplier lists (shown) and station lists (kept out of view).
  QListWidget *List1, *List2, *List3, *List4, *List5, *List6;

 public slots:
  // Rebuilds the contest list; run each time the window is shown.
  void Form_Activate();
  void ListView1_DblClick();

 private:
  void clearResults();
};

}  // namespace contest_exchange
