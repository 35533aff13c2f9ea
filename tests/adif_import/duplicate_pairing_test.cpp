// The pairing of the file's QSOs with stored ones, against every pairing of small generated cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

#include "adif_import/db_helpers.h"
#include "adif_import/duplicate_pairing.h"
#include "adif_import/loader.h"
#include "adif_import/staging.h"
#include "common/test_env.h"

using namespace adif_import;

namespace {

// More pairs, then less distance, then earlier QSOs of the file, then lower stored ids.
using Score = std::tuple<int, int64_t, int64_t, int64_t>;  // pairs, -distance, -fileSum, -storedSum

struct Case {
  std::vector<int64_t> file;           // minutes
  std::vector<int64_t> storedMinutes;  // of stored id 100 + k
  std::vector<std::vector<store::NearbyQso>> nearby;
};

Case makeCase(std::mt19937& rng) {
  Case c;
  const int n = 1 + int(rng() % 5), m = 1 + int(rng() % 5), span = 5 + int(rng() % 30);
  for (int i = 0; i < n; ++i) c.file.push_back(int64_t(rng() % unsigned(span)));
  for (int k = 0; k < m; ++k) c.storedMinutes.push_back(int64_t(rng() % unsigned(span)));
  // As the log book's search gives them: nearest first, then lowest id.
  for (int64_t t : c.file) {
    std::vector<store::NearbyQso> near;
    for (int k = 0; k < m; ++k)
      if (std::abs(c.storedMinutes[size_t(k)] - t) < 10) near.push_back({100 + k, std::abs(c.storedMinutes[size_t(k)] - t)});
    std::stable_sort(near.begin(), near.end(), [](auto& a, auto& b) { return a.minutes < b.minutes; });
    c.nearby.push_back(near);
  }
  return c;
}

Score scoreOf(const Case& c, const std::vector<std::optional<int64_t>>& partner) {
  Score s{0, 0, 0, 0};
  for (size_t i = 0; i < partner.size(); ++i)
    if (partner[i]) {
      ++std::get<0>(s);
      std::get<1>(s) -= std::abs(c.storedMinutes[size_t(*partner[i] - 100)] - c.file[i]);
      std::get<2>(s) -= int64_t(i);
      std::get<3>(s) -= *partner[i];
    }
  return s;
}

// Every pairing, by brute force.
void bestOf(const Case& c, size_t i, std::set<int64_t>& used, std::vector<std::optional<int64_t>>& cur, Score* best) {
  if (i == c.file.size()) {
    *best = std::max(*best, scoreOf(c, cur));
    return;
  }
  cur[i].reset();
  bestOf(c, i + 1, used, cur, best);
  for (const store::NearbyQso& q : c.nearby[i])
    if (used.insert(q.id).second) {
      cur[i] = q.id;
      bestOf(c, i + 1, used, cur, best);
      cur[i].reset();
      used.erase(q.id);
    }
}

}  // namespace

TEST(DuplicatePairing, MatchesTheBestOfEveryPairingOnGeneratedCases) {
  std::mt19937 rng(30);
  int paired = 0, cases = 0, failures = 0;
  for (int n = 0; n < 20000; ++n, ++cases) {
    const Case c = makeCase(rng);
    const auto partner = PairDuplicates(c.file, c.nearby);
    // One to one, and only with a stored QSO near it.
    std::set<int64_t> used;
    bool valid = true;
    for (size_t i = 0; i < partner.size(); ++i)
      if (partner[i]) {
        valid &= used.insert(*partner[i]).second;
        valid &= std::any_of(c.nearby[i].begin(), c.nearby[i].end(), [&](auto& q) { return q.id == *partner[i]; });
        ++paired;
      }
    Score best{-1, 0, 0, 0};
    std::vector<std::optional<int64_t>> cur(c.file.size());
    bestOf(c, 0, used = {}, cur, &best);
    const Score got = scoreOf(c, partner);
    if (!valid || got != best) {
      std::string what = "file";
      for (auto t : c.file) what += " " + std::to_string(t);
      what += " stored";
      for (auto t : c.storedMinutes) what += " " + std::to_string(t);
      ADD_FAILURE() << what << ": pairs " << std::get<0>(got) << " of " << std::get<0>(best) << ", distance "
                    << -std::get<1>(got) << " against " << -std::get<1>(best);
      if (++failures > 10) break;
    }
  }
  EXPECT_GT(paired, cases);  // the cases do pair
}

TEST(DuplicatePairing, ReplacingPairsEveryQsoOfTheFileThatCanBePaired) {
  // Stored 12:00 and 12:09, file 12:05 and 12:14: nearest first would take 12:09 for 12:05 and
  // leave 12:14 without a partner; both are paired, and "Sí" replaces both.
  testenv::TempProgramFolder dir;
  const int64_t at1200 = importtest::addQso("Log", "K1AB", "01/01/2024", "12:00");
  const int64_t at1209 = importtest::addQso("Log", "K1AB", "01/01/2024", "12:09");
  const QByteArray text =
      "<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>1205<BAND:3>20m<MODE:2>CW<STATION_CALLSIGN:5>LU9ZZ<EOR>"
      "<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>1214<BAND:3>20m<MODE:2>CW<STATION_CALLSIGN:5>LU9ZZ<EOR>";
  const RunCounts counts = StageRecords(store::Db(), ReadAdifBytes(text), {}, "Log");
  EXPECT_EQ(counts.duplicates, 2);
  EXPECT_EQ(counts.newQsos, 0);
  EXPECT_EQ(importtest::rows("Tabla3", "Hora='12:05' AND Dupe='" + QString::number(at1200) + "'").size(), 1);
  EXPECT_EQ(importtest::rows("Tabla3", "Hora='12:14' AND Dupe='" + QString::number(at1209) + "'").size(), 1);
  const LoadResult loaded = LoadStagedQsos(store::Db(), "Log", true);
  EXPECT_EQ(loaded.replaced, 2);
  EXPECT_EQ(loaded.appended, 0);
  EXPECT_EQ(importtest::rows("Tabla1", "Estacion='K1AB'").size(), 2);
  EXPECT_EQ(importtest::rows("Tabla1", "id=" + QString::number(at1200) + " AND Hora='12:05'").size(), 1);
  EXPECT_EQ(importtest::rows("Tabla1", "id=" + QString::number(at1209) + " AND Hora='12:14'").size(), 1);
  store::CloseDb();
}
