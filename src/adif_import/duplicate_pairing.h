#pragma once
// Pairs QSOs of a file with the stored QSOs they repeat, one to one.
#include <cstdint>
#include <optional>
#include <vector>

#include "store/main_log_ops.h"

namespace adif_import {

// `fileMinutes[i]` is the moment of QSO i of the file (in minutes) and `nearby[i]` the stored QSOs
// less than 10 minutes from it. Pairs as many QSOs of the file as can be paired; among those
// pairings, the one with the least total distance; equally good ones pair the earlier QSOs of the
// file, then the lower stored ids. Result: each QSO's stored partner, or nullopt.
std::vector<std::optional<int64_t>> PairDuplicates(const std::vector<int64_t>& fileMinutes,
                                                   const std::vector<std::vector<store::NearbyQso>>& nearby);

}  // namespace adif_import
