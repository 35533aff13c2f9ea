#include "search_export/adif_export.h"

namespace search_export {

AdifQso QsoFromResultRow(const SearchResultRow& r) {
  AdifQso q;
  q.myCall = r.cellText(kColMiCall);
  q.call = r.cellText(kColEstacion);
  q.mode = r.cellText(kColModo);
  q.band = r.cellText(kColBanda);
  q.freq = r.cellText(kColFrec);
  q.date = r.cellText(kColFecha);
  q.time = r.cellText(kColHora);
  q.rstSent = r.cellText(kColRSe);
  q.rstRcvd = r.cellText(kColRSr);
  q.satName = r.cellText(kColSatelite);
  q.operatorCall = r.cellText(kColOperador);
  q.comment = r.cellText(kColObs);
  q.myGrid = r.cellText(kColMiGrilla);
  q.grid = r.cellText(kColSuGrilla);
  q.sota = r.cellText(kColSota);
  q.pota = r.cellText(kColPota);
  q.mySota = r.cellText(kColMySota);
  q.myPota = r.cellText(kColMyPota);
  return q;
}

AdifExport BuildResultsAdif(const std::vector<SearchResultRow>& rows, bool commentAsQslmsg,
                            const QString& programVersion, const QDateTime& createdUtc) {
  AdifExport out;
  out.bytes = AdifHeader(programVersion, createdUtc);
  out.bytes.reserve(out.bytes.size() + qsizetype(rows.size()) * 200 + 8);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!AppendAdifQsoRecord(out.bytes, QsoFromResultRow(rows[i]), commentAsQslmsg)) {
      out.badRow = int(i) + 1;
      out.badDate = rows[i].cellText(kColFecha);
      out.bytes.clear();
      return out;
    }
  }
  out.bytes.append(kAdifEof);
  return out;
}

}  // namespace search_export
