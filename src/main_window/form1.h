#pragma once
#include <QMainWindow>

namespace main_window {

// The main logging window.
class Form1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit Form1(QWidget* parent = nullptr);
};

}  // namespace main_window
