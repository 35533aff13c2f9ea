#pragma once
// The contest QSO editor "Edición de Registro #id": rewrites or deletes one contest QSO.
#include <QDialog>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace contest {

// Window Form7: "Edición de Registro #": one contest QSO to rewrite or delete.
class Form7 : public QDialog {
  Q_OBJECT
 public:
  explicit Form7(QWidget* parent = nullptr);

  QLineEdit* Text1;  // own call
  QLineEdit* Text2;  // other station
  QLineEdit* Text3;  // kHz
  QLineEdit* Text4;  // date yyyymmdd
  QLineEdit* Text5;  // time hhmm
  QLineEdit* Text6;  // serial sent
  QLineEdit* Text7;  // serial received
  QComboBox* Combo1;  // band
  QComboBox* Combo2;  // mode
  QLabel* Label3;     // contest name
  QLabel* Label10;    // serial type
  QLabel* Label11;    // hidden: position in the contest list
  QPushButton* Command1;  // Guardar
  QPushButton* Command2;  // Eliminar

  int64_t RecordId = 0;
  QString StoredFrequency;  // as the row held it: saved back untouched without a check

 public slots:
  void Command1_Click();
  void Command2_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool checkBox(QLineEdit* box);
  // The box whose check on leaving still waits for the event loop; a button's own work replaces it.
  QLineEdit* pendingCheck_ = nullptr;
  void reloadContestList();
  void focusCallsignBox();
};

// Opens the editor modal on the Tabla2 row `id` (position: its row in the contest list, 1 = top;
// 0 when not opened from the list). Does nothing more than a message when the row is gone.
void OpenContestQsoEditor(int64_t id, int position, bool fromList);
Form7& ContestQsoEditor();

}  // namespace contest
