#include "search_export/adif_export.h"

namespace search_export {

AdifQso QsoFromResultRow(const SearchResultRow& r) {
  AdifQso q;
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

AdifExport BuildResultsAdif(const std::vector<SearchResultRow>& rows, bool commentAsQslmsg,
                            const QString& programVersion, const QDateTime& createdUtc) {
  AdifExport out;
  out.bytes = AdifHeader(programVersion, createdUtc);
  out.bytes.reserve(out.bytes.size() + qsizetype(rows.size()) * 200 + 8);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!AppendAdifQsoRecord(out.bytes, QsoFromResultRow(rows[i]), commentAsQslmsg)) {
      out.badRow = int(i) + 1;
      out.badDate = rows[i].cell(kColFecha);
      out.bytes.clear();
      return out;
    }
  }
  out.bytes.append(kAdifEof);
  return out;
}

}  // namespace search_export
