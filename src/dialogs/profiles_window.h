#pragma once
// The profiles window "Perfiles": three profile names kept in Perfiles.cfg.
#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dialogs {

// Window Form16: "Perfiles": three profile names in `Perfiles.cfg`.
class Form16 : public QDialog {
  Q_OBJECT
 public:
  explicit Form16(QWidget* parent = nullptr);

  std::array<QLabel*, 3> Label1;
  std::array<QLineEdit*, 3> Perfil1;
  QPushButton* Crear1;
  QPushButton* Crear2;
  QPushButton* Crear3;
  QPushButton* Cargar1;
  QPushButton* Cargar2;
  QPushButton* Cargar3;
  QComboBox* Combo1;

 public slots:
  // Reads the file into the boxes and sets the buttons.
  void Form_Activate();
  // Every "Crear": writes the three names.
  void Crear_Click();

 protected:
  void showEvent(QShowEvent* event) override;
};

// The (hidden) "Perfiles" menu item: shows the window modal.
void ShowProfilesWindow();

}  // namespace dialogs
