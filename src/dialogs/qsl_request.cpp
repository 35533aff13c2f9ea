/*
 * Hands a QSO to the Cardos program so that it draws a QSL card, then offers to open the image.
 * RequestQslCard runs the steps in order: it looks for the executable, searches the design files
 * for the own callsign, starts the program with the fields packed into one argument, and asks
 * about viewing the result. A step that fails shows a message and ends the request.
 */
#include "dialogs/qsl_request.h"

#include <QDir>
#include <QFileInfo>

#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/text_file.h"

namespace dialogs {
namespace {
// An empty text means that no override is set and the home folder's default applies.
QString& folderOverride() {
  static QString f;
  return f;
}
}  // namespace

QString QslProgramFolder() {
  if (!folderOverride().isEmpty()) return folderOverride();
  return QDir::homePath() + QStringLiteral("/Cardos");
}

void SetQslProgramFolder(const QString& folder) { folderOverride() = folder; }

QString QslRequestLine(const QslRequestFields& f) {
  return QStringLiteral(" Cardo$de=") + f.ownCall + QStringLiteral("$para=") + f.otherCall +
         QStringLiteral("$fecha=") + f.date + QStringLiteral("$hora=") + f.time +
         QStringLiteral("$modo=") + f.mode + QStringLiteral("$banda=") + f.band +
         QStringLiteral("$reporte=") + f.reportSent + QStringLiteral("$sat=") + f.satellite +
         QStringLiteral("$nota=") + f.remarks;
}

// The slash is replaced because it would act as a folder separator in the path. For example,
// "XX1YY/P" on "05/07/2024" gives "XX1YY_P_05072024.jpg".
QString QslImageName(const QString& otherCall, const QString& date) {
  QString call = otherCall;
  call.replace(u'/', u'_');
  QString digits = date;
  digits.remove(u'/');
  return call + QLatin1Char('_') + digits + QStringLiteral(".jpg");
}

// The comparison is exact: for "XX1YY" the line "SuCall=XX1YY" matches, while "SuCall=xx1yy" or
// one with a trailing blank does not.
bool QslDesignLineMatches(const QString& line, const QString& ownCall) {
  if (!line.contains(QLatin1String("SuCall="))) return false;
  QString rest = line;
  rest.remove(QStringLiteral("SuCall="));
  return rest == ownCall;
}

bool HasQslDesign(const QString& designsFolder, const QString& ownCall) {
  const QDir dir(designsFolder);
  const QStringList files = dir.entryList({QStringLiteral("*.qsl")}, QDir::Files, QDir::Name);
  for (const QString& name : files) {
    const auto lines = platform::ReadTextLines(dir.filePath(name));
    // An unreadable design is skipped so that the remaining files still get their chance.
    if (!lines) continue;
    for (const QString& line : *lines)
      if (QslDesignLineMatches(line, ownCall)) return true;
  }
  return false;
}

void RequestQslCard(const QslRequestFields& f) {
  const QString folder = QslProgramFolder();
  const QString program = folder + QStringLiteral("/Cardos.exe");
  if (!QFileInfo(program).isFile()) {
    platform::MsgBox(QStringLiteral("No se encuentra programa Cardos"), platform::vbExclamation);
    return;
  }
  if (!HasQslDesign(folder + QStringLiteral("/MisQSLs"), f.ownCall)) {
    platform::MsgBox(QStringLiteral("El programa Cardos no tiene Diseño de QSL para ") + f.ownCall,
                     platform::vbExclamation);
    return;
  }
  // The request travels as one argument; the blank that separates it from the program name on a
  // command line is not part of it.
  const QString request = QslRequestLine(f).mid(1);
  // The program and its argument are passed separately, so blanks inside the remarks do not split
  // the request.
  if (!platform::StartProcess(program, {request}, folder)) {
    platform::MsgBox(QStringLiteral("No se pudo iniciar el programa Cardos"), platform::vbExclamation);
    return;
  }
  const QString images = folder + QStringLiteral("/Salida/");
  QString digits = f.date;
  digits.remove(u'/');
  const int answer = platform::MsgBox(QStringLiteral("QSL ") + f.otherCall + QLatin1Char('_') + digits +
                                          QStringLiteral(".jpg guardada en ") + images +
                                          QStringLiteral("\r\n\r\nDesea verla?"),
                                      platform::vbYesNo | platform::vbQuestion);
  if (answer == platform::vbYes) platform::ShellOpen(images + QslImageName(f.otherCall, f.date));
}

}  // namespace dialogs
