#pragma once
// ADIF 3.04 as this program writes it: Windows-1252, one byte per character, CR LF after every
// line, fields "<NAME:len>value" whose length counts the bytes written.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace search_export {

// The values of one QSO as the writers take them (texts as stored or as the result list shows them).
struct AdifQso {
  QString myCall;        // STATION_CALLSIGN
  QString call;          // CALL
  QString mode;          // MODE (and PROP_MODE through the mode table)
  QString band;          // BAND
  QString freq;          // FREQ
  QString date;          // "dd/mm/yyyy"
  QString time;          // "hh:mm" (or "hh:mm:ss")
  QString rstSent;       // RST_SENT
  QString rstRcvd;       // RST_RCVD
  QString satName;       // SAT_NAME
  QString operatorCall;  // OPERATOR
  QString comment;       // COMMENT (and QSLMSG)
  QString myGrid;        // MY_GRIDSQUARE
  QString grid;          // GRIDSQUARE
  QString sota;          // SOTA_REF
  QString pota;          // SIG_INFO
  QString mySota;        // MY_SOTA_REF
  QString myPota;        // MY_SIG_INFO
  // Backup lines only.
  QString lda;           // QSL_RCVD from the upload state
  QString logName;       // LOG_NAME
};

// The same values as views into texts held elsewhere (result rows, database columns).
struct AdifQsoView {
  QStringView myCall, call, mode, band, freq, date, time, rstSent, rstRcvd, satName, operatorCall, comment,
      myGrid, grid, sota, pota, mySota, myPota, lda, logName;
};
AdifQsoView ViewOf(const AdifQso& qso);

// Appends text as Windows-1252 bytes; a character the code page lacks (a surrogate pair counts
// as one character) becomes one '?'. Returns the number of bytes appended.
qsizetype AppendCp1252(QByteArray& out, QStringView text);

// Appends "<NAME:len>value".
void AppendAdifField(QByteArray& out, const char* name, QStringView value);

// The five header lines, each ended by CR LF. The creation time is written in UTC.
QByteArray AdifHeader(const QString& programVersion, const QDateTime& createdUtc);

// The program named in every file this program writes, and the first field of each: the import
// knows its own files by them.
inline constexpr char kAdifProgramName[] = "Rev Ureve Dorudiz";
inline constexpr char kAdifProgramIdField[] = "<PROGRAMID:17>Rev Ureve Dorudiz";

// The last line of every file.
inline constexpr char kAdifEof[] = "<EOF>\r\n";

// "yyyymmdd" for a day-first date text; empty when the text is not a date.
QString AdifDate(QStringView dayFirstDate);

// Why this program's own import would refuse a QSO line of the export, read as the import reads
// it: no callsign, no mode, a date or a time it cannot read.
enum class ExportRefusal { None, NoCall, NoMode, BadDate, BadTime };
ExportRefusal RefusalOf(const AdifQsoView& qso);
// The same for a line of the whole-database backup, which writes every QSO as it is stored.
ExportRefusal BackupRefusalOf(const AdifQsoView& qso);
// The import's words for it ("falta CALL", "hora no válida"...).
QString RefusalText(ExportRefusal refusal);

// Appends one QSO line (ended by CR LF) for the export of search results. Returns false and
// appends nothing for a QSO the import would refuse (RefusalOf tells why).
bool AppendAdifQsoRecord(QByteArray& out, const AdifQsoView& qso, bool commentAsQslmsg);
inline bool AppendAdifQsoRecord(QByteArray& out, const AdifQso& qso, bool commentAsQslmsg) {
  return AppendAdifQsoRecord(out, ViewOf(qso), commentAsQslmsg);
}

// Appends one QSO line of the whole-database backup. A date that is not a date is written as
// stored, so the backup keeps it.
void AppendAdifBackupRecord(QByteArray& out, const AdifQsoView& qso);
inline void AppendAdifBackupRecord(QByteArray& out, const AdifQso& qso) { AppendAdifBackupRecord(out, ViewOf(qso)); }

}  // namespace search_export
