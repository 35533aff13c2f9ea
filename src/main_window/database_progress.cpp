#include "main_window/database_progress.h"

#include <QCoreApplication>
#include <algorithm>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>
#include <QTimer>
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

// While starting, the question about a file held by another program stands over the main window,
// and the deferred start (settings, first page) waits for its answer.
bool askWhenBusy(const QString& path) {
  Form1* f = OpenMainForm();
  if (!f || !f->Timer2->isActive()) return store::AskToRetryWhenBusy(path);
  const int left = f->Timer2->remainingTime();
  f->Timer2->stop();
  f->show();
  const bool retry = store::AskToRetryWhenBusy(path);
  f->Timer2->start(std::max(0, left));
  return retry;
}

}  // namespace

void InstallDatabaseProgress() {
  store::SetStartupProgress({begin, step, end});
  store::SetBusyQuestion(askWhenBusy);
}

void RemoveDatabaseProgress() {
  store::SetStartupProgress({});
  store::SetBusyQuestion(nullptr);
}

}  // namespace main_window
