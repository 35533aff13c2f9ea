/*
 * Downloads the published version line, compares it with the program's own and tells the user.
 * VersionCheck runs straight through: fetch, decode, parse, reject an error page, save the raw
 * answer, compare, show. Each failing step returns early, and the silent flag decides whether it
 * is reported first. ParseVersion and UpdateDue do the comparing and touch no shared state.
 */
#include "online/version_check.h"

#include <tuple>

#include "online/replies.h"
#include "online/service_urls.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/shell.h"
#include "platform/text_file.h"
#include "platform/web_browser.h"

namespace online {
namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The number at the start of a text, blanks ignored; 0 when there is none.
int LeadingNumber(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (c == QLatin1Char(' ')) continue;
    // Nine digits at most, so the value (up to 999999999) fits an int and toInt() cannot overflow.
    if (!c.isDigit() || digits.size() >= 9) break;
    digits += c;
  }
  return digits.toInt();
}
}  // namespace

std::optional<VersionNumber> ParseVersion(const QString& text) {
  const qsizetype p1 = text.indexOf(QLatin1Char('.'));
  if (p1 < 0) return std::nullopt;
  // The second dot must lie within these ten characters, and the patch gets what is left of them:
  // "1.2.123456789" keeps "2.12345678", so its patch reads 12345678.
  const QString rest = text.mid(p1 + 1, 10);
  const qsizetype p2 = rest.indexOf(QLatin1Char('.'));
  if (p2 < 0) return std::nullopt;
  return VersionNumber{LeadingNumber(text.left(p1)), LeadingNumber(rest.left(p2)), LeadingNumber(rest.mid(p2 + 1, 10))};
}

bool UpdateDue(const VersionNumber& own, const VersionNumber& web) {
  // Compares numbers, not text: 1.9.9 against 1.10.0 is due because 9 < 10. Equal versions are not
  // due.
  return std::tie(own.major, own.minor, own.patch) < std::tie(web.major, web.minor, web.patch);
}

void VersionCheck(const QString& programVersion, bool silent) {
  const QString url = Services().maker + QStringLiteral("/assets/dorudiz/version.dat");
  const auto page = platform::FetchPage(url);
  if (!page) {
    if (!silent) platform::MsgBox(QStringLiteral("No parace haber conexión con internet!"), platform::vbCritical);
    return;
  }
  const QByteArray& body = page->body;
  const QStringList lines = platform::SplitLines(platform::DecodeUtf8OrCp1252(body));
  const QString webLine = lines.isEmpty() ? QString() : lines.first();
  // Parsed before the status is judged, since whether a version was found is part of telling an
  // error page from an answer.
  const auto web = ParseVersion(webLine);
  // The site's own error page is no version file: it is not kept in place of the last one.
  if (IsServerErrorPage(page->status, web.has_value())) {
    if (!silent) platform::MsgBox(ServerErrorText(QStringLiteral("La Web"), page->status), platform::vbCritical);
    return;
  }
  QString error;
  // The file keeps the last answer of the site, as received.
  const QString webo = platform::ProgramFile(QStringLiteral("webo.txt"));
  if (!platform::WriteFileAtomically(webo, body + "\r\n", &error) && !silent) {
    // The silent check ignores the failure and compares what it downloaded.
    platform::MsgBox(QStringLiteral("No se pudo guardar ") + webo + QStringLiteral(": ") + error, platform::vbCritical);
    return;
  }
  const auto own = ParseVersion(programVersion);
  // Both sides are needed for the comparison, so an unreadable own version ends the check here
  // too.
  if (!web || !own) {
    if (!silent)
      platform::MsgBox(QStringLiteral("No se puede leer la versión en la Web: ") + Shown(webLine, kShownValueChars),
                       platform::vbCritical);
    return;
  }
  const bool due = UpdateDue(*own, *web);
  // A silent check with an update due goes on to the same message as the manual one.
  if (silent && !due) return;
  platform::MsgBox(QStringLiteral("Su versión: ") + programVersion + kCrLf + QStringLiteral("en la Web: ") +
                       Shown(webLine, kShownValueChars) + kCrLf + kCrLf +
                       (due ? QStringLiteral("debe actualizar!") : QStringLiteral("está actualizado")),
                   platform::vbExclamation);
}

void OpenHelpPage() { platform::ShellOpen(Services().maker + QStringLiteral("/ayuda")); }
void OpenHomePage() { platform::ShellOpen(Services().maker + QStringLiteral("/")); }

}  // namespace online
