#pragma once
// Pairs QSOs of a file with the stored QSOs they repeat, one to one.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace adif_import {

// Two QSOs of one station, band, mode and own call whose moments, in whole minutes, lie less than
// this far apart may be the same QSO.
constexpr int64_t kSameQsoMinutes = 10;

// A QSO of the file: its place among the file's QSOs (earlier ones are paired first when all else
// is equal) and its moment in minutes.
struct FileMoment {
  int64_t index = 0;
  int64_t minute = 0;
};
// A stored QSO: its id and its moment in minutes.
struct StoredMoment {
  int64_t id = 0;
  int64_t minute = 0;
};

using Partners = std::vector<std::optional<int64_t>>;

// Pairs the file's QSOs of one station, band, mode and own call with the stored ones less than
// kSameQsoMinutes from them. Pairs as many as can be paired; among those pairings, the one with the
// least total distance; equally good ones pair the earlier QSOs of the file, then the lower stored
// ids. Result: each QSO's stored partner, in the order of `file`, or nullopt.
// Time grows as n log n with the QSOs of both sides and memory linearly, however close together
// they lie. `slice` is called after each bounded slice of work (so a window can see its keys);
// when it answers true the pairing stops and nothing is returned.
std::optional<Partners> PairDuplicates(const std::vector<FileMoment>& file, const std::vector<StoredMoment>& stored,
                                       const std::function<bool()>& slice = {});

}  // namespace adif_import
