#pragma once
// The pairing as it was before it grew only as n log n: a table over every pair of near QSOs,
// kept as the slow reference the present pairing must agree with.
#include <cstdint>
#include <optional>
#include <vector>

#include "store/main_log_ops.h"

namespace pairing_reference {

// `fileMinutes[i]` is the moment of QSO i of the file (in minutes) and `nearby[i]` the stored QSOs
// less than 10 minutes from it, nearest first. Each QSO's stored partner, or nullopt.
std::vector<std::optional<int64_t>> FormerPairing(const std::vector<int64_t>& fileMinutes,
                                                  const std::vector<std::vector<store::NearbyQso>>& nearby);

}  // namespace pairing_reference
