/*
 * Gives a bare QMainWindow its object name and its title.
 */
#include "main_window/form1.h"

namespace main_window {

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Tolvaran Dorudiz V2.1.28"));
}

}  // namespace main_window
