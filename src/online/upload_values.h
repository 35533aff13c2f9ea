#pragma once
// The values and addresses of the upload requests, from one row of the search result.
#include <QString>

namespace online {

// The columns of a result row that the uploads send.
struct UploadRow {
  QString estacion, banda, frec, modo, rse, fecha, hora, micall, obs, satelite;
};

// Band from the whole megahertz at the start of the frequency text; "" when no band matches.
QString BandFromFrequency(const QString& frec);
// The date as "dd/mm/yyyy"; a text that is not a day-first date goes unchanged.
QString UploadDate(const QString& fecha);
// "hhmm" from the last five characters of the time.
QString UploadTime(const QString& hora);

struct LdaValues {
  QString band, mode;
};
// Band and mode as LdA takes them (satellite prefix, the voice-over-IP modes). A frequency
// outside the band table falls back to the row's own band.
LdaValues LdaBandAndMode(const UploadRow& row);

// The QSO of an LdA request, as the service takes it.
struct LdaQsoValues {
  QString micall, sucall, banda, modo, fecha, hora, rst;
};
// The LdA page's address with the account and the QSO in the service's order (user, pass, micall,
// sucall, banda, modo, fecha, hora, rst); every value escaped, the password as the table escapes it.
QString LdaQsoAddress(const QString& page, const QString& user, const QString& password, const LdaQsoValues& qso);

QString LdaUploadUrl(const QString& user, const QString& password, const UploadRow& row, bool commentAsQslmsg);

// One eQSL record: its fields, then "<EOR>" and "<EOF>".
QString EqslRecord(const UploadRow& row, bool commentAsQslmsg);
QString EqslHeader(const QString& programVersion);
QString EqslUploadUrl(const QString& header, const QString& record, const QString& user, const QString& password);

}  // namespace online
