// Pairing of a group spread over time: a table over both prefixes.
#include <tuple>

#include "adif_import/duplicate_pairing_parts.h"

namespace adif_import::pairing {
namespace {

constexpr int64_t kNear = kSameQsoMinutes - 1;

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

// Both sides sorted by time. Two pairings that cross can be uncrossed without losing a pair or
// adding distance (the window is the same for everyone), so the best pairing keeps the order of
// time and a table over both prefixes finds it. Only the prefixes within reach of each other
// differ, so the table is a band along the diagonal, and every cell of the band is a pair of QSOs
// near each other.
class Table {
 public:
  Table(const std::vector<FileMoment>& a, const std::vector<StoredMoment>& b) : a_(a), b_(b) {
    const size_t n = a.size(), m = b.size();
    hiB_.assign(n + 1, 0);
    lowJ_.assign(n + 1, 1);
    loA_.assign(m + 1, 0);
    size_t lo = 0, hi = 0;
    for (size_t i = 1; i <= n; ++i) {
      const int64_t t = a[i - 1].minute;
      while (lo < m && b[lo].minute < t - kNear) ++lo;
      while (hi < m && b[hi].minute <= t + kNear) ++hi;
      lowJ_[i] = lo + 1;
      hiB_[i] = hi;
    }
    size_t k = 0;
    for (size_t j = 1; j <= m; ++j) {
      while (k < n && a[k].minute <= b[j - 1].minute + kNear) ++k;
      loA_[j] = k;
    }
    offset_.assign(n + 2, 0);
    for (size_t i = 1; i <= n; ++i) offset_[i + 1] = offset_[i] + (hiB_[i] >= lowJ_[i] ? hiB_[i] - lowJ_[i] + 1 : 0);
  }

  size_t cells() const { return offset_.back(); }

  std::optional<PairList> solve(Slices& slices) {
    const size_t n = a_.size(), m = b_.size();
    cells_.assign(cells(), Worth{});
    for (size_t i = 1; i <= n; ++i) {
      for (size_t j = lowJ_[i]; j <= hiB_[i]; ++j) {
        Worth best = get(i, j - 1);
        if (const Worth w = get(i - 1, j); w.beats(best)) best = w;
        Worth w = get(i - 1, j - 1);
        const int64_t apart = a_[i - 1].minute - b_[j - 1].minute;
        w.pairs += 1;
        w.distance += int32_t(apart < 0 ? -apart : apart);
        w.fileSum += a_[i - 1].index;
        w.storedSum += b_[j - 1].id;
        if (w.beats(best)) best = w;
        cells_[offset_[i] + j - lowJ_[i]] = best;
      }
      if (slices.add(hiB_[i] + 1 - lowJ_[i] + 1)) return std::nullopt;
    }
    PairList pairs;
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

  const std::vector<FileMoment>& a_;
  const std::vector<StoredMoment>& b_;
  std::vector<size_t> hiB_, lowJ_, loA_, offset_;
  std::vector<Worth> cells_;
};

}  // namespace

size_t TableCells(const std::vector<FileMoment>& a, const std::vector<StoredMoment>& b) {
  return Table(a, b).cells();
}

std::optional<PairList> PairByTable(const std::vector<FileMoment>& a, const std::vector<StoredMoment>& b,
                                    Slices& slices) {
  return Table(a, b).solve(slices);
}

}  // namespace adif_import::pairing
