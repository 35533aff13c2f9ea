#pragma once
// The QSO editor: shows one stored QSO for correction, saves or deletes it.
#include <QDialog>
#include <cstdint>

#include "dialogs/qso_editor_rules.h"
#include "dialogs/qso_row.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace dialogs {

// Window Form5: "Edición de QSO #": one stored QSO to correct, save or delete.
class Form5 : public QDialog {
  Q_OBJECT
 public:
  explicit Form5(QWidget* parent = nullptr);

  // Fills every control from the stored row, as the given opener does. Sets EditFormFilling.
  void FillFromRow(const QsoRow& row, EditorOpener opener);
  // Back to the design values (what a closed editor shows when it is opened next).
  void ResetToDesign();
  // Id of the QSO in the editor (the number of the caption).
  int64_t editId() const { return editId_; }

  QLineEdit* Text1;   // own callsign
  QLineEdit* Text2;   // other station
  QLineEdit* Text3;   // operator
  QLineEdit* Text4;   // date
  QLineEdit* Text5;   // time
  QLineEdit* Text6;   // report sent
  QLineEdit* Text7;   // report received
  QLineEdit* Text8;   // remarks
  QLineEdit* Text9;   // kHz
  QLineEdit* Text10;  // own grid
  QLineEdit* Text11;  // other grid
  QLineEdit* Text12;  // satellite
  QLineEdit* SOTA;
  QLineEdit* POTA;
  QLineEdit* MYSOTA;
  QLineEdit* IOTA;  // own POTA reference
  QComboBox* Combo2;  // mode
  QComboBox* mhz;
  QLabel* Label6;    // "Banda" title
  QLabel* Label11;   // band
  QLabel* Label5_1;  // "Satélite"
  QLabel* Label20;   // "P2P"
  QLabel* Label21;   // "S2S"
  QCheckBox* Check1;
  QGroupBox* Frame1;
  QLabel* subidoALda;
  QLabel* ConfALda;
  QPushButton* Command1;  // Guardar
  QPushButton* Command2;  // Eliminar
  QToolButton* Command4;  // QSL card
  QToolButton* Command13;  // lookup (QRZ XML)
  QToolButton* Command3;   // lookup (LdA)

 public slots:
  void Form_Activate();
  void mhz_Click();
  void Text4_LostFocus();
  void Text5_LostFocus();
  void Text9_LostFocus();
  void Check1_Click();
  void Command1_Click();
  void Command2_Click();
  void Command4_Click();
  void Command13_Click();
  void Command3_Click();

  // Esc and the close box: closes without saving; the next opening starts from the design values.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void buildLayout();
  void setBand(const QString& band);
  void applyEditBand();
  // Runs a failed-field report after the focus change that caused it has settled.
  void reportFieldError(QLineEdit* box, const QString& message, int icon);
  bool checkDateAndTime();
  EditorTexts boxTexts() const;
  void refreshCaller(int64_t id);

  int64_t editId_ = 0;
  // The row as stored and the boxes as the opener filled them: a field still showing what it was
  // filled with is written back as stored.
  QsoRow storedRow_;
  EditorTexts filled_;
  bool fieldCheckPending_ = false;
};

}  // namespace dialogs
