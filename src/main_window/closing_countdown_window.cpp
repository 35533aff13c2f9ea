/*
 * Builds a window with a green message line above an empty progress bar; the constructor does all
 * the work, and moving the bar is left to the code that holds the window.
 */
#include "main_window/closing_countdown_window.h"

#include <QLabel>
#include <QProgressBar>

#include "platform/layout_scaling.h"

namespace main_window {
namespace {
// Positions and sizes in the constructor are in twips; each value is converted separately.
QRect tw(int left, int top, int width, int height) {
  using platform::TwipsToPixels;
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}
}  // namespace

Form18::Form18(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form18"));
  resize(tw(0, 0, 5775, 1305).size());
  // Both controls are children of the window, so Qt deletes them with it.
  Label1 = new QLabel(QStringLiteral("Aguarde, cerrando Tolvaran Dorudiz2 ..."), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(tw(120, 240, 5535, 375));
  Label1->setAutoFillBackground(true);
  Label1->setStyleSheet(QStringLiteral("color: white; background-color: green;"));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(tw(360, 720, 5175, 255));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
}

}  // namespace main_window
