/*
 * Turns a reply page into one line of member text by cutting it at two markers, after markup has
 * been removed where there is any.
 */
#include "awards/member_line.h"

#include "online/html_text.h"

namespace awards {

QString LdaMemberLine(const QString& reply) {
  const QString nomo = QStringLiteral("nomo:");
  const QString ultimar = QStringLiteral("ultimar:");
  const qsizetype p = reply.indexOf(nomo);
  if (p < 0) return reply.trimmed();
  const QString rest = reply.mid(p + nomo.size(), 2000);
  const qsizetype q = rest.indexOf(ultimar);
  if (q < 0) return reply.trimmed();
  // A marker at the very start has no character before it to drop.
  const QString first = reply.left(std::max<qsizetype>(0, p - 1));
  // For "Ana,nomo:12,ultimar:9", p is 4 and q is 3, so the parts are "Ana", "12" and "9" and the
  // result is "Ana 12>9".
  const QString second = rest.left(std::max<qsizetype>(0, q - 1));
  const QString third = rest.mid(q + ultimar.size());
  return first + QLatin1Char(' ') + second + QLatin1Char('>') + third;
}

QString ReplyBodyText(const QString& page) {
  if (!page.contains(QLatin1Char('<'))) return page;
  return online::HtmlToVisibleText(page);
}

}  // namespace awards
