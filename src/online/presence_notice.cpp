/*
 * Builds two addresses on the maker's site, the on/off presence notice and the site root, and
 * sends nothing itself; callsign, program name and version are escaped because they become query
 * values.
 */
#include "online/presence_notice.h"

#include "online/service_urls.h"
#include "online/url_escape.h"

namespace online {

QString PresenceNoticeUrl(const QString& callsign, const QString& programVersion, bool on) {
  return Services().maker + QStringLiteral("/tolvaran.php?qrz=") + EncodeQueryValue(callsign) +
         QStringLiteral("&prog=") + EncodeQueryValue(QStringLiteral("Tolvaran Dorudiz 2")) + QStringLiteral("&ver=") +
         EncodeQueryValue(programVersion) + QStringLiteral("&comando=") +
         (on ? QStringLiteral("on") : QStringLiteral("off"));
}

QString MakerRootUrl() { return Services().maker + QStringLiteral("/"); }

}  // namespace online
