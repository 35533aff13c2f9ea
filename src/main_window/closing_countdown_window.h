#pragma once
// The closing window: the countdown's text and step bar. Nothing shows it.
#include <QDialog>

class QLabel;
class QProgressBar;

namespace main_window {

// Window Form18: The closing countdown of the presence notice: 25 steps of 200 ms (nothing shows it).
class Form18 : public QDialog {
  Q_OBJECT
 public:
  explicit Form18(QWidget* parent = nullptr);
  QLabel* Label1;
  QProgressBar* ProgressBar1;
};

}  // namespace main_window
