/*
 * Downloads the published master list, keeps it as webomc.txt and overwrites master.txt only when
 * the date on its first line is later than that of the list in use. A failed step shows its
 * message and returns early with failed set. Otherwise master.txt is read back, whether it was
 * replaced or already up to date, and handed to the caller. The list in memory is not touched
 * here: the caller has to store the result.
 */
#include "contest/master_update.h"

#include <QFile>

#include "contest/master_check.h"
#include "main_window/reference_files.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "platform/web_browser.h"

namespace contest {
namespace {

void say(const QString& text) { platform::MsgBox(text, platform::vbExclamation); }

}  // namespace

QString MasterDateText(const QDateTime& d) {
  if (!d.isValid()) return QStringLiteral("00:00:00");
  const QString date = d.date().toString(QStringLiteral("dd/MM/yyyy"));
  return d.time() == QTime(0, 0) ? date : date + d.time().toString(QStringLiteral(" HH:mm:ss"));
}

QString MasterListUrl() { return QStringLiteral("http://www.tolvaran.com.ar/assets/dorudiz/master.txt"); }

MasterUpdateOutcome UpdateMasterList(const QDateTime& loadedDate) {
  MasterUpdateOutcome out;
  const auto body = platform::OpenURL(MasterListUrl());
  if (!body) {
    out.failed = true;
    say(QStringLiteral("No se pudo descargar la lista MasterCheck de la web.\r\n\r\nSu archivo Master check no cambió."));
    return out;
  }
  // Any line ending of the download counts once, so no empty entries appear between calls.
  QString text = platform::DecodeUtf8OrCp1252(*body);
  // The pairs go first. Replacing lone carriage returns first would turn "A\r\nB" into "A\n\nB",
  // with an empty entry between the calls.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  const QString webomc = platform::ProgramFile(QStringLiteral("webomc.txt"));
  QString error;
  if (!platform::WriteTextLines(webomc, lines, &error)) {
    out.failed = true;
    say(QStringLiteral("No se pudo escribir ") + webomc + QStringLiteral(":\r\n") + error);
    return out;
  }
  // An empty download leaves no lines; value(0) then gives an empty string and the run ends at the
  // missing date message.
  const QString first = lines.value(0);
  // The 11 characters after the "#" hold the day (and a blank): midnight of that day.
  const QDate webDay = first.startsWith(QLatin1Char('#')) ? main_window::DayFirstDate(first.mid(1, 11).trimmed()) : QDate();
  const QDateTime webDate(webDay, QTime(0, 0), Qt::UTC);
  // By now webomc.txt already holds the download; only master.txt is still as it was.
  if (!webDay.isValid()) {
    out.failed = true;
    say(QStringLiteral("La lista MasterCheck descargada no tiene fecha.\r\n\r\nSu archivo Master check no cambió."));
    return out;
  }
  const QString master = platform::ProgramFile(QStringLiteral("master.txt"));
  // The site's date is a midnight, so a loaded list of the same day gives zero or less and counts
  // as up to date. One day later gives 1440 minutes and replaces the file.
  if (MinutesBetweenListDates(loadedDate, webDate) <= 0) {
    say(QStringLiteral("Su archivo Master check con fecha ") + MasterDateText(loadedDate) + QStringLiteral(" está acualizado!"));
  } else {
    // Replaced in one step: a failure leaves the old list whole.
    QStringList fileLines = lines;
    QByteArray bytes;
    // The "#" line with the date is written too, ahead of the calls.
    for (const QString& l : fileLines) bytes += platform::EncodeCp1252(l) + "\r\n";
    if (!platform::WriteFileAtomically(master, bytes, &error)) {
      out.failed = true;
      say(QStringLiteral("No se pudo reemplazar ") + master + QStringLiteral(":\r\n") + error);
      return out;
    }
    out.replaced = true;
    say(QStringLiteral("Su archivo Master check con fecha ") + MasterDateText(loadedDate) +
        QStringLiteral(" estaba desacualizado!\r\n\r\nen la web tiene fecha: ") + MasterDateText(webDate) +
        QStringLiteral("\r\n\r\nYa está actualizado!"));
  }
  if (QFile::exists(master)) {
    // When the file cannot be read, reloaded stays false and calls stays empty, even if replaced
    // is true. Callers must test reloaded before using the list.
    if (const auto read = platform::ReadTextLines(master)) {
      const main_window::MasterList m = main_window::ParseMasterList(*read);
      out.calls = m.calls;
      out.date = m.date;
      out.reloaded = true;
    }
  }
  return out;
}

}  // namespace contest
