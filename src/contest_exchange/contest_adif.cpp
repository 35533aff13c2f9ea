/*
 * Builds the contest's ADIF file in memory. BuildContestAdif walks the rows once, skipping those
 * without a mode, checks their texts with IsAdifText and collects the records in a separate body.
 * The header is joined to it only after every row has passed, so any outcome other than Ok leaves
 * the bytes empty.
 */
#include "contest_exchange/contest_adif.h"

#include "contest/contest_rules.h"
#include "platform/text_file.h"
#include "search_export/adif_writer.h"

namespace contest_exchange {

void AppendContestAdifRecord(QByteArray& out, const contest::ContestRow& q, const QString& contestName) {
  using search_export::AppendAdifField;
  // The same report as the list and the Cabrillo lines: 59 for SSB and FM.
  const QString report = contest::ContestReport(q.mode);
  AppendAdifField(out, "STATION_CALLSIGN", q.myCall);
  AppendAdifField(out, "CALL", q.station);
  AppendAdifField(out, "QSO_DATE", q.date);
  AppendAdifField(out, "TIME_ON", q.time);
  // The stored mode goes out unchanged, so FM stays FM here, unlike in the Cabrillo lines where it
  // becomes PH.
  AppendAdifField(out, "MODE", q.mode);
  AppendAdifField(out, "FREQ", contest::TransferFrequency(q.band));
  AppendAdifField(out, "RST_SENT", report);
  AppendAdifField(out, "STX", q.sent);
  AppendAdifField(out, "RST_RCVD", report);
  AppendAdifField(out, "SRX", q.received);
  AppendAdifField(out, "CONTEST_ID", contestName);
  out.append("<EOR>\r\n");
}

bool IsAdifText(const QString& text) {
  for (QChar c : text)
    if (c.category() == QChar::Other_Control) return false;
  // Written in Windows-1252, as the program's ADIF files are: anything else would be a "?".
  return platform::IsCp1252Encodable(text);
}

ContestAdif BuildContestAdif(const std::vector<contest::ContestRow>& qsos, const QString& contestName, const QString& ownCall,
                             const QString& programVersion, const QDateTime& createdUtc) {
  ContestAdif r;
  QByteArray body;
  int n = 0;
  for (const contest::ContestRow& q : qsos) {
    if (q.mode.isEmpty()) continue;
    if (q.myCall != ownCall) {
      r.outcome = ContestAdif::Outcome::OtherOwnCall;
      return r;
    }
    // A refused row does not end the loop: the operator gets all such QSOs in one list, and a
    // later row under another callsign can still change the outcome.
    if (!IsAdifText(q.station) || !IsAdifText(q.myCall) || !IsAdifText(q.sent) || !IsAdifText(q.received))
      r.unwritable.push_back(q);
    AppendContestAdifRecord(body, q, contestName);
    ++n;
  }
  // Tested on the rows with a mode, so a list holding only rows without one also ends as NoQsos.
  if (n == 0) {
    r.outcome = ContestAdif::Outcome::NoQsos;
    return r;
  }
  if (!r.unwritable.empty()) {
    r.outcome = ContestAdif::Outcome::Unwritable;
    return r;
  }
  r.bytes = search_export::AdifHeader(programVersion, createdUtc) + body;
  return r;
}

}  // namespace contest_exchange
