// The former pairing, unchanged but for its name.
#include "adif_import/pairing_reference.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace pairing_reference {
namespace {

// Disjoint sets of the file's QSOs that share stored partners.
class Components {
 public:
  explicit Components(size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), size_t(0)); }
  size_t root(size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void join(size_t a, size_t b) { parent_[root(a)] = root(b); }

 private:
  std::vector<size_t> parent_;
};

// Best pairing so far of a prefix of both sides: more pairs, then less distance, then earlier QSOs
// of the file, then lower stored ids.
struct Worth {
  int32_t pairs = 0, distance = 0;
  int64_t fileSum = 0, storedSum = 0;
  bool operator==(const Worth&) const = default;
  bool beats(const Worth& o) const {
    return std::tie(o.pairs, distance, fileSum, storedSum) < std::tie(pairs, o.distance, o.fileSum, o.storedSum);
  }
};

// Cells above this many are not worth a table: the pairing then only maximises the pairs.
constexpr size_t kMaxCells = size_t(1) << 22;

struct FileSide {
  size_t index;    // in the file
  int64_t minute;
  std::vector<std::pair<size_t, int32_t>> edges;  // stored side index, minutes apart
};
struct StoredSide {
  int64_t id;
  int64_t minute;
};

// One group of QSOs joined by nearness, both sides sorted by time. Two pairings that cross can be
// uncrossed without losing a pair or adding distance (the window is the same for everyone), so
// the best pairing keeps the order of time and a table over both prefixes finds it. Only the
// prefixes within 10 minutes of each other differ, so the table is a band along the diagonal.
class GroupPairing {
 public:
  GroupPairing(const std::vector<FileSide>& a, const std::vector<StoredSide>& b) : a_(a), b_(b) {
    const size_t n = a.size(), m = b.size();
    hiB_.assign(n + 1, 0);
    lowJ_.assign(n + 1, 1);
    loA_.assign(m + 1, 0);
    size_t lo = 0, hi = 0;
    for (size_t i = 1; i <= n; ++i) {
      const int64_t t = a[i - 1].minute;
      while (lo < m && b[lo].minute < t - 9) ++lo;
      while (hi < m && b[hi].minute <= t + 9) ++hi;
      lowJ_[i] = lo + 1;
      hiB_[i] = hi;
    }
    size_t k = 0;
    for (size_t j = 1; j <= m; ++j) {
      while (k < n && a[k].minute <= b[j - 1].minute + 9) ++k;
      loA_[j] = k;
    }
    offset_.assign(n + 2, 0);
    for (size_t i = 1; i <= n; ++i) offset_[i + 1] = offset_[i] + (hiB_[i] >= lowJ_[i] ? hiB_[i] - lowJ_[i] + 1 : 0);
  }

  size_t cells() const { return offset_.back(); }

  // Pairs as (file side index, stored side index).
  std::vector<std::pair<size_t, size_t>> solve() {
    const size_t n = a_.size(), m = b_.size();
    cells_.assign(cells(), Worth{});
    for (size_t i = 1; i <= n; ++i)
      for (size_t j = lowJ_[i]; j <= hiB_[i]; ++j) {
        Worth best = get(i, j - 1);
        if (const Worth w = get(i - 1, j); w.beats(best)) best = w;
        if (const auto d = edge(i - 1, j - 1)) {
          Worth w = get(i - 1, j - 1);
          w.pairs += 1;
          w.distance += *d;
          w.fileSum += int64_t(a_[i - 1].index);
          w.storedSum += b_[j - 1].id;
          if (w.beats(best)) best = w;
        }
        cells_[offset_[i] + j - lowJ_[i]] = best;
      }
    std::vector<std::pair<size_t, size_t>> pairs;
    size_t i = n, j = m;
    for (;;) {
      std::tie(i, j) = canonical(i, j);
      if (i == 0 || j == 0) break;
      const Worth here = get(i, j);
      if (get(i, j - 1) == here) {
        --j;
      } else if (get(i - 1, j) == here) {
        --i;
      } else {
        pairs.emplace_back(i - 1, j - 1);
        --i;
        --j;
      }
    }
    return pairs;
  }

 private:
  std::optional<int32_t> edge(size_t i, size_t j) const {
    for (const auto& [k, d] : a_[i].edges)
      if (k == j) return d;
    return std::nullopt;
  }
  // The prefixes (i, j) worth the same as the given ones: stored QSOs after every file QSO's
  // window and file QSOs after every stored QSO's window add nothing.
  std::pair<size_t, size_t> canonical(size_t i, size_t j) const {
    for (;;) {
      if (i == 0 || j == 0) return {i, j};
      if (j > hiB_[i]) j = hiB_[i];
      else if (j < lowJ_[i]) i = loA_[j];
      else return {i, j};
    }
  }
  Worth get(size_t i, size_t j) const {
    std::tie(i, j) = canonical(i, j);
    if (i == 0 || j == 0) return {};
    return cells_[offset_[i] + j - lowJ_[i]];
  }

  const std::vector<FileSide>& a_;
  const std::vector<StoredSide>& b_;
  std::vector<size_t> hiB_, lowJ_, loA_, offset_;
  std::vector<Worth> cells_;
};

// For a group too dense for the table: in time order, each QSO of the file takes the earliest
// free stored QSO near it, which pairs as many as can be paired.
std::vector<std::pair<size_t, size_t>> pairGreedily(const std::vector<FileSide>& a, size_t storedCount) {
  std::vector<bool> taken(storedCount);
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t i = 0; i < a.size(); ++i) {
    std::optional<size_t> best;
    for (const auto& [k, d] : a[i].edges)
      if (!taken[k] && (!best || k < *best)) best = k;
    if (best) {
      taken[*best] = true;
      pairs.emplace_back(i, *best);
    }
  }
  return pairs;
}

// The stored QSO's moment, from how far it is from the group's QSOs of the file near it: the
// reading that agrees with each of them and puts no other QSO of the group within 10 minutes (which
// would have seen it). `sorted` holds the minutes of the group's QSOs of the file.
int64_t storedMinute(const std::vector<std::pair<int64_t, int64_t>>& seen, const std::vector<int64_t>& sorted) {
  const auto [t0, d0] = seen.front();
  for (const int64_t c : {t0 - d0, t0 + d0}) {
    bool agrees = true;
    for (const auto& [t, d] : seen) agrees &= (t > c ? t - c : c - t) == d;
    const auto near = std::upper_bound(sorted.begin(), sorted.end(), c + 9) -
                      std::lower_bound(sorted.begin(), sorted.end(), c - 9);
    if (agrees && size_t(near) == seen.size()) return c;
  }
  return t0;
}

}  // namespace

std::vector<std::optional<int64_t>> FormerPairing(const std::vector<int64_t>& fileMinutes,
                                                   const std::vector<std::vector<store::NearbyQso>>& nearby) {
  const size_t n = fileMinutes.size();
  std::vector<std::optional<int64_t>> partner(n);
  Components sets(n);
  std::unordered_map<int64_t, size_t> firstSeen;
  for (size_t i = 0; i < n; ++i)
    for (const store::NearbyQso& q : nearby[i]) {
      const auto [it, fresh] = firstSeen.emplace(q.id, i);
      if (!fresh) sets.join(i, it->second);
    }

  // Groups in order of their first QSO of the file.
  std::unordered_map<size_t, size_t> groupOf;
  std::vector<std::vector<size_t>> groups;
  for (size_t i = 0; i < n; ++i) {
    if (nearby[i].empty()) continue;
    const auto [it, fresh] = groupOf.emplace(sets.root(i), groups.size());
    if (fresh) groups.emplace_back();
    groups[it->second].push_back(i);
  }

  for (const std::vector<size_t>& g : groups) {
    if (g.size() == 1 && nearby[g[0]].size() == 1) {  // the usual case: one QSO, one stored
      partner[g[0]] = nearby[g[0]][0].id;
      continue;
    }
    // The stored side, with the moments the file's QSOs see it at.
    std::unordered_map<int64_t, std::vector<std::pair<int64_t, int64_t>>> seen;
    for (size_t i : g)
      for (const store::NearbyQso& q : nearby[i]) seen[q.id].emplace_back(fileMinutes[i], q.minutes);
    std::vector<int64_t> sorted;
    for (size_t i : g) sorted.push_back(fileMinutes[i]);
    std::sort(sorted.begin(), sorted.end());
    std::vector<StoredSide> b;
    b.reserve(seen.size());
    for (const auto& [id, s] : seen) b.push_back({id, storedMinute(s, sorted)});
    std::sort(b.begin(), b.end(), [](const StoredSide& x, const StoredSide& y) {
      return std::tie(x.minute, x.id) < std::tie(y.minute, y.id);
    });
    std::unordered_map<int64_t, size_t> bIndex;
    for (size_t k = 0; k < b.size(); ++k) bIndex[b[k].id] = k;
    std::vector<FileSide> a;
    a.reserve(g.size());
    for (size_t i : g) {
      FileSide f{i, fileMinutes[i], {}};
      for (const store::NearbyQso& q : nearby[i]) f.edges.emplace_back(bIndex[q.id], int32_t(q.minutes));
      a.push_back(std::move(f));
    }
    std::sort(a.begin(), a.end(), [](const FileSide& x, const FileSide& y) {
      return std::tie(x.minute, x.index) < std::tie(y.minute, y.index);
    });
    GroupPairing table(a, b);
    const auto pairs = table.cells() <= kMaxCells ? table.solve() : pairGreedily(a, b.size());
    for (const auto& [i, k] : pairs) partner[a[i].index] = b[k].id;
  }
  return partner;
}

}  // namespace pairing_reference
