/*
 * Turns one result row into the address of an upload request. Band, date and time are normalised
 * by shared helpers; LdaUploadUrl then sends each value as its own query parameter, while
 * EqslRecord packs them into a single ADIF text that EqslUploadUrl escapes as a whole. The
 * functions keep no state, but read the base address from Services() on each call, so a changed
 * address applies to the next request.
 */
#include "online/upload_values.h"

#include <QDate>

#include "online/service_urls.h"
#include "online/url_escape.h"
#include "store/stored_date.h"

namespace online {
namespace {
// Reads leading digits up to the first other character: "14.200" gives 14, and a text without
// leading digits gives 0, which matches no band. Stopping once the value reaches 1000000 keeps it
// below ten million, so the int cannot overflow.
int WholeMegahertz(const QString& frec) {
  const QString t = frec.trimmed();
  qsizetype i = 0;
  int value = 0;
  while (i < t.size() && t.at(i).isDigit() && value < 1000000) value = value * 10 + t.at(i++).digitValue();
  return value;
}

// The number in the tag is the value's length, which tells the reader where the value ends: "20m"
// is announced as 3.
QString AdifField(const char* tag, const QString& value) {
  return QLatin1Char('<') + QLatin1String(tag) + QLatin1Char(':') + QString::number(value.size()) + QLatin1Char('>') +
         value;
}
}  // namespace

// Decimals are dropped, so 3.5 and 3.9 both give "80m". The number is taken as megahertz: "7100"
// matches nothing, and the callers then use the row's own band.
QString BandFromFrequency(const QString& frec) {
  const int mhz = WholeMegahertz(frec);
  switch (mhz) {
    case 1: return QStringLiteral("160m");
    case 3: return QStringLiteral("80m");
    case 7: return QStringLiteral("40m");
    case 10: return QStringLiteral("30m");
    case 14: return QStringLiteral("20m");
    case 18: return QStringLiteral("17m");
    case 21: return QStringLiteral("15m");
    case 24: return QStringLiteral("12m");
    case 28: case 29: return QStringLiteral("10m");
    default: break;
  }
  if (mhz >= 50 && mhz <= 55) return QStringLiteral("6m");
  if (mhz >= 144 && mhz <= 148) return QStringLiteral("2m");
  if (mhz >= 430 && mhz <= 450) return QStringLiteral("70cm");
  return {};
}

QString UploadDate(const QString& fecha) {
  const std::optional<QDate> d = store::ReadStoredDate(fecha);
  if (!d) return fecha;
  return d->toString(QStringLiteral("dd/MM/yyyy"));
}

QString UploadTime(const QString& hora) {
  QString t = hora.right(5);
  t.remove(QLatin1Char(':'));
  return t;
}

LdaValues LdaBandAndMode(const UploadRow& row) {
  LdaValues v{BandFromFrequency(row.frec), row.modo};
  if (v.band.isEmpty()) v.band = row.banda.trimmed();
  if (v.mode == QLatin1String("DVoice")) v.mode = QStringLiteral("DV");
  // The prefix comes before the exact comparisons below, so a satellite row no longer matches
  // them: "DV IP" becomes "Sat DV IP" and keeps its band. "DVoice" was shortened earlier and gives
  // "Sat DV".
  if (!row.satelite.isEmpty()) v.mode = QStringLiteral("Sat ") + v.mode;
  if (v.mode == QLatin1String("DV IP")) {
    v.mode = QStringLiteral("DV");
    v.band = QStringLiteral("VOIP");
  }
  if (v.mode == QLatin1String("Echo IP")) {
    v.mode = QStringLiteral("ECHO");
    v.band = QStringLiteral("VOIP");
  }
  if (v.mode == QLatin1String("Echo")) v.mode = QStringLiteral("ECHO");
  return v;
}

// The base is joined directly to page, so page must begin with a slash.
QString LdaQsoAddress(const QString& page, const QString& user, const QString& password, const LdaQsoValues& qso) {
  auto e = EncodeQueryValue;
  return Services().lda + page + QStringLiteral("?user=") + e(user) + QStringLiteral("&pass=") + e(password) +
         QStringLiteral("&micall=") + e(qso.micall) + QStringLiteral("&sucall=") + e(qso.sucall) +
         QStringLiteral("&banda=") + e(qso.banda) + QStringLiteral("&modo=") + e(qso.modo) +
         QStringLiteral("&fecha=") + e(qso.fecha) + QStringLiteral("&hora=") + e(qso.hora) + QStringLiteral("&rst=") +
         e(qso.rst);
}

QString LdaUploadUrl(const QString& user, const QString& password, const UploadRow& row, bool commentAsQslmsg) {
  const LdaValues v = LdaBandAndMode(row);
  const LdaQsoValues qso{row.micall, row.estacion, v.band, v.mode, UploadDate(row.fecha), UploadTime(row.hora), row.rse};
  // x_qslMSG is always present, with an empty value when the comment is not to be used.
  return LdaQsoAddress(QStringLiteral("/php/tolvaran2Dorudiz.php"), user, password, qso) +
         QStringLiteral("&x_qslMSG=") + EncodeQueryValue(commentAsQslmsg ? row.obs : QString());
}

QString EqslRecord(const UploadRow& row, bool commentAsQslmsg) {
  QString band = BandFromFrequency(row.frec);
  if (band.isEmpty()) band = row.banda.trimmed();
  QString mode = row.modo;
  // Noted before mode is overwritten with "FM", because the propagation field below still depends
  // on the original mode.
  const bool echo = mode == QLatin1String("Echo") || mode == QLatin1String("Echo IP");
  if (mode == QLatin1String("DV IP") || mode == QLatin1String("DVoice")) mode = QStringLiteral("DIGITALVOICE");
  if (echo) mode = QStringLiteral("FM");
  const QString date = UploadDate(row.fecha);
  // Reorders the day-first date by position: "05/03/2021" gives "2021", "03" and "05", so
  // "20210305".
  const QString ymd = date.mid(6, 4) + date.mid(3, 2) + date.mid(0, 2);
  QString r = AdifField("STATION_CALLSIGN", row.micall) + AdifField("CALL", row.estacion) + AdifField("BAND", band) +
              AdifField("MODE", mode) + AdifField("QSO_DATE", ymd) + AdifField("TIME_ON", UploadTime(row.hora));
  if (echo) r += AdifField("PROP_MODE", QStringLiteral("ECH"));
  if (!row.satelite.isEmpty()) {
    r += AdifField("PROP_MODE", QStringLiteral("SAT"));
    r += AdifField("SAT_NAME", row.satelite);
  }
  if (!row.obs.isEmpty()) {
    r += AdifField("COMMENT", row.obs);
    // The comment field goes out whenever the row has a comment; the operator's answer decides
    // only whether the same text is repeated as QSLMSG.
    if (commentAsQslmsg) r += AdifField("QSLMSG", row.obs);
  }
  return r + QStringLiteral("<EOR><EOF>");
}

QString EqslHeader(const QString& programVersion) {
  return QStringLiteral("Tolvaran Dorudiz Ver ") + programVersion + QStringLiteral("<EOH>");
}

QString EqslUploadUrl(const QString& header, const QString& record, const QString& user, const QString& password) {
  // Header and record are escaped together as one value, so the angle brackets, spaces and any "&"
  // in a comment stay inside ADIFData.
  return Services().eqsl + QStringLiteral("/qslcard/importADIF.cfm?ADIFData=") + EncodeQueryValue(header + record) +
         QStringLiteral("&EQSL_USER=") + EncodeQueryValue(user) + QStringLiteral("&EQSL_PSWD=") +
         EncodeQueryValue(password);
}

}  // namespace online
