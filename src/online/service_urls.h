#pragma once
// Base addresses (scheme and host) of the web services the program talks to. One place, so tests
// can point every service at a loopback server. Anything carrying a password goes over HTTPS.
#include <QString>

namespace online {

struct ServiceUrls {
  QString lda;    // online log LdA: uploads, account test, lookups
  QString eqsl;   // eQSL ADIF import page
  QString qrz;    // QRZ XML service
  QString maker;  // the program's own site: version file, help and home pages
  QString hamqth; // HamQTH XML service (the hidden login test)
};

ServiceUrls& Services();
// Puts the built-in addresses back (between tests).
void ResetServices();

// The LdA lookup's base address: the "LDAQ_web=" setting, the LdA service when it is empty.
void SetLdaWebBase(const QString& base);
QString LdaWebBase();

}  // namespace online
