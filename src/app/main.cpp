#include <QApplication>
#include <QLocale>

#include "keyer/contest_window_link.h"
#include "keyer/state.h"
#include "main_window/form1.h"
#include "main_window/state.h"
#include "main_window/translations.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // However the program ends, no transmitter stays keyed; a crash is covered by the ports
  // themselves, which drop their lines when the system closes them.
  struct TransmittersOff {
    ~TransmittersOff() { keyer::ReleaseTransmitters(); }
  } transmittersOff;
  QApplication::setApplicationName(QStringLiteral("tolvaran"));
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
  main_window::InstallSpanishTranslations(app);
  platform::InitProgramFolder(QApplication::applicationDirPath());
  keyer::InstallContestKeyer();
  main_window::Form1& w = platform::SingleForm<main_window::Form1>();
  // The load step may already have ended the program (a database it cannot open).
  if (main_window::MainState().Ending) {
    platform::ResetAllForms();
    return 1;
  }
  w.show();
  int rc = 1;
  try {
    rc = app.exec();
  } catch (...) {
    keyer::ReleaseTransmitters();  // an escaping exception does not unwind to the guard above
    throw;
  }
  platform::ResetAllForms();
  return rc;
}
