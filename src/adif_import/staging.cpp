#include "adif_import/staging.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "adif_import/duplicate_pairing.h"
#include "adif_import/page_cache.h"
#include "store/callsign_rules.h"
#include "store/main_log_ops.h"
#include "store/text_cut.h"

namespace adif_import {
namespace {

constexpr int64_t kNear = kSameQsoMinutes - 1;

// The values the log book's search compares a QSO of the file by (the log book is the same for all).
struct StationKey {
  QString myCall, station, band, mode;
  bool operator==(const StationKey&) const = default;
};
size_t qHash(const StationKey& k, size_t seed = 0) { return qHashMulti(seed, k.myCall, k.station, k.band, k.mode); }

// The stored QSOs of one such key read so far: those of the minutes around the file's QSOs with it,
// each minute read once however many QSOs of the file lie near it.
struct StationQsos {
  std::map<int64_t, int64_t> read;               // first minute -> last minute, apart from each other
  std::set<std::pair<int64_t, int64_t>> stored;  // minute, id
  std::vector<size_t> pending;                   // the file's QSOs with it that have a moment
};

// An accepted QSO of the file, with its moment when it has one.
struct Pending {
  ImportQso qso;
  std::optional<int64_t> minute;
};

// The minutes from `first` to `last` not read yet, in order; they count as read from now on.
std::vector<std::pair<int64_t, int64_t>> unread(std::map<int64_t, int64_t>& read, int64_t first, int64_t last) {
  std::vector<std::pair<int64_t, int64_t>> gaps;
  auto it = read.upper_bound(first);
  if (it != read.begin() && std::prev(it)->second >= first - 1) --it;
  int64_t lo = first, hi = last, next = first;
  while (it != read.end() && it->first <= last + 1) {
    if (it->first > next) gaps.emplace_back(next, it->first - 1);
    next = std::max(next, it->second + 1);
    lo = std::min(lo, it->first);
    hi = std::max(hi, it->second);
    it = read.erase(it);
  }
  if (next <= last) gaps.emplace_back(next, last);
  read.emplace(lo, hi);
  return gaps;
}

// Keys whose searches found the same stored QSO compare alike in the database (its columns
// compare without letter case): their QSOs are paired together.
std::vector<std::vector<size_t>> keysSharingQsos(const std::vector<StationQsos>& keys) {
  std::vector<size_t> parent(keys.size());
  std::iota(parent.begin(), parent.end(), size_t(0));
  const auto root = [&](size_t k) {
    while (parent[k] != k) k = parent[k] = parent[parent[k]];
    return k;
  };
  std::unordered_map<int64_t, size_t> keyOf;
  for (size_t k = 0; k < keys.size(); ++k)
    for (const auto& [minute, id] : keys[k].stored)
      if (const auto [it, fresh] = keyOf.emplace(id, k); !fresh) parent[root(k)] = root(it->second);
  std::vector<std::vector<size_t>> groups;
  std::unordered_map<size_t, size_t> groupOf;
  for (size_t k = 0; k < keys.size(); ++k) {
    const auto [it, fresh] = groupOf.emplace(root(k), groups.size());
    if (fresh) groups.emplace_back();
    groups[it->second].push_back(k);
  }
  return groups;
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
  if (!hooks.findStored) finder.emplace(db);

  std::vector<Pending> pending;
  pending.reserve(doc.records.size());
  std::vector<StationQsos> keys;
  QHash<StationKey, size_t> keyIndex;
  // Reads the stored QSOs of the key within kNear minutes of `minute` that were not read yet;
  // true when there is any.
  const auto readNear = [&](const ImportQso& q, StationQsos& key, int64_t minute) {
    for (const auto& [first, last] : unread(key.read, minute - kNear, minute + kNear))
      for (const store::QsoMinute& m :
           hooks.findStored ? hooks.findStored(q, first, last)
                            : finder->between(logName, q.myCall, q.station, q.band, q.mode, first, last))
        key.stored.emplace(m.minute, m.id);
    const auto it = key.stored.lower_bound({minute - kNear, INT64_MIN});
    return it != key.stored.end() && it->first <= minute + kNear;
  };
  for (qsizetype k = 0; k < qsizetype(doc.records.size()); ++k) {
    if (!doc.isQso(doc.records[k])) continue;  // no QSO: not counted among the file's QSOs either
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
        bool near = false;
        if (!q.date.isEmpty()) added.minute = store::MinuteOfQso(q.date, q.time);
        if (added.minute) {
          const StationKey values{q.myCall, q.station, q.band, q.mode};
          auto it = keyIndex.find(values);
          if (it == keyIndex.end()) {
            it = keyIndex.insert(values, keys.size());
            keys.emplace_back();
          }
          StationQsos& key = keys[it.value()];
          key.pending.push_back(pending.size() - 1);
          near = readNear(q, key, *added.minute);
        }
        added.qso = std::move(p.qso);
        // Until the pairing, a QSO near a stored one counts as its duplicate.
        if (near) ++counts.duplicates; else ++counts.newQsos;
        break;
      }
    }
    if (counts.cancelled) break;
    if (auto note = NoteOf(doc, k, p)) counts.notes.push_back(*note);
    if (hooks.progress) hooks.progress(k + 1, counts, options);
  }

  // A run stopped while reading still stages what it had read; the pairing and the staging can
  // be stopped only when nothing stopped it before.
  const qsizetype done = counts.cancelled ? qsizetype(pending.size()) : qsizetype(doc.records.size());
  const bool mayStop = !counts.cancelled;
  const auto pause = [&] {
    if (hooks.progress) hooks.progress(done, counts, options);
    return mayStop && hooks.stopRequested && hooks.stopRequested();
  };

  Partners partners(pending.size());
  for (const std::vector<size_t>& group : keysSharingQsos(keys)) {
    if (std::all_of(group.begin(), group.end(), [&](size_t k) { return keys[k].stored.empty(); })) continue;
    std::vector<FileMoment> file;
    std::vector<StoredMoment> stored;
    std::unordered_set<int64_t> seen;
    for (size_t k : group) {
      for (size_t i : keys[k].pending) file.push_back({int64_t(i), *pending[i].minute});
      for (const auto& [minute, id] : keys[k].stored)
        if (group.size() == 1 || seen.insert(id).second) stored.push_back({id, minute});
    }
    const std::optional<Partners> paired = pause() ? std::nullopt : PairDuplicates(file, stored, pause);
    if (!paired) {  // stopped: nothing is staged, Tabla3 stays empty
      counts.cancelled = true;
      tx.commit();
      return counts;
    }
    for (size_t i = 0; i < file.size(); ++i) partners[size_t(file[i].index)] = (*paired)[i];
  }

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
    if (pause()) {
      counts.cancelled = true;
      break;
    }
  }
  tx.commit();
  return counts;
}

}  // namespace adif_import
