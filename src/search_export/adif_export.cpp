/*
 * Writes search result rows to an ADIF file in one pass. Each row is turned into an AdifQsoView
 * and appended to a memory buffer, which goes to the file whenever it reaches 1 MiB and once more
 * at the end. Refused rows are collected for RefusedQsosText instead of stopping the export. The
 * target counts as written only after commit() succeeds, so callers must look at ok before
 * trusting the count in written.
 */
#include "search_export/adif_export.h"

#include "platform/atomic_file.h"
#include "store/text_cut.h"

namespace search_export {

// The view owns no text, so the row must outlive it. lda and logName stay unset;
// AppendAdifQsoRecord does not use them.
AdifQsoView QsoFromResultRow(const SearchResultRow& r) {
  AdifQsoView q;
  q.myCall = r.cell(kColMiCall);
  q.call = r.cell(kColEstacion);
  q.mode = r.cell(kColModo);
  q.band = r.cell(kColBanda);
  q.freq = r.cell(kColFrec);
  q.date = r.cell(kColFecha);
  q.time = r.cell(kColHora);
  q.rstSent = r.cell(kColRSe);
  q.rstRcvd = r.cell(kColRSr);
  q.satName = r.cell(kColSatelite);
  q.operatorCall = r.cell(kColOperador);
  q.comment = r.cell(kColObs);
  q.myGrid = r.cell(kColMiGrilla);
  q.grid = r.cell(kColSuGrilla);
  q.sota = r.cell(kColSota);
  q.pota = r.cell(kColPota);
  q.mySota = r.cell(kColMySota);
  q.myPota = r.cell(kColMyPota);
  return q;
}

AdifExport WriteResultsAdifFile(const std::vector<SearchResultRow>& rows, const QString& path, bool commentAsQslmsg,
                                const QString& programVersion, const QDateTime& createdUtc) {
  return WriteResultsAdifFile(
      [&rows](const RowVisitor& take) {
        for (const SearchResultRow& r : rows)
          if (!take(r)) return;
      },
      path, commentAsQslmsg, programVersion, createdUtc);
}

AdifExport WriteResultsAdifFile(const std::function<void(const RowVisitor&)>& eachRow, const QString& path,
                                bool commentAsQslmsg, const QString& programVersion, const QDateTime& createdUtc) {
  AdifExport result;
  platform::AtomicFile file(path);
  if (!file.open()) {
    result.error = file.reason();
    return result;
  }
  // A short write counts as a failure. On success the buffer is emptied with truncate, not clear,
  // which would give its memory back.
  const auto flush = [&](QByteArray& buffer) {
    if (file.write(buffer) != buffer.size()) {
      result.error = file.reason();
      return false;
    }
    buffer.truncate(0);
    return true;
  };
  // Written in chunks through one reused buffer.
  constexpr qsizetype kChunk = 1 << 20;
  QByteArray buffer = AdifHeader(programVersion, createdUtc);
  // The size is checked after a record is appended, so the buffer can pass kChunk; the extra 8 KB
  // takes that last record without a new allocation.
  buffer.reserve(kChunk + 8192);
  bool failed = false;
  eachRow([&](const SearchResultRow& row) {
    const AdifQsoView q = QsoFromResultRow(row);
    // A refused row has added nothing to the buffer, so it is only noted, and true keeps the visit
    // going.
    if (!AppendAdifQsoRecord(buffer, q, commentAsQslmsg)) {
      result.refused.push_back({row.cellText(kColFecha), row.cellText(kColHora), row.cellText(kColEstacion), RefusalOf(q)});
      return true;
    }
    ++result.written;
    // Stays false until a flush fails; the visitor then returns false, which ends the visit.
    failed = buffer.size() >= kChunk && !flush(buffer);
    return !failed;
  });
  // With every row refused, error stays empty and refused tells why there is no file; after a
  // failed write, error holds the reason. A list without rows passes this test and gives a header
  // and end mark only.
  if (failed || (result.written == 0 && !result.refused.empty())) {
    file.cancel();
    return result;
  }
  buffer.append(kAdifEof);
  if (!flush(buffer)) {
    file.cancel();
    return result;
  }
  if (!file.commit()) {
    result.error = file.reason();
    return result;
  }
  result.ok = true;
  return result;
}

QString RefusedQsosText(const std::vector<RefusedQso>& refused, int shown, const QString& verdict, int64_t total) {
  QString text;
  // total counts refusals beyond those in the list: with 20 held, shown 20 and total 50, the text
  // ends in "... y 30 más.". A negative total means the list is complete. Each line starts with
  // its line break, so the text can follow a heading, and an empty list with no total gives no
  // text.
  const int64_t n = total < 0 ? int64_t(refused.size()) : total;
  for (int i = 0; i < int(refused.size()) && i < shown; ++i) {
    const RefusedQso& q = refused[size_t(i)];
    const QString call = q.call.trimmed();
    text += QStringLiteral("\r\n   ") + (call.isEmpty() ? QStringLiteral("sin CALL") : store::LeftWhole(call, 20).toString()) +
            QLatin1Char(' ') + (q.date.isEmpty() ? QStringLiteral("(sin fecha)") : q.date) + QLatin1Char(' ') +
            (q.time.isEmpty() ? QStringLiteral("(sin hora)") : q.time) + QStringLiteral(": ") + verdict +
            QStringLiteral(", ") + RefusalText(q.why);
  }
  if (n > shown) text += QStringLiteral("\r\n   ... y %1 más.").arg(n - shown);
  return text;
}

}  // namespace search_export
