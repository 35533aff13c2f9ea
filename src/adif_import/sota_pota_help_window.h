#pragma once
// Help window of the SOTA/POTA import option.
#include <QDialog>

class QFrame;
class QLabel;

namespace adif_import {

// Window Form21: Which ADIF fields the SOTA/POTA import option reads.
class Form21 : public QDialog {
  Q_OBJECT
 public:
  explicit Form21(QWidget* parent = nullptr);
  QFrame* Frame1;
  QLabel* Label1;

  // The text of Label1, nine lines joined by CR LF.
  static QString HelpText();

 public slots:
  void Form_Activate();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;  // Form_KeyDown
};

}  // namespace adif_import
