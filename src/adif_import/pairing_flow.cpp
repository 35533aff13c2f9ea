// Pairing of a group of many QSOs within a few minutes: a flow of least cost through the minutes.
//
// The QSOs of one side at one minute differ only in their places in the file or ids: the best
// pairing takes the earliest of them. So a pairing is told by how many QSOs it takes at each
// minute of either side, and those counts are a flow from the file's minutes to the stored ones
// less than kSameQsoMinutes away. Each path of least cost adds one pair, so the flow after the
// last path has the most pairs, then the least distance, then the earliest QSOs of the file,
// then the lowest stored ids. The taken QSOs of both sides, each in order of time, are paired
// first with first: uncrossed, as the table pairs them.
#include <algorithm>
#include <cstdint>
#include <queue>
#include <tuple>

#include "adif_import/duplicate_pairing_parts.h"

namespace adif_import::pairing {
namespace {

constexpr int64_t kNear = kSameQsoMinutes - 1;

// Distance, then place in the file, then stored id: compared in that order, added part by part.
struct Cost {
  int64_t distance = 0, place = 0, id = 0;
  Cost operator+(const Cost& o) const { return {distance + o.distance, place + o.place, id + o.id}; }
  Cost operator-(const Cost& o) const { return {distance - o.distance, place - o.place, id - o.id}; }
  auto operator<=>(const Cost&) const = default;
};

// The QSOs of one side at one minute: [begin, end) of the sorted side, earliest first.
struct Run {
  int64_t minute;
  size_t begin, end;
  size_t used = 0;
};

template <typename Point>
std::vector<Run> runsOf(const std::vector<Point>& side) {
  std::vector<Run> runs;
  for (size_t k = 0; k < side.size(); ++k)
    if (runs.empty() || runs.back().minute != side[k].minute) {
      if (!runs.empty()) runs.back().end = k;
      runs.push_back({side[k].minute, k, side.size()});
    }
  return runs;
}

class Flow {
 public:
  Flow(const std::vector<FileMoment>& a, const std::vector<StoredMoment>& b)
      : a_(a), b_(b), fileRuns_(runsOf(a)), storedRuns_(runsOf(b)) {
    const size_t f = fileRuns_.size(), g = storedRuns_.size();
    storedLo_.resize(f);
    storedHi_.resize(f);
    flowAt_.resize(f + 1);
    size_t lo = 0, hi = 0;
    for (size_t x = 0; x < f; ++x) {
      const int64_t t = fileRuns_[x].minute;
      while (lo < g && storedRuns_[lo].minute < t - kNear) ++lo;
      while (hi < g && storedRuns_[hi].minute <= t + kNear) ++hi;
      storedLo_[x] = lo;
      storedHi_[x] = hi;
      flowAt_[x + 1] = flowAt_[x] + (hi - lo);
    }
    flow_.assign(flowAt_[f], 0);
    fileLo_.resize(g);
    fileHi_.resize(g);
    lo = hi = 0;
    for (size_t y = 0; y < g; ++y) {
      const int64_t t = storedRuns_[y].minute;
      while (lo < f && fileRuns_[lo].minute < t - kNear) ++lo;
      while (hi < f && fileRuns_[hi].minute <= t + kNear) ++hi;
      fileLo_[y] = lo;
      fileHi_[y] = hi;
    }
    // Every path takes one QSO of each side: the least place and id are taken off, so that no
    // cost out of the source or into the sink is below zero, which the search needs at its start.
    for (const FileMoment& q : a) leastPlace_ = std::min(leastPlace_, q.index);
    for (const StoredMoment& q : b) leastId_ = std::min(leastId_, q.id);
    const size_t nodes = f + g + 2;
    potential_.assign(nodes, Cost{});
    dist_.resize(nodes);
    from_.resize(nodes);
    state_.resize(nodes);
  }

  std::optional<PairList> solve(Slices& slices) {
    for (;;) {
      const std::optional<size_t> work = shortestPath();
      if (!work) break;
      augment();
      if (slices.add(*work)) return std::nullopt;
    }
    // The taken QSOs of both sides in order of time, first with first.
    PairList pairs;
    std::vector<size_t> taken;
    for (const Run& r : storedRuns_)
      for (size_t k = r.begin; k < r.begin + r.used; ++k) taken.push_back(k);
    size_t next = 0;
    for (const Run& r : fileRuns_)
      for (size_t k = r.begin; k < r.begin + r.used; ++k) pairs.emplace_back(k, taken[next++]);
    return pairs;
  }

 private:
  // Nodes: the source, the file's minutes, the stored minutes, the sink.
  size_t source() const { return 0; }
  size_t fileNode(size_t x) const { return 1 + x; }
  size_t storedNode(size_t y) const { return 1 + fileRuns_.size() + y; }
  size_t sink() const { return 1 + fileRuns_.size() + storedRuns_.size(); }
  bool isFile(size_t node) const { return node >= 1 && node <= fileRuns_.size(); }

  Cost apart(size_t x, size_t y) const {
    const int64_t d = fileRuns_[x].minute - storedRuns_[y].minute;
    return {d < 0 ? -d : d, 0, 0};
  }
  int32_t& flow(size_t x, size_t y) { return flow_[flowAt_[x] + y - storedLo_[x]]; }

  // Dijkstra over the costs made non-negative by the potentials; stops at the sink. The work
  // done, or nullopt when no path is left.
  std::optional<size_t> shortestPath() {
    enum : uint8_t { kUnseen, kSeen, kDone };
    std::fill(state_.begin(), state_.end(), kUnseen);
    using Entry = std::pair<Cost, size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    size_t work = 0;
    const auto reach = [&](size_t u, size_t v, const Cost& cost) {
      ++work;
      const Cost d = dist_[u] + cost + potential_[u] - potential_[v];
      if (state_[v] == kDone || (state_[v] == kSeen && !(d < dist_[v]))) return;
      state_[v] = kSeen;
      dist_[v] = d;
      from_[v] = u;
      queue.emplace(d, v);
    };
    dist_[source()] = Cost{};
    state_[source()] = kSeen;
    queue.emplace(Cost{}, source());
    bool found = false;
    while (!queue.empty()) {
      const auto [d, u] = queue.top();
      queue.pop();
      if (state_[u] == kDone || d != dist_[u]) continue;
      state_[u] = kDone;
      if (u == sink()) {
        found = true;
        break;
      }
      if (u == source()) {
        for (size_t x = 0; x < fileRuns_.size(); ++x)
          if (const Run& r = fileRuns_[x]; r.begin + r.used < r.end) reach(u, fileNode(x), {0, a_[r.begin + r.used].index - leastPlace_, 0});
      } else if (isFile(u)) {
        const size_t x = u - 1;
        for (size_t y = storedLo_[x]; y < storedHi_[x]; ++y) reach(u, storedNode(y), apart(x, y));
      } else {
        const size_t y = u - 1 - fileRuns_.size();
        for (size_t x = fileLo_[y]; x < fileHi_[y]; ++x)
          if (flow(x, y) > 0) reach(u, fileNode(x), Cost{} - apart(x, y));
        if (const Run& r = storedRuns_[y]; r.begin + r.used < r.end) reach(u, sink(), {0, 0, b_[r.begin + r.used].id - leastId_});
      }
    }
    if (!found) return std::nullopt;
    // Nodes not settled before the sink are at least as far as it.
    const Cost toSink = dist_[sink()];
    for (size_t v = 0; v < state_.size(); ++v) potential_[v] = potential_[v] + (state_[v] == kDone ? dist_[v] : toSink);
    return work + state_.size();
  }

  void augment() {
    for (size_t v = sink(); v != source(); v = from_[v]) {
      const size_t u = from_[v];
      if (u == source()) ++fileRuns_[v - 1].used;
      else if (v == sink()) ++storedRuns_[u - 1 - fileRuns_.size()].used;
      else if (isFile(u)) ++flow(u - 1, v - 1 - fileRuns_.size());
      else --flow(v - 1, u - 1 - fileRuns_.size());
    }
  }

  const std::vector<FileMoment>& a_;
  const std::vector<StoredMoment>& b_;
  std::vector<Run> fileRuns_, storedRuns_;
  int64_t leastPlace_ = INT64_MAX, leastId_ = INT64_MAX;
  // Stored minutes near each file minute and the reverse, as ranges of runs.
  std::vector<size_t> storedLo_, storedHi_, fileLo_, fileHi_;
  std::vector<size_t> flowAt_;
  std::vector<int32_t> flow_;
  std::vector<Cost> potential_, dist_;
  std::vector<size_t> from_;
  std::vector<uint8_t> state_;
};

}  // namespace

std::optional<PairList> PairByFlow(const std::vector<FileMoment>& a, const std::vector<StoredMoment>& b,
                                   Slices& slices) {
  return Flow(a, b).solve(slices);
}

}  // namespace adif_import::pairing
