#pragma once
// The lookup result panel: the station's record, and buttons that copy its name, e-mail or grid
// into the main window's entry boxes.
#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace online {

// Where the copy buttons write (the main window's remarks and grid boxes).
struct PanelLinks {
  std::function<void(const QString&)> setRemarks;
  std::function<void(const QString&)> setGrid;
};
PanelLinks& PanelCallbacks();

// Window Form33: the result of a QRZ or LdA lookup, with buttons that copy name, e-mail or grid into the entry.
class Form33 : public QDialog {
  Q_OBJECT
 public:
  explicit Form33(QWidget* parent = nullptr);

  QPlainTextEdit* Text1;
  QGroupBox* Frame1;  // "Agregar a Obs."
  QPushButton* Command1;  // "Nombre"
  QPushButton* Command2;  // "eMail"
  QGroupBox* Frame2;  // "Agregar"
  QPushButton* Command4;  // "Grilla"
  QLabel* Label1;  // name copy value
  QLabel* Label2;  // e-mail copy value
  QLabel* Label3;  // grid copy value

  // The outer width in twips: 8000 shows the copy buttons, narrower widths only the text.
  void setWidthTwips(int twips);
  // Shows the panel modal without a nested event loop; a panel already shown just takes the new text.
  void showResult();

 public slots:
  void Command1_Click();
  void Command2_Click();
  void Command4_Click();

 protected:
  void keyPressEvent(QKeyEvent* e) override;  // Esc hides and keeps the state
  void closeEvent(QCloseEvent* e) override;   // the close box discards the panel
};

}  // namespace online
