#pragma once
// The satellite list editor "Editar Satélites ...": lists satelites.txt, adds a satellite, and
// changes or deletes the entry the user double-clicks.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace dialogs {

// Window Form11: "Editar Satélites ...": `satelites.txt`, add, change, delete.
class Form11 : public QDialog {
  Q_OBJECT
 public:
  explicit Form11(QWidget* parent = nullptr);

  // The list's entries, first to last.
  QStringList entries() const;
  // True once the load step ran (until the close box unloads the window).
  bool loaded() const { return loaded_; }

  QGroupBox* Frame2;  // "Editar"
  QListWidget* List1;
  QLabel* Label2;     // position of the entry being edited (hidden)
  QGroupBox* Frame1;  // "Agregar"
  QLineEdit* Text1;
  QComboBox* Combo1;
  QLineEdit* Frec_new;
  QComboBox* Combo2;
  QComboBox* Combo3;
  QLineEdit* Text4;
  QPushButton* Command1;
  QGroupBox* Frame3;  // "Editando ..."
  QLineEdit* Text2;
  QComboBox* Combo8;
  QLineEdit* Text5;
  QComboBox* Combo7;
  QComboBox* Combo6;
  QLineEdit* Text3;
  QPushButton* Command2;  // Aceptar
  QPushButton* Command3;  // Cancelar
  QPushButton* Command4;  // Eliminar

 public slots:
  void Form_Load();
  void List1_DblClick();
  void Combo1_Click();
  void Combo8_Change();
  void Frec_new_LostFocus();
  void Text5_LostFocus();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildList();
  void showEditPanel(bool visible);
  // Row of the entry being edited; -1 when it is no longer in the list.
  int editedRow() const;
  // Rewrites the file from the list; false (after a message) when it cannot be written.
  bool writeListToFile();
  void checkFrequency(QLineEdit* box, QComboBox* band);

  bool loaded_ = false;
  QLineEdit* pendingCheck_ = nullptr;  // a frequency box whose check is about to report
  QString editedText_;  // the entry as it was double-clicked
};

// The main window's satellite "Editar": refreshes the main window's list, then shows the editor modal.
void ShowSatelliteEditor();

}  // namespace dialogs
