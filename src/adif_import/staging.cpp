#include "adif_import/staging.h"

#include "store/callsign_rules.h"
#include "store/main_log_ops.h"

namespace adif_import {
namespace {

// Empty values are stored as empty texts, not NULL.
inline QString text(const QString& v) { return v.isNull() ? QStringLiteral("") : v; }

}  // namespace

StagingWriter::StagingWriter(store::Database& db)
    : st_(db.prepare(QStringLiteral(
          "INSERT INTO Tabla3 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Obs], "
          "[Operador], [Nombre Log], [Frecuencia], [MiGrid], [SuGrid], [LdA], [Nombre_Sat], [Argento], [Dupe], "
          "[SOTA], [IOTA], [POTA], [MYSOTA]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"))) {}

void StagingWriter::add(const ImportQso& q, const QString& logName, const QString& province) {
  st_.reset();
  int i = 0;
  for (const QString& v : {q.mode, q.band, q.myCall, q.station, q.date, q.time, q.reportSent.left(3),
                           q.reportReceived.left(3), q.remarks.left(100), q.op, logName, q.frequency,
                           q.myGrid.trimmed(), q.grid.trimmed(), q.ldaStatus, q.satName, province, q.dupe,
                           q.sota, q.myPota, q.pota, q.mySota})
    st_.bind(++i, text(v));
  st_.run();
}

RunCounts StageRecords(store::Database& db, const AdifDocument& doc, ParseOptions options,
                       const QString& logName, const StagingHooks& hooks) {
  RunCounts counts;
  store::Transaction tx(db);
  db.exec(QStringLiteral("DELETE FROM Tabla3"));
  StagingWriter writer(db);
  std::optional<store::DuplicateQsoFinder> finder;
  if (!hooks.findDuplicate) finder.emplace(db);

  for (qsizetype k = 0; k < qsizetype(doc.records.size()); ++k) {
    ParsedRecord p = ParseRecord(doc, doc.records[k], options);
    if (p.bandFreqError) ++counts.errors.bandFreq;
    // One ADIF error per record, whether the record was refused or its length mended.
    if (p.lengthError && p.verdict != Verdict::AdifError) ++counts.errors.adif;
    switch (p.verdict) {
      case Verdict::AdifError: ++counts.errors.adif; break;
      case Verdict::DateError: ++counts.errors.date; break;
      case Verdict::TimeError: ++counts.errors.time; break;
      case Verdict::Accepted: {
        if (hooks.stopRequested && hooks.stopRequested()) {
          counts.cancelled = true;
          tx.commit();
          return counts;
        }
        ImportQso& q = p.qso;
        const std::optional<int64_t> dup =
            hooks.findDuplicate ? hooks.findDuplicate(q)
                                : finder->find(logName, q.myCall, q.station, q.date, q.time, q.band, q.mode);
        if (dup) {
          q.dupe = QString::number(*dup);
          ++counts.duplicates;
        } else {
          q.dupe = QStringLiteral("VA");
          ++counts.newQsos;
        }
        writer.add(q, logName, hooks.province ? hooks.province(q.station) : store::GetProvinceFromCall(q.station));
        break;
      }
    }
    if (hooks.progress) hooks.progress(k + 1, counts, options);
  }
  tx.commit();
  return counts;
}

}  // namespace adif_import
