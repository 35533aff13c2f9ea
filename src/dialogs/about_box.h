#pragma once
// The about box "Acerca de ...": version, description, credits and a blinking note.
#include <QDialog>

class QLabel;
class QTimer;

namespace dialogs {

// Window Form10: "Acerca de ...": version, description, credits.
class Form10 : public QDialog {
  Q_OBJECT
 public:
  explicit Form10(QWidget* parent = nullptr);

  QLabel* Label1;  // version
  QLabel* Label2;  // description
  QLabel* Label3;  // credits
  QLabel* Label4;  // the blinking note
  QLabel* Image1;
  QTimer* Timer1;

  // The description's five lines.
  static QString DescriptionText();

 public slots:
  void Form_Load();
  void Timer1_Timer();

 protected:
  void hideEvent(QHideEvent* event) override;
};

// "Acerca de ...": shows the about box modal; every opening starts anew.
void ShowAboutBox();

}  // namespace dialogs
