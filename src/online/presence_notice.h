#pragma once
// The presence notice to the maker's site: the own callsign, the program and its version, "on" or
// "off". Nothing reads its reply.
#include <QString>

namespace online {

QString PresenceNoticeUrl(const QString& callsign, const QString& programVersion, bool on);
// The site's root, where the closing countdown starts.
QString MakerRootUrl();

}  // namespace online
