// Which arrows belong to a run begun in a drop-down list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyer/list_arrow_run.h"

namespace keyer {
namespace {

using Owner = ListArrowRun::Owner;

// One event of a scripted key sequence, with its time in milliseconds. The Repeat kinds differ
// from the plain ones just in passing true as the repeat mark. Releases and OtherKey leave out the
// last two fields, which are read for presses alone.
struct Step {
  enum Kind { Press, RepeatPress, Release, RepeatRelease, OtherKey } kind;
  unsigned long long time;
  bool inList = false;
  Owner expected = Owner::Free;  // for presses
};

struct Case {
  std::string name;
  std::vector<Step> steps;
};

TEST(ListArrowRunTest, ArrowsAfterAListStepStayTheListsUntilAFreshPress) {
  const unsigned long long gap = ListArrowRun::kGapMs;
  // Both limits are inclusive. After a release at 1040, a press at 1040 + gap is still the list's;
  // with no release seen, 1000 + kHeldGapMs still belongs to the run and 1001 + kHeldGapMs is
  // free. In the wrap case the 32-bit count restarts after 4294967295, so from 4294967010 to 20 is
  // 286 + 20 = 306 ms, within the gap. When the times are all zero, a press with no release before
  // it counts as held.
  const std::vector<Case> cases{
      {"no list: Down is free",
       {{Step::Press, 1000, false, Owner::Free}, {Step::Release, 1050}}},
      {"typed ahead: two taps 5 ms apart",
       {{Step::Press, 1000, true, Owner::List}, {Step::Release, 1005}, {Step::Press, 1010, false, Owner::RunsList},
        {Step::Release, 1015}}},
      {"the next tap at the gap still the list's, one past it free",
       {{Step::Press, 1000, true, Owner::List}, {Step::Release, 1040}, {Step::Press, 1040 + gap, false, Owner::RunsList},
        {Step::Release, 1080 + gap}, {Step::Press, 1081 + 2 * gap, false, Owner::Free}}},
      {"held: the first repeat after a long delay, marked",
       {{Step::Press, 1000, true, Owner::List}, {Step::RepeatRelease, 1660}, {Step::RepeatPress, 1660, false, Owner::RunsList},
        {Step::RepeatRelease, 1700}, {Step::RepeatPress, 1700, false, Owner::RunsList}, {Step::Release, 1720},
        {Step::Press, 2400, false, Owner::Free}}},
      {"held: repeats unmarked and releases lost, within the longest repeat delay",
       {{Step::Press, 1000, true, Owner::List}, {Step::Press, 1000 + ListArrowRun::kHeldGapMs, false, Owner::RunsList},
        {Step::Press, 1040 + ListArrowRun::kHeldGapMs, false, Owner::RunsList}}},
      {"a release never seen does not hold the run for ever",
       {{Step::Press, 1000, true, Owner::List}, {Step::Press, 1001 + ListArrowRun::kHeldGapMs, false, Owner::Free}}},
      {"another key ends the run",
       {{Step::Press, 1000, true, Owner::List}, {Step::Release, 1010}, {Step::OtherKey, 1020},
        {Step::Press, 1030, false, Owner::Free}}},
      {"typed ahead through a stall: three arrows then a fresh one",
       {{Step::Press, 1000, true, Owner::List}, {Step::Release, 1005}, {Step::Press, 1200, false, Owner::RunsList},
        {Step::Release, 1205}, {Step::Press, 1400, false, Owner::RunsList}, {Step::Release, 1405},
        {Step::Press, 3000, false, Owner::Free}}},
      {"no times: only a held key is told",
       {{Step::Press, 0, true, Owner::List}, {Step::Press, 0, false, Owner::RunsList}, {Step::Release, 0},
        {Step::Press, 0, false, Owner::Free}}},
      {"the desktop's clock wrapped",
       {{Step::Press, 4294967000ull, true, Owner::List}, {Step::Release, 4294967010ull}, {Step::Press, 20, false, Owner::RunsList}}},
  };
  for (const Case& c : cases) {
    // The run remembers earlier presses and releases, so each case needs its own object.
    ListArrowRun run;
    int i = 0;
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case Step::Press:
        case Step::RepeatPress:
          // The casts make a failure print the owner as a number. The step index counts from 0 and
          // includes releases and other keys.
          EXPECT_EQ(int(run.press(s.time, s.inList, s.kind == Step::RepeatPress)), int(s.expected)) << c.name << ", step " << i;
          break;
        case Step::Release:
        case Step::RepeatRelease:
          // A release returns nothing to compare; its effect shows in the answer to the next
          // press.
          run.release(s.time, s.kind == Step::RepeatRelease);
          break;
        case Step::OtherKey:
          run.end();
          break;
      }
      ++i;
    }
  }
}

}  // namespace
}  // namespace keyer
