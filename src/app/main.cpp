#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>

#include "keyer/contest_window_link.h"
#include "keyer/state.h"
#include "main_window/main_window.h"
#include "main_window/program_run.h"
#include "main_window/state.h"
#include "main_window/translations.h"
#include "platform/exit_signals.h"
#include "platform/form_registry.h"
#include "platform/media_backend.h"
#include "platform/program_folder.h"
#include "store/database.h"

namespace {

// For measuring start-up from outside: with TOLVARAN_EXIT_AFTER_PAGE_ONE set, the program ends as
// soon as the list has been painted with page 1 of the log book in use.
class ExitAfterPageOne : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && main_window::MainState().LogLoaded)
      QTimer::singleShot(0, [] {
        std::fflush(nullptr);
        std::_Exit(0);
      });
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Logout, shutdown, kill or Ctrl+C are the program's own from its first moment: a signal during
  // the start ends it through its normal exit once its loop runs, not by the default action.
  platform::CatchEndSignals();
  // Before anything of the media library runs: its default backend may crash on this desktop.
  platform::ChooseMediaBackend();
  QApplication app(argc, argv);
  // However the program ends, no transmitter stays keyed; a crash is covered by the ports
  // themselves, which drop their lines when the system closes them.
  struct TransmittersOff {
    ~TransmittersOff() { keyer::ReleaseTransmitters(); }
  } transmittersOff;
  // Logout, shutdown, kill or Ctrl+C: the lines drop and the ports close before the program ends;
  // a start still under way goes no further (its deferred part does not run).
  platform::EndOnSignals([] {
    main_window::MainState().Ending = true;
    keyer::ReleaseTransmitters();
  });
  QApplication::setApplicationName(QStringLiteral("tolvaran"));
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
  main_window::InstallSpanishTranslations(app);
  platform::InitProgramFolder(QApplication::applicationDirPath());
  keyer::InstallContestKeyer();
  main_window::Form1& w = platform::SingleForm<main_window::Form1>();
  // A signal taken during the load step (a box of it open, or not): the window is not shown, the
  // database closes whole.
  if (const int sig = platform::EndSignal()) {
    platform::ResetAllForms();
    store::CloseDb();
    return 128 + sig;
  }
  // The load step may already have ended the program (a database it cannot open).
  if (main_window::MainState().Ending) {
    platform::ResetAllForms();
    return 1;
  }
  if (qEnvironmentVariableIsSet("TOLVARAN_EXIT_AFTER_PAGE_ONE"))
    w.ListView2->viewport()->installEventFilter(new ExitAfterPageOne(&app));
  w.show();
  try {
    const int result = main_window::RunUntilTheEnd();
    // Closed while the program's objects still stand: the log is left stamped with its counts.
    store::CloseDb();
    return result;
  } catch (...) {
    keyer::ReleaseTransmitters();  // an escaping exception does not unwind to the guard above
    throw;
  }
}
