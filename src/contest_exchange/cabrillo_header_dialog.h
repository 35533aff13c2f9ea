#pragma once
// The Cabrillo header dialog "Encabezado ...": header fields, remembered operator details and the
// button that writes the whole Cabrillo file.
#include <QDialog>

#include "contest_exchange/cabrillo_lines.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace contest_exchange {

// Window Form9: "Encabezado ...": Cabrillo header fields and operator details; writes the file.
class Form9 : public QDialog {
  Q_OBJECT
 public:
  explicit Form9(QWidget* parent = nullptr);

  // Fills the log text, the contest box and the caption; then the activation step.
  void prepare(const QString& contestName, int qsoCount, const QStringList& qsoLines, const QString& ownCall);
  // The header as the boxes hold it now.
  CabrilloHeader header() const;

  QLineEdit* Text1;  // own callsign
  QLineEdit* Text2;  // name
  QLineEdit* Text3;  // contest
  QLineEdit* Text4;  // address 1
  QLineEdit* Text5;  // address 2
  QLineEdit* Text6;  // address 3
  QLineEdit* Text7;  // e-mail
  QPlainTextEdit* Text8;  // log text
  QLineEdit* Text9;  // operators
  QComboBox* Combo1;  // category
  QComboBox* Combo2;  // power
  QComboBox* Combo3;  // bands
  QComboBox* Combo4;  // mode
  QComboBox* Combo5;  // overlay
  QLabel* Label2_5;   // "Operadores"
  QPushButton* Command1;  // "Cabrillo"

 public slots:
  void Form_Activate();
  void Combo1_Click();
  void Command1_Click();

 private:
  QString ownCall_;
};

}  // namespace contest_exchange
