#include "adif_import/duplicate_pairing.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "adif_import/duplicate_pairing_parts.h"

namespace adif_import {
namespace {

constexpr int64_t kNear = kSameQsoMinutes - 1;
// A group whose table would hold more cells than this many per QSO (many QSOs within a few
// minutes of each other) is paired by flow, whose work grows with the QSOs and not their square.
constexpr size_t kTableCellsPerQso = 32;

}  // namespace

std::optional<Partners> PairDuplicates(const std::vector<FileMoment>& file, const std::vector<StoredMoment>& stored,
                                       const std::function<bool()>& slice) {
  pairing::Slices slices(slice);
  const size_t n = file.size();
  Partners partner(n);
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t(0));
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    return std::tie(file[x].minute, file[x].index) < std::tie(file[y].minute, file[y].index);
  });
  std::vector<StoredMoment> b = stored;
  std::sort(b.begin(), b.end(), [](const StoredMoment& x, const StoredMoment& y) {
    return std::tie(x.minute, x.id) < std::tie(y.minute, y.id);
  });
  if (slices.add(n + b.size())) return std::nullopt;

  // Groups joined by nearness: a QSO of the file reaches the stored ones within kNear minutes, a
  // run of neighbours in time order; QSOs of the file whose runs overlap share a group.
  std::vector<FileMoment> groupFile;
  std::vector<size_t> groupPlace;  // in `file`
  std::vector<StoredMoment> groupStored;
  size_t groupLo = 0, groupHi = 0;
  const auto solve = [&]() -> bool {
    groupStored.assign(b.begin() + ptrdiff_t(groupLo), b.begin() + ptrdiff_t(groupHi));
    if (groupFile.size() == 1 && groupStored.size() == 1) {  // the usual case: one QSO, one stored
      partner[groupPlace[0]] = groupStored[0].id;
      return true;
    }
    const size_t cells = pairing::TableCells(groupFile, groupStored);
    const auto pairs = cells <= kTableCellsPerQso * (groupFile.size() + groupStored.size())
                           ? pairing::PairByTable(groupFile, groupStored, slices)
                           : pairing::PairByFlow(groupFile, groupStored, slices);
    if (!pairs) return false;
    for (const auto& [i, k] : *pairs) partner[groupPlace[i]] = groupStored[k].id;
    return !slices.add(groupFile.size() + groupStored.size());
  };
  size_t lo = 0, hi = 0;
  for (const size_t place : order) {
    const FileMoment& f = file[place];
    while (lo < b.size() && b[lo].minute < f.minute - kNear) ++lo;
    while (hi < b.size() && b[hi].minute <= f.minute + kNear) ++hi;
    if (lo == hi) continue;  // nothing stored near it: new
    if (!groupFile.empty() && lo >= groupHi) {
      if (!solve()) return std::nullopt;
      groupFile.clear();
      groupPlace.clear();
    }
    if (groupFile.empty()) groupLo = lo;
    groupHi = hi;
    groupFile.push_back(f);
    groupPlace.push_back(place);
  }
  if (!groupFile.empty() && !solve()) return std::nullopt;
  return partner;
}

}  // namespace adif_import
