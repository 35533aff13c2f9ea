#include "main_window/database_progress.h"

#include <QCoreApplication>
#include <algorithm>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>
#include <QWindow>

#include "main_window/main_window.h"
#include "store/schema.h"

namespace main_window {
namespace {

struct Shown {
  QRect labelGeometry;
  int barMaximum = 0;
};

Shown& shown() {
  static Shown s;
  return s;
}

void begin() {
  Form1& f = MainForm();
  Shown& s = shown();
  s.labelGeometry = f.Label9->geometry();
  s.barMaximum = f.ProgressBar1->maximum();
  // The text is longer than the loader's: the label grows to the left, ending where it did.
  QRect wide = s.labelGeometry;
  wide.setLeft(std::max(0, wide.right() - 2 * wide.width()));
  f.Label9->setGeometry(wide);
  f.Label9->setText(QStringLiteral("Actualizando la base de datos…"));
  f.Label9->show();
  f.ProgressBar1->setRange(0, 100);
  f.ProgressBar1->setValue(0);
  f.ProgressBar1->show();
  f.ListView2->hide();
  f.show();
  // Until the window is on the screen; no timer and no key runs meanwhile.
  QElapsedTimer waited;
  waited.start();
  while ((!f.windowHandle() || !f.windowHandle()->isExposed()) && waited.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers, 50);
  f.repaint();
}

// Called also from inside a long statement: it only repaints.
void step(int percent) {
  Form1& f = MainForm();
  if (f.ProgressBar1->value() == percent) return;
  f.ProgressBar1->setValue(percent);
  f.ProgressBar1->repaint();
}

void end() {
  Form1& f = MainForm();
  const Shown& s = shown();
  f.Label9->hide();
  f.Label9->setGeometry(s.labelGeometry);
  f.ProgressBar1->hide();
  f.ProgressBar1->setRange(0, s.barMaximum);
  f.ListView2->show();
}

}  // namespace

void InstallDatabaseProgress() { store::SetStartupProgress({begin, step, end}); }

}  // namespace main_window
