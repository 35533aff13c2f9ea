#pragma once
// The two ways the pairing solves one group of QSOs joined by nearness (see duplicate_pairing.h).
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "adif_import/duplicate_pairing.h"

namespace adif_import::pairing {

// Counts work and calls the caller's slice function once per slice; remembers a stop.
class Slices {
 public:
  explicit Slices(const std::function<bool()>& slice) : slice_(slice) {}
  // Adds `work` steps; true once the caller has asked to stop.
  bool add(size_t work) {
    if (stopped_) return true;
    done_ += work;
    if (done_ < kSliceWork) return false;
    done_ = 0;
    stopped_ = slice_ && slice_();
    return stopped_;
  }
  bool stopped() const { return stopped_; }

  // A few milliseconds of work at most.
  static constexpr size_t kSliceWork = size_t(1) << 14;

 private:
  const std::function<bool()>& slice_;
  size_t done_ = 0;
  bool stopped_ = false;
};

// Pairs as (index in a, index in b).
using PairList = std::vector<std::pair<size_t, size_t>>;

// `a` sorted by minute then index, `b` by minute then id; every QSO of either side is near one of
// the other, and the group is joined. nullopt when stopped.
// A table over both prefixes, kept to the band of prefixes within reach of each other: its cells
// are the QSO pairs less than kSameQsoMinutes apart, which suits groups spread over time.
std::optional<PairList> PairByTable(const std::vector<FileMoment>& a, const std::vector<StoredMoment>& b,
                                    Slices& slices);
// The number of cells PairByTable fills.
size_t TableCells(const std::vector<FileMoment>& a, const std::vector<StoredMoment>& b);
// Paths of least cost through the minutes the QSOs lie at: suits many QSOs in few minutes.
std::optional<PairList> PairByFlow(const std::vector<FileMoment>& a, const std::vector<StoredMoment>& b,
                                   Slices& slices);

}  // namespace adif_import::pairing
