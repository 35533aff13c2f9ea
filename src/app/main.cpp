#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "main_window/form1.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tolvaran"));
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
  // Qt's own buttons, dialogs and context menus in Spanish.
  const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  QTranslator qtbase;
  if (qtbase.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"), translations))
    QApplication::installTranslator(&qtbase);
  QTranslator qtExtra;
  if (qtExtra.load(QLocale(QLocale::Spanish), QStringLiteral("qt"), QStringLiteral("_"), translations))
    QApplication::installTranslator(&qtExtra);
  platform::InitProgramFolder(QApplication::applicationDirPath());
  main_window::Form1& w = platform::SingleForm<main_window::Form1>();
  w.show();
  const int rc = app.exec();
  platform::ResetAllForms();
  return rc;
}
