#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "main_window/form1.h"
#include "platform/program_folder.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tolvaran"));
  // Standard buttons and dialogs in Spanish.
  QTranslator qtbase;
  if (qtbase.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtbase);
  platform::InitProgramFolder(QApplication::applicationDirPath());
  main_window::Form1 w;
  w.show();
  return app.exec();
}
