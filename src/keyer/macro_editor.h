#pragma once
// The CW macro editor "Macros CW": the seven contest macros and the legend of their variables.
#include <QDialog>
#include <array>

#include "keyer/macros.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;

namespace keyer {

// Window Form20: "Macros CW": the seven F1–F7 macros and the legend of their variables.
class Form20 : public QDialog {
  Q_OBJECT
 public:
  explicit Form20(QWidget* parent = nullptr);

  QGroupBox* Frame1;  // "Macros"
  QGroupBox* Frame2;  // "Variables"
  std::array<QLabel*, kMacroCount> Label1;     // "F1".."F7"
  std::array<QLineEdit*, kMacroCount> Text1;   // macros 1..7
  std::array<QLabel*, 8> Label2;               // legend, left
  std::array<QLabel*, 8> Label3;               // legend, right
  QPushButton* Command1;  // "Aceptar"
  QPushButton* Command2;  // "Cancelar"
  QPushButton* Command3;  // "Botón de Pánico (marcros default)"

 public slots:
  // Fills the legend, reloads the macros from the file and shows them.
  void Form_Activate();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  MacroTexts boxes() const;
  void showMacros(const MacroTexts& macros);
  bool save(const MacroTexts& macros);
};

// "Editar Macros" of the contest window: shows the editor modal over `parent`.
void ShowMacroEditor(QWidget* parent = nullptr);

}  // namespace keyer
