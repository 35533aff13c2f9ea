#include "adif_import/staging.h"

#include <cstdlib>
#include <limits>
#include <algorithm>
#include <tuple>
#include <unordered_set>

#include "adif_import/page_cache.h"
#include "store/callsign_rules.h"
#include "store/main_log_ops.h"
#include "store/text_cut.h"

namespace adif_import {
namespace {


// An accepted QSO of the file waiting for its partner among the stored QSOs.
struct Pending {
  ImportQso qso;
  std::vector<store::NearbyQso> nearby;
  std::optional<int64_t> partner;
};

// Pairs QSOs of the file with stored QSOs one to one, nearest first.
void pairNearestFirst(std::vector<Pending>& pending) {
  struct Pair {
    int64_t minutes, stored;
    size_t file;
  };
  std::vector<Pair> pairs;
  for (size_t i = 0; i < pending.size(); ++i)
    for (const store::NearbyQso& n : pending[i].nearby) pairs.push_back({n.minutes, n.id, i});
  std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    return std::tie(a.minutes, a.stored, a.file) < std::tie(b.minutes, b.stored, b.file);
  });
  std::unordered_set<int64_t> taken;
  for (const Pair& p : pairs) {
    if (pending[p.file].partner || taken.count(p.stored)) continue;
    pending[p.file].partner = p.stored;
    taken.insert(p.stored);
  }
}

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

  pairNearestFirst(pending);
  counts.newQsos = counts.duplicates = 0;
  for (Pending& p : pending) {
    ImportQso& q = p.qso;
    if (p.partner) {
      q.dupe = QString::number(*p.partner);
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
