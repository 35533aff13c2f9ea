// The pairing of the file's QSOs with stored ones: against every pairing of small generated cases
// (also paired by flow alone), against the former pairing on generated groups of every shape, and
// on many QSOs in one window.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <tuple>

#include "adif_import/db_helpers.h"
#include "adif_import/duplicate_pairing.h"
#include "adif_import/duplicate_pairing_parts.h"
#include "adif_import/loader.h"
#include "adif_import/pairing_reference.h"
#include "adif_import/staging.h"
#include "common/test_env.h"

using namespace adif_import;

namespace {

struct Case {
  std::vector<FileMoment> file;
  std::vector<StoredMoment> stored;
};

// As the log book's search gives them: every stored QSO less than 10 minutes away, nearest first,
// then lowest id.
std::vector<store::NearbyQso> nearbyOf(const Case& c, int64_t minute) {
  std::vector<store::NearbyQso> near;
  for (const StoredMoment& s : c.stored)
    if (std::abs(s.minute - minute) < kSameQsoMinutes) near.push_back({s.id, std::abs(s.minute - minute)});
  std::sort(near.begin(), near.end(), [](auto& a, auto& b) { return std::tie(a.minutes, a.id) < std::tie(b.minutes, b.id); });
  return near;
}

// The former pairing of the case, in the order of `c.file`. The former pairing knew a QSO's place
// in the file by its place in its input: the places between are QSOs near nothing.
Partners formerOf(const Case& c) {
  int64_t last = 0;
  for (const FileMoment& f : c.file) last = std::max(last, f.index);
  std::vector<int64_t> minutes(size_t(last + 1), 0);
  std::vector<std::vector<store::NearbyQso>> nearby(size_t(last + 1));
  for (const FileMoment& f : c.file) {
    minutes[size_t(f.index)] = f.minute;
    nearby[size_t(f.index)] = nearbyOf(c, f.minute);
  }
  const auto byPlace = pairing_reference::FormerPairing(minutes, nearby);
  Partners out;
  for (const FileMoment& f : c.file) out.push_back(byPlace[size_t(f.index)]);
  return out;
}

Partners pair(const Case& c) {
  const std::optional<Partners> p = PairDuplicates(c.file, c.stored);
  EXPECT_TRUE(p.has_value());
  return p.value_or(Partners(c.file.size()));
}

// More pairs, then less distance, then earlier QSOs of the file, then lower stored ids.
using Score = std::tuple<int, int64_t, int64_t, int64_t>;  // pairs, -distance, -fileSum, -storedSum

// The pairing's score, or nullopt when it is no pairing: a stored QSO twice, or one not near.
std::optional<Score> scoreOf(const Case& c, const Partners& partner) {
  Score s{0, 0, 0, 0};
  std::set<int64_t> used;
  for (size_t i = 0; i < partner.size(); ++i) {
    if (!partner[i]) continue;
    const auto it = std::find_if(c.stored.begin(), c.stored.end(), [&](auto& q) { return q.id == *partner[i]; });
    if (it == c.stored.end() || !used.insert(*partner[i]).second) return std::nullopt;
    const int64_t d = std::abs(it->minute - c.file[i].minute);
    if (d >= kSameQsoMinutes) return std::nullopt;
    ++std::get<0>(s);
    std::get<1>(s) -= d;
    std::get<2>(s) -= c.file[i].index;
    std::get<3>(s) -= *partner[i];
  }
  return s;
}

// Every pairing, by brute force.
void bestOf(const Case& c, size_t i, std::set<int64_t>& used, Partners& cur, Score* best) {
  if (i == c.file.size()) {
    *best = std::max(*best, *scoreOf(c, cur));
    return;
  }
  cur[i].reset();
  bestOf(c, i + 1, used, cur, best);
  for (const store::NearbyQso& q : nearbyOf(c, c.file[i].minute))
    if (used.insert(q.id).second) {
      cur[i] = q.id;
      bestOf(c, i + 1, used, cur, best);
      cur[i].reset();
      used.erase(q.id);
    }
}

// The former pairing knew a stored QSO's minute only by its distances from the QSOs of the file
// near it, and read it before them when they all lie at one minute before it: such a QSO can be
// paired differently among equally good pairings.
bool formerMayMisreadAMinute(const Case& c) {
  for (const StoredMoment& s : c.stored) {
    std::set<int64_t> seers;
    for (const FileMoment& f : c.file)
      if (std::abs(f.minute - s.minute) < kSameQsoMinutes) seers.insert(f.minute);
    if (seers.size() == 1 && *seers.begin() < s.minute) return true;
  }
  return false;
}

std::string describe(const Case& c) {
  std::string s = "file";
  for (const FileMoment& f : c.file) s += " " + std::to_string(f.index) + "@" + std::to_string(f.minute);
  s += " stored";
  for (const StoredMoment& q : c.stored) s += " " + std::to_string(q.id) + "@" + std::to_string(q.minute);
  return s;
}

// A group of `n` QSOs of the file and `m` stored ones at minutes drawn from `span` minutes; places
// in the file and stored ids drawn apart from time, as a file and a log book hold them.
Case draw(std::mt19937& rng, int n, int m, int span) {
  Case c;
  std::vector<int64_t> places(size_t(n) * 3);
  std::iota(places.begin(), places.end(), int64_t(0));
  std::shuffle(places.begin(), places.end(), rng);
  for (int i = 0; i < n; ++i) c.file.push_back({places[size_t(i)], int64_t(rng() % unsigned(span))});
  std::vector<int64_t> ids(size_t(m) * 3);
  std::iota(ids.begin(), ids.end(), int64_t(100));
  std::shuffle(ids.begin(), ids.end(), rng);
  for (int k = 0; k < m; ++k) c.stored.push_back({ids[size_t(k)], int64_t(rng() % unsigned(span))});
  return c;
}

// The case paired whole by flow, the way a crowded group is paired, whatever its size.
Partners pairByFlow(const Case& c) {
  std::vector<size_t> order(c.file.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    return std::tie(c.file[x].minute, c.file[x].index) < std::tie(c.file[y].minute, c.file[y].index);
  });
  std::vector<FileMoment> a;
  for (size_t i : order) a.push_back(c.file[i]);
  std::vector<StoredMoment> b = c.stored;
  std::sort(b.begin(), b.end(), [](auto& x, auto& y) { return std::tie(x.minute, x.id) < std::tie(y.minute, y.id); });
  const std::function<bool()> never;
  pairing::Slices slices(never);
  Partners out(c.file.size());
  const std::optional<pairing::PairList> pairs = pairing::PairByFlow(a, b, slices);
  for (const auto& [i, k] : *pairs) out[order[i]] = b[k].id;
  return out;
}

}  // namespace

TEST(DuplicatePairing, MatchesTheBestOfEveryPairingOnGeneratedCases) {
  std::mt19937 rng(30);
  int paired = 0, failures = 0;
  const int cases = 20000;
  for (int n = 0; n < cases; ++n) {
    const Case c = draw(rng, 1 + int(rng() % 5), 1 + int(rng() % 5), 5 + int(rng() % 30));
    const Partners partner = pair(c);
    Score best{-1, 0, 0, 0};
    Partners cur(c.file.size());
    std::set<int64_t> used;
    bestOf(c, 0, used, cur, &best);
    const std::optional<Score> got = scoreOf(c, partner), byFlow = scoreOf(c, pairByFlow(c));
    paired += got ? std::get<0>(*got) : 0;
    if (got != best || byFlow != best) {
      ADD_FAILURE() << describe(c) << ": pairs " << (got ? std::get<0>(*got) : -1) << " and by flow "
                    << (byFlow ? std::get<0>(*byFlow) : -1) << " of " << std::get<0>(best);
      if (++failures > 10) break;
    }
  }
  EXPECT_GT(paired, cases);  // the cases do pair
}

// Groups spread over hours (each QSO near a few), groups of many QSOs within a few minutes, and
// both in one: the pairing is the former one, QSO for QSO.
TEST(DuplicatePairing, SameAsTheFormerPairingOnGeneratedGroupsOfEveryShape) {
  std::mt19937 rng(34);
  struct Shape {
    const char* name;
    int maxFile, maxStored, span;  // span 0: as many minutes as QSOs, times five
  };
  const Shape shapes[] = {{"spread", 80, 80, 0}, {"one minute", 120, 120, 1}, {"ten minutes", 150, 150, 10},
                          {"twenty minutes", 200, 120, 20}, {"few stored", 200, 8, 12}, {"few in the file", 8, 200, 12}};
  int failures = 0, compared = 0, pairs = 0, misreadings = 0;
  for (const Shape& shape : shapes)
    for (int k = 0; k < 400; ++k) {
      const int n = 1 + int(rng() % unsigned(shape.maxFile)), m = 1 + int(rng() % unsigned(shape.maxStored));
      Case c = draw(rng, n, m, shape.span ? shape.span : 5 * (n + m));
      if (k % 4 == 0) {  // a dense group beside a spread one
        const Case tail = draw(rng, n, m, 5 * (n + m));
        for (FileMoment f : tail.file) c.file.push_back({f.index + 10 * n, f.minute + shape.span + 5});
        for (StoredMoment s : tail.stored) c.stored.push_back({s.id + 10 * m, s.minute + shape.span + 5});
      }
      const Partners got = pair(c), former = formerOf(c);
      const bool misread = formerMayMisreadAMinute(c);
      ++compared;
      misreadings += misread;
      for (const auto& p : got) pairs += p.has_value();
      const std::optional<Score> score = scoreOf(c, got);
      if (!score || (misread ? score != scoreOf(c, former) : got != former)) {
        ADD_FAILURE() << shape.name << (misread ? " (misread)" : "") << ": " << describe(c);
        if (++failures > 5) return;
      }
    }
  EXPECT_EQ(compared, 2400);
  EXPECT_LT(misreadings, compared / 2);  // most cases are compared QSO for QSO
  EXPECT_GT(pairs, 2400 * 10);
}

// Thousands of QSOs with one station in ten minutes, the same ones in the log book and the file
// (a file imported twice): each one replaces the stored QSO of its own minute, and both sides are
// paired in full.
TEST(DuplicatePairing, ManyQsosInOneWindowPairWithTheirOwnMinute) {
  for (const int n : {1000, 16000}) {
    Case c;
    for (int i = 0; i < n; ++i) {
      c.file.push_back({i, 720 + i % 10});
      c.stored.push_back({1 + i, 720 + i % 10});
    }
    const Partners got = pair(c);
    const std::optional<Score> score = scoreOf(c, got);
    ASSERT_TRUE(score);
    EXPECT_EQ(std::get<0>(*score), n);
    EXPECT_EQ(std::get<1>(*score), 0);  // no distance: each with its own minute
    // The earliest QSO of the file with the lowest id of its minute, and so on.
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[size_t(n - 1)], n);
  }
}

// The work is cut into slices, each offered to the caller, who can stop it: the pairing of 16,000
// QSOs in one window takes many slices, and a stop at the third ends it with nothing returned and
// no slice after it.
TEST(DuplicatePairing, StopsAtTheSliceItIsAskedTo) {
  Case c;
  for (int i = 0; i < 16000; ++i) {
    c.file.push_back({i, 720 + i % 10});
    c.stored.push_back({1 + i, 720 + (i * 7) % 10});
  }
  int slices = 0;
  ASSERT_TRUE(PairDuplicates(c.file, c.stored, [&] { return ++slices < 0; }));
  EXPECT_GT(slices, 10);
  int after = 0;
  slices = 0;
  EXPECT_FALSE(PairDuplicates(c.file, c.stored, [&] {
    after += slices >= 3;
    return ++slices == 3;
  }));
  EXPECT_EQ(slices, 3);
  EXPECT_EQ(after, 0);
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
