#include "contest/master_check.h"

#include <QDateTime>

#include "contest/master_update.h"
#include "main_window/reference_files.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "platform/web_browser.h"

namespace contest {

QByteArray MasterCheckFileBytes(const QByteArray& download) {
  QByteArray bytes = download;
  bytes.replace("\n", "\n\r");
  return bytes + "\r\n";
}

namespace {

// Whole minutes since the epoch, rounded down (also before it).
qint64 minuteOf(const QDateTime& t) {
  const qint64 s = QDateTime(t.date(), t.time(), Qt::UTC).toSecsSinceEpoch();
  return s >= 0 ? s / 60 : -((-s + 59) / 60);
}

}  // namespace

qint64 MinutesBetweenListDates(const QDateTime& loadedDate, const QDateTime& webDate) {
  // No list in use counts from the zero date, so any list on the site is newer.
  const QDateTime from = loadedDate.isValid() ? loadedDate : QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  return minuteOf(webDate) - minuteOf(from);
}

bool MasterListUpdateWanted(const QDateTime& loadedDate) {
  const auto body = platform::OpenURL(MasterListUrl());
  if (!body) return false;
  const QString webomc = platform::ProgramFile(QStringLiteral("webomc.txt"));
  if (!platform::WriteFileAtomically(webomc, MasterCheckFileBytes(*body))) return false;
  // The first line of the file as written, up to its first carriage return.
  const auto written = platform::ReadFileBytes(webomc);
  if (!written) return false;
  const qsizetype cr = written->indexOf('\r');
  const QString first = platform::DecodeUtf8OrCp1252(cr < 0 ? *written : written->left(cr));
  // The 11 characters after the "#" hold the date.
  const QDate webDate = main_window::DayFirstDate(first.mid(1, 11));
  if (!webDate.isValid()) return false;
  if (MinutesBetweenListDates(loadedDate, QDateTime(webDate, QTime(0, 0), Qt::UTC)) <= 0) return false;
  const int answer = platform::MsgBox(QStringLiteral("Su archivo Master check con fecha ") + MasterDateText(loadedDate) +
                                          QStringLiteral(" debe actualizarse\r\nLo hace ahora?"),
                                      platform::vbYesNo | platform::vbQuestion);
  return answer == platform::vbYes;
}

}  // namespace contest
