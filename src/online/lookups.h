#pragma once
// Callsign lookups on the QRZ XML service and on LdA, shown in the result panel Form33.
#include <QString>
#include <functional>

namespace online {

// The callsign of the lookup under way.
QString& LookupCall();

// The main window's hidden diagnostic box.
void SetDiagnosticSink(std::function<void(const QString&)> sink);

inline int LookupTimeoutMs = 15000;

// Login, then the query with the login's key. Both start points go over HTTPS with the password
// escaped.
void QrzLookup(const QString& callsign);
// fromEditor: the QSO editor's button (fixed address, panel without copy buttons).
void LdaLookup(const QString& callsign, bool fromEditor);
// The hidden HamQTH login test: a fixed account's login, whose reply goes through the QRZ
// login handling (a key there starts a query for kHamQthTestCall).
inline const char* const kHamQthTestCall = "XY1ZZ";
void HamQthLoginTest();
// Drops the lookups under way (between tests).
void ResetLookups();

}  // namespace online
