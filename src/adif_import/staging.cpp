#include "adif_import/staging.h"

#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "adif_import/page_cache.h"
#include "store/callsign_rules.h"
#include "store/main_log_ops.h"

namespace adif_import {
namespace {

// Empty values are stored as empty texts, not NULL.
inline QString text(const QString& v) { return v.isNull() ? QStringLiteral("") : v; }

// The staged QSO that holds each stored QSO found as a duplicate, so that the stored QSO is
// replaced once, by the nearest QSO of the file.
class DuplicateClaims {
 public:
  explicit DuplicateClaims(store::Database& db)
      : db_(db), stored_(db.prepare(QStringLiteral("SELECT [Fecha], [Hora] FROM Tabla1 WHERE [id]=?"))) {}

  enum class Offer { First, Nearer, Farther };
  // Whether the staged QSO at `minute` takes the stored QSO `id`: as the first QSO of the file for
  // it, or as a nearer one (the earlier holder's staging row is then made new). `claim` follows
  // with the staging row when it does.
  Offer offer(int64_t id, std::optional<int64_t> minute) {
    auto it = claims_.find(id);
    if (it == claims_.end()) return Offer::First;
    Claim& held = it->second;
    if (!held.storedMinute) {
      stored_.reset();
      stored_.bind(1, id);
      if (stored_.step()) held.storedMinute = store::MinuteOfQso(stored_.text(0), stored_.text(1));
      stored_.reset();
      if (!held.storedMinute) held.storedMinute = kUnknown;
    }
    if (*held.storedMinute == kUnknown || !minute || !held.minute) return Offer::Farther;
    if (std::abs(*minute - *held.storedMinute) >= std::abs(*held.minute - *held.storedMinute)) return Offer::Farther;
    store::Statement release = db_.prepare(QStringLiteral("UPDATE Tabla3 SET [Dupe]='VA' WHERE [id]=?"));
    release.bind(1, held.stagedRow);
    release.run();
    return Offer::Nearer;
  }
  void claim(int64_t id, std::optional<int64_t> minute, int64_t stagedRow) {
    Claim& c = claims_[id];
    c.minute = minute;
    c.stagedRow = stagedRow;
  }

 private:
  static constexpr int64_t kUnknown = std::numeric_limits<int64_t>::min();
  struct Claim {
    std::optional<int64_t> minute;        // of the staged QSO that holds it
    std::optional<int64_t> storedMinute;  // read when a second QSO asks for it
    int64_t stagedRow = 0;
  };
  store::Database& db_;
  store::Statement stored_;
  std::unordered_map<int64_t, Claim> claims_;
};

}  // namespace

StagingWriter::StagingWriter(store::Database& db)
    : st_(db.prepare(QStringLiteral(
          "INSERT INTO Tabla3 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Obs], "
          "[Operador], [Nombre Log], [Frecuencia], [MiGrid], [SuGrid], [LdA], [Nombre_Sat], [Argento], [Dupe], "
          "[SOTA], [IOTA], [POTA], [MYSOTA]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"))) {}

int64_t StagingWriter::add(const ImportQso& q, const QString& logName, const QString& province) {
  st_.reset();
  int i = 0;
  for (const QString& v : {q.mode, q.band, q.myCall, q.station, q.date, q.time, q.reportSent.left(3),
                           q.reportReceived.left(3), q.remarks.left(100), q.op, logName, q.frequency,
                           q.myGrid.trimmed(), q.grid.trimmed(), q.ldaStatus, q.satName, province, q.dupe,
                           q.sota, q.myPota, q.pota, q.mySota})
    st_.bind(++i, text(v));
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
  if (!hooks.findDuplicate) finder.emplace(db);
  DuplicateClaims claims(db);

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
        const QString province = hooks.province ? hooks.province(q.station) : store::GetProvinceFromCall(q.station);
        if (!dup) {
          q.dupe = QStringLiteral("VA");
          ++counts.newQsos;
          writer.add(q, logName, province);
          break;
        }
        const std::optional<int64_t> minute = store::MinuteOfQso(q.date, q.time);
        const DuplicateClaims::Offer offer = claims.offer(*dup, minute);
        if (offer != DuplicateClaims::Offer::Farther) {
          // A nearer QSO leaves the duplicates as they were: the one it displaced became new.
          if (offer == DuplicateClaims::Offer::First) ++counts.duplicates; else ++counts.newQsos;
          q.dupe = QString::number(*dup);
          claims.claim(*dup, minute, writer.add(q, logName, province));
        } else {
          q.dupe = QStringLiteral("VA");
          ++counts.newQsos;
          writer.add(q, logName, province);
        }
        break;
      }
    }
    if (hooks.progress) hooks.progress(k + 1, counts, options);
  }
  tx.commit();
  return counts;
}

}  // namespace adif_import
