/*
 * Turns QSO values into ADIF records encoded in Windows-1252, and tells beforehand which ones the
 * program's import would refuse. There are two record writers: AppendAdifQsoRecord checks first
 * and writes nothing for a refused QSO, while AppendAdifBackupRecord writes whatever is stored and
 * leaves the check to BackupRefusalOf. Both build their variable fields with AppendAdifField,
 * which keeps the announced length equal to the bytes written. The checks look at values prepared
 * by the same date and time helpers as the writers, so a change to one of these affects both.
 */
#include "search_export/adif_writer.h"

#include "platform/text_file.h"
#include "search_export/cell_text.h"
#include "store/date_time_rules.h"

namespace search_export {
namespace {

// A character the code page lacks becomes "?"; asImported makes the same replacement, so the
// checks see what the file will hold.
char cp1252Byte(char16_t c) {
  const int b = platform::Cp1252Byte(c);
  return b < 0 ? '?' : static_cast<char>(b);
}

// Takes n from 0 up. Digits come out last first and are then turned round: 120 gives 0, 2, 1 and
// is written as "120". The do loop runs once for 0 too, so an empty value gets the length "0".
void appendNumber(QByteArray& out, qsizetype n) {
  char buf[24];
  int len = 0;
  do {
    buf[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  char reversed[24];
  for (int i = 0; i < len; ++i) reversed[i] = buf[len - 1 - i];
  out.append(reversed, len);
}

void appendRaw(QByteArray& out, const char* text) { out.append(text); }

// Date as 8 digits, or the stored text when it is not a date.
QString backupDate(QStringView stored) {
  const QString d = AdifDate(stored);
  // Keeping unreadable text means the backup loses nothing; BackupRefusalOf tests this same text
  // as a date.
  return d.isEmpty() ? stored.toString() : d;
}

// The stored time brought to hh:mm, then without its colons.
QString backupTime(QStringView stored) {
  QString t = HoraCell(stored.toString());
  t.remove(u':');
  return t;
}

// Drops only the space character, not tabs, and returns a view into the caller's text without
// copying.
QStringView trimmed(QStringView v) {
  qsizetype b = 0, e = v.size();
  while (b < e && v[b] == u' ') ++b;
  while (e > b && v[e - 1] == u' ') --e;
  return v.mid(b, e - b);
}

// Names are matched exactly, case included; any other mode is written as it stands. The lengths in
// the constant tags are counted by hand and must change with their values, as in 12 for
// DIGITALVOICE.
void appendModeFields(QByteArray& out, QStringView mode) {
  if (mode == u"Echo") {
    appendRaw(out, "<MODE:2>FM<PROP_MODE:3>ECH");
  } else if (mode == u"Echo IP") {
    appendRaw(out, "<MODE:3>VOI<PROP_MODE:3>ECH");
  } else if (mode == u"DV IP") {
    appendRaw(out, "<MODE:12>DIGITALVOICE<PROP_MODE:8>INTERNET");
  } else if (mode == u"DVoice") {
    appendRaw(out, "<MODE:12>DIGITALVOICE");
  } else {
    AppendAdifField(out, "MODE", mode);
  }
}

void appendIfNotBlank(QByteArray& out, const char* name, QStringView value) {
  // A blank optional value leaves its field out altogether; any other is written untrimmed.
  if (!IsBlank(value)) AppendAdifField(out, name, value);
}

}  // namespace

// Returns the number of bytes added, which can be less than the text's length: a character outside
// the basic plane takes two UTF-16 units but becomes a single "?".
qsizetype AppendCp1252(QByteArray& out, QStringView text) {
  const qsizetype before = out.size();
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x80) {
      out.append(static_cast<char>(c));
    } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
      out.append('?');
      ++i;
    } else {
      out.append(cp1252Byte(c));
    }
  }
  return out.size() - before;
}

// Writes "<NAME:length>value", so BAND with "20m" gives "<BAND:3>20m" and an empty value
// "<BAND:0>". Pure ASCII has one byte per character, so its length is known at once and it is
// written straight into the output.
void AppendAdifField(QByteArray& out, const char* name, QStringView value) {
  out.append('<');
  out.append(name);
  out.append(':');
  bool ascii = true;
  for (QChar c : value)
    if (c.unicode() >= 0x80) { ascii = false; break; }
  if (ascii) {
    appendNumber(out, value.size());
    const qsizetype at = out.size();
    // Room for ">" and the value is made in one step. The pointer is taken after the resize, which
    // may move the data.
    out.resize(at + 1 + value.size());
    char* d = out.data() + at;
    *d++ = '>';
    for (QChar c : value) *d++ = static_cast<char>(c.unicode());
    return;
  }
  // The length counts the bytes written, so encode first.
  QByteArray encoded;
  encoded.reserve(value.size());
  AppendCp1252(encoded, value);
  appendNumber(out, encoded.size());
  out.append('>');
  out.append(encoded);
}

// The fixed lengths must fit their values: "3.04" has 4 characters, and the timestamp has 8 for
// the date, a space and 6 for the time, 15 in all. toUTC converts a time given in another zone
// before it is formatted.
QByteArray AdifHeader(const QString& programVersion, const QDateTime& createdUtc) {
  QByteArray out;
  appendRaw(out, kAdifProgramIdField);
  appendRaw(out, "\r\n");
  AppendAdifField(out, "PROGRAMVERSION", programVersion);
  appendRaw(out, "\r\n<ADIF_VER:4>3.04\r\n<CREATED_TIMESTAMP:15>");
  const QDateTime utc = createdUtc.toUTC();
  AppendCp1252(out, utc.toString(QStringLiteral("yyyyMMdd HHmmss")));
  appendRaw(out, "\r\n<EOH>\r\n");
  return out;
}

// Gives an empty string for text that is no date or a year outside 0 to 9999, which would not fit
// four digits. 5 March 2024 becomes "20240305", and the year 12 becomes "0012".
QString AdifDate(QStringView dayFirstDate) {
  const auto d = ParseDayFirstDate(dayFirstDate);
  if (!d) return {};
  const int y = d->year(), m = d->month(), day = d->day();
  if (y < 0 || y > 9999) return {};
  const char16_t digits[8] = {char16_t(u'0' + y / 1000),     char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                              char16_t(u'0' + y % 10),       char16_t(u'0' + m / 10),       char16_t(u'0' + m % 10),
                              char16_t(u'0' + day / 10),     char16_t(u'0' + day % 10)};
  return QString(reinterpret_cast<const QChar*>(digits), 8);
}

// The values are matched by position, so this order must follow the fields of AdifQsoView.
AdifQsoView ViewOf(const AdifQso& q) {
  return {q.myCall, q.call,    q.mode,   q.band, q.freq, q.date,   q.time,   q.rstSent, q.rstRcvd, q.satName,
          q.operatorCall, q.comment, q.myGrid, q.grid, q.sota, q.pota, q.mySota, q.myPota, q.lda, q.logName};
}

namespace {

// The TIME_ON value of the export: the list's time without its colons.
QString exportTime(QStringView time) {
  QString t = time.toString();
  t.remove(u':');
  return t;
}

// A value as the import reads it back from the file: every character Windows-1252 lacks came
// back as "?", and the blanks around it (any space character) are dropped.
QString asImported(QStringView value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const char16_t c = value[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < value.size() && QChar::isLowSurrogate(value[i + 1].unicode())) {
      out.append(u'?');
      ++i;
    } else {
      out.append(platform::Cp1252Byte(c) < 0 ? QChar(u'?') : QChar(c));
    }
  }
  // Trimming comes after the replacement: a space character that Windows-1252 lacks is already "?"
  // and stays as text.
  return out.trimmed();
}

// True when the import reads the value back as nothing.
bool blankAsImported(QStringView value) {
  // Gives the same answer as asImported(value).isEmpty() without building the string; an empty
  // value counts as blank. An em space is a space to Qt but not in Windows-1252, so it would come
  // back as "?" and is not blank.
  for (QChar c : value)
    if (!c.isSpace() || platform::Cp1252Byte(c.unicode()) < 0) return false;
  return true;
}

// Why the import would refuse a QSO line with these CALL, MODE, QSO_DATE and TIME_ON values (and
// PROP_MODE SAT when `satellite`), read as the import reads them.
ExportRefusal refusalOfLine(QStringView call, QStringView mode, bool satellite, QStringView qsoDate, QStringView timeOn) {
  // Only the first reason found is returned, in the order call, mode, date, time.
  if (blankAsImported(call)) return ExportRefusal::NoCall;
  // A satellite QSO without a mode is read as FM.
  if (!satellite && blankAsImported(mode)) return ExportRefusal::NoMode;
  // The import reads the day, month and year from the 8 characters of QSO_DATE, and hours and
  // minutes from the first four of TIME_ON.
  const QString d = asImported(qsoDate);
  // "20240305" is taken apart and tested as "05/03/2024".
  if (store::IsDateInvalid(d.mid(6, 2) + u'/' + d.mid(4, 2) + u'/' + d.left(4))) return ExportRefusal::BadDate;
  const QString t = asImported(timeOn);
  // "180530" is tested as "18:05", its seconds ignored. A time without its leading zero shifts the
  // digits: "905" is tested as "90:5".
  if (store::IsTimeInvalid(t.left(2) + u':' + t.mid(2, 2))) return ExportRefusal::BadTime;
  return ExportRefusal::None;
}

// RefusalOf, with the QSO_DATE value it would write.
ExportRefusal refusalOf(const AdifQsoView& q, QString& date) {
  // The date is handed back so that AppendAdifQsoRecord writes the very text tested, without
  // parsing it again. The satellite test must stay the one that makes that function write
  // PROP_MODE SAT.
  date = AdifDate(q.date);
  return refusalOfLine(q.call, q.mode, !q.satName.isEmpty(), date, exportTime(q.time));
}

}  // namespace

ExportRefusal RefusalOf(const AdifQsoView& q) {
  QString date;
  return refusalOf(q, date);
}

// Uses the backup's own date and time forms and ignores a satellite name made only of spaces, as
// AppendAdifBackupRecord does.
ExportRefusal BackupRefusalOf(const AdifQsoView& q) {
  return refusalOfLine(q.call, q.mode, !trimmed(q.satName).isEmpty(), backupDate(q.date), backupTime(q.time));
}

QString RefusalText(ExportRefusal refusal) {
  switch (refusal) {
    case ExportRefusal::NoCall: return QStringLiteral("falta CALL");
    case ExportRefusal::NoMode: return QStringLiteral("falta MODE");
    case ExportRefusal::BadDate: return QStringLiteral("fecha no válida");
    case ExportRefusal::BadTime: return QStringLiteral("hora no válida");
    case ExportRefusal::None: break;
  }
  return {};
}

bool AppendAdifQsoRecord(QByteArray& out, const AdifQsoView& q, bool commentAsQslmsg) {
  QString date;
  // Checked before the first append, so false leaves out unchanged; WriteResultsAdifFile relies on
  // this to skip the row and go on with the same buffer.
  if (refusalOf(q, date) != ExportRefusal::None) return false;
  AppendAdifField(out, "STATION_CALLSIGN", q.myCall);
  AppendAdifField(out, "CALL", q.call);
  appendModeFields(out, q.mode);
  AppendAdifField(out, "BAND", q.band);
  AppendAdifField(out, "FREQ", q.freq);
  AppendAdifField(out, "QSO_DATE", date);
  AppendAdifField(out, "TIME_ON", exportTime(q.time));
  AppendAdifField(out, "RST_SENT", q.rstSent);
  AppendAdifField(out, "RST_RCVD", q.rstRcvd);
  if (!q.satName.isEmpty()) {
    appendRaw(out, "<PROP_MODE:3>SAT");
    AppendAdifField(out, "SAT_NAME", q.satName);
    // The receive band is derived from the band: "2m" gives 70cm, any other text gives 2m.
    appendRaw(out, q.band == u"2m" ? "<BAND_RX:4>70cm" : "<BAND_RX:2>2m");
  }
  appendIfNotBlank(out, "OPERATOR", q.operatorCall);
  appendIfNotBlank(out, "COMMENT", q.comment);
  if (commentAsQslmsg && !q.comment.isEmpty()) AppendAdifField(out, "QSLMSG", q.comment);
  appendIfNotBlank(out, "MY_GRIDSQUARE", q.myGrid);
  appendIfNotBlank(out, "GRIDSQUARE", q.grid);
  appendIfNotBlank(out, "SOTA_REF", q.sota);
  appendIfNotBlank(out, "SIG_INFO", q.pota);
  appendIfNotBlank(out, "MY_SOTA_REF", q.mySota);
  appendIfNotBlank(out, "MY_SIG_INFO", q.myPota);
  appendRaw(out, "<EOR>\r\n");
  return true;
}

// Refuses nothing. Unlike the export, it writes the mode name as stored, without translating it,
// and adds no receive band.
void AppendAdifBackupRecord(QByteArray& out, const AdifQsoView& q) {
  AppendAdifField(out, "STATION_CALLSIGN", q.myCall);
  AppendAdifField(out, "CALL", q.call);
  AppendAdifField(out, "MODE", q.mode);
  AppendAdifField(out, "BAND", q.band);
  AppendAdifField(out, "FREQ", q.freq);
  AppendAdifField(out, "QSO_DATE", backupDate(q.date));
  AppendAdifField(out, "TIME_ON", backupTime(q.time));
  AppendAdifField(out, "RST_SENT", q.rstSent);
  AppendAdifField(out, "RST_RCVD", q.rstRcvd);
  const QStringView sat = trimmed(q.satName);
  if (!sat.isEmpty()) {
    appendRaw(out, "<PROP_MODE:3>SAT");
    AppendAdifField(out, "SAT_NAME", sat);
  }
  appendIfNotBlank(out, "OPERATOR", q.operatorCall);
  appendIfNotBlank(out, "COMMENT", q.comment);
  appendIfNotBlank(out, "MY_GRIDSQUARE", q.myGrid);
  appendIfNotBlank(out, "SOTA_REF", trimmed(q.sota));
  appendIfNotBlank(out, "SIG_INFO", trimmed(q.pota));
  appendIfNotBlank(out, "MY_SIG_INFO", trimmed(q.myPota));
  appendIfNotBlank(out, "MY_SOTA_REF", trimmed(q.mySota));
  appendIfNotBlank(out, "GRIDSQUARE", q.grid);
  // A blank state is ruled out before its number is read, so it cannot come out as "N". 0 writes N
  // and 2 writes Y; other numbers write no field.
  if (!IsBlank(q.lda)) {
    const long long state = LeadingNumber(q.lda);
    if (state == 0) appendRaw(out, "<QSL_RCVD:1>N");
    else if (state == 2) appendRaw(out, "<QSL_RCVD:1>Y");
  }
  // Written even when empty, so each backup record carries the field.
  AppendAdifField(out, "LOG_NAME", q.logName);
  appendRaw(out, "<EOR>\r\n");
}

}  // namespace search_export
