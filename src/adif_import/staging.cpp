#include "adif_import/staging.h"

#include "adif_import/duplicate_pairing.h"
#include "adif_import/page_cache.h"
#include "store/callsign_rules.h"
#include "store/main_log_ops.h"
#include "store/text_cut.h"

namespace adif_import {
namespace {

// An accepted QSO of the file and the stored QSOs it may repeat.
struct Pending {
  ImportQso qso;
  std::vector<store::NearbyQso> nearby;
};

}  // namespace

StagingWriter::StagingWriter(store::Database& db)
    : st_(db.prepare(QStringLiteral(
          "INSERT INTO Tabla3 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Obs], "
          "[Operador], [Nombre Log], [Frecuencia], [MiGrid], [SuGrid], [LdA], [Nombre_Sat], [Argento], [Dupe], "
          "[SOTA], [IOTA], [POTA], [MYSOTA]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"))) {}

int64_t StagingWriter::add(const ImportQso& q, const QString& logName, const QString& province) {
  st_.reset();
  const auto v = [](const QString& s) { return QStringView(s); };
  using store::LeftWhole;
  st_.bindTexts(1, {v(q.mode), v(q.band), v(q.myCall), v(q.station), v(q.date), v(q.time),
                    LeftWhole(q.reportSent, 3), LeftWhole(q.reportReceived, 3), LeftWhole(q.remarks, 100), v(q.op),
                    v(logName), v(q.frequency), v(q.myGrid).trimmed(), v(q.grid).trimmed(), v(q.ldaStatus),
                    v(q.satName), v(province), v(q.dupe), v(q.sota), v(q.myPota), v(q.pota), v(q.mySota)});
  st_.run();
  return sqlite3_last_insert_rowid(sqlite3_db_handle(st_.handle()));
}

RunCounts StageRecords(store::Database& db, const AdifDocument& doc, ParseOptions options,
                       const QString& logName, const StagingHooks& hooks) {
  RunCounts counts;
  LargePageCache cache(db);
  store::Transaction tx(db);
  db.exec(QStringLiteral("DELETE FROM Tabla3"));
  StagingWriter writer(db);
  std::optional<store::DuplicateQsoFinder> finder;
  if (!hooks.findDuplicates) finder.emplace(db);

  std::vector<Pending> pending;
  for (qsizetype k = 0; k < qsizetype(doc.records.size()); ++k) {
    ParsedRecord p = ParseRecord(doc, doc.records[k], options);
    if (p.bandFreqError) ++counts.errors.bandFreq;
    switch (p.verdict) {
      case Verdict::AdifError: ++counts.errors.adif; break;
      case Verdict::DateError: ++counts.errors.date; break;
      case Verdict::TimeError: ++counts.errors.time; break;
      case Verdict::Accepted: {
        if (hooks.stopRequested && hooks.stopRequested()) {
          counts.cancelled = true;
          break;
        }
        if (p.mended) ++counts.errors.mended;
        const ImportQso& q = p.qso;
        Pending& added = pending.emplace_back();
        added.nearby = hooks.findDuplicates
                           ? hooks.findDuplicates(q)
                           : finder->nearby(logName, q.myCall, q.station, q.date, q.time, q.band, q.mode);
        added.qso = std::move(p.qso);
        // Until the pairing, a QSO near a stored one counts as its duplicate.
        if (added.nearby.empty()) ++counts.newQsos; else ++counts.duplicates;
        break;
      }
    }
    if (counts.cancelled) break;
    if (p.verdict != Verdict::Accepted || p.mended) counts.notes.push_back({k, p.verdict, p.missing});
    if (hooks.progress) hooks.progress(k + 1, counts, options);
  }

  std::vector<int64_t> minutes;
  std::vector<std::vector<store::NearbyQso>> nearby;
  minutes.reserve(pending.size());
  nearby.reserve(pending.size());
  for (Pending& p : pending) {
    minutes.push_back(store::MinuteOfQso(p.qso.date, p.qso.time).value_or(0));
    nearby.push_back(std::move(p.nearby));
  }
  const std::vector<std::optional<int64_t>> partners = PairDuplicates(minutes, nearby);
  counts.newQsos = counts.duplicates = 0;
  for (size_t i = 0; i < pending.size(); ++i) {
    ImportQso& q = pending[i].qso;
    if (const std::optional<int64_t>& partner = partners[i]) {
      q.dupe = QString::number(*partner);
      ++counts.duplicates;
    } else {
      q.dupe = QStringLiteral("VA");
      ++counts.newQsos;
    }
    writer.add(q, logName, hooks.province ? hooks.province(q.station) : store::GetProvinceFromCall(q.station));
  }
  tx.commit();
  return counts;
}

}  // namespace adif_import
