/*
 * Keeps one changeable set of service addresses, plus an optional separate base for LdA lookups.
 */
#include "online/service_urls.h"

namespace online {
namespace {
// Filled by position, so the order must match the fields of ServiceUrls.
ServiceUrls Defaults() {
  return ServiceUrls{
      QStringLiteral("https://lda.tolvaran-dorudiz.net"),
      QStringLiteral("https://www.eqsl.cc"),
      QStringLiteral("https://xmldata.qrz.com"),
      QStringLiteral("https://www.tolvaran-dorudiz.net"),
      QStringLiteral("https://www.hamqth.com"),
  };
}
ServiceUrls g_urls = Defaults();
QString g_ldaWebBase;
}  // namespace

ServiceUrls& Services() { return g_urls; }
void ResetServices() {
  g_urls = Defaults();
  g_ldaWebBase.clear();
}

void SetLdaWebBase(const QString& base) { g_ldaWebBase = base.trimmed(); }
QString LdaWebBase() {
  // Trailing slashes are cut so a path can follow: "host//" gives "host".
  QString base = g_ldaWebBase.isEmpty() ? g_urls.lda : g_ldaWebBase;
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base;
}

}  // namespace online
