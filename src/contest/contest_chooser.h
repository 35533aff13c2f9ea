#pragma once
// The contest chooser "Logs de Concursos ...": lists, creates, opens and deletes contests.
#include <QDialog>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace contest {

// Window Form8: "Logs de Concursos ...": list, create, open, delete contests.
class Form8 : public QDialog {
  Q_OBJECT
 public:
  explicit Form8(QWidget* parent = nullptr);

  QGroupBox* Frame1;  // Existentes ...
  QTreeWidget* ListView1;
  QGroupBox* Frame3;  // Crear uno nuevo ...
  QLabel* Label1;
  QLineEdit* Text1;
  QGroupBox* Frame2;  // Tipo de Serie
  QRadioButton* Option1;
  QRadioButton* Option2;
  QPushButton* Command1;
  QMenu* mnuMenu;
  QAction* mnuBorrar;

  // Rebuilds the list from the store.
  void FillContestChooser();
  // The focus for the first key: the list of contests, or the name box when there is none.
  void focusFirstField();

 public slots:
  void Command1_Click();
  void ListView1_DblClick();
  void mnuBorrar_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString menuContest_;  // the contest the pop-up menu names, as stored
};

Form8& ContestChooser();

// "Concursos": brings the schema up to date, prepares the contest window and shows the chooser.
void OpenContestMode();

}  // namespace contest
