/*
 * Runs a WorkPacer on a clock the test moves by hand, asking due() once per record, and compares
 * the records where it answers true with a table.
 */
#include <gtest/gtest.h>

#include "adif_import/work_pacer.h"

using adif_import::WorkPacer;

TEST(WorkPacer, DueAfterFiftyMillisecondsOrTwoHundredFiftySixRecords) {
  struct Case {
    const char* name;
    qint64 msPerRecord;
    std::vector<int> due;  // the records (counted from 1) at which the loop visits the event loop
  };
  // At 20 ms a record, 40 ms is too early and 60 ms is due; 6 and 9 follow only if the time counts
  // afresh from each visit.
  const Case cases[] = {
      {"slow records: every 50 ms", 20, {3, 6, 9}},
      {"one record longer than 50 ms: every record", 70, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"fast records: every 256", 0, {256, 512}},
  };
  for (const auto& c : cases) {
    qint64 now = 1000;
    WorkPacer pacer([&] { return now; });
    std::vector<int> due;
    // With the clock standing still only the count can trigger: 600 records pass 256 and 512 but
    // stop short of 768.
    const int records = c.msPerRecord == 0 ? 600 : 9;
    for (int r = 1; r <= records; ++r) {
      now += c.msPerRecord;
      if (pacer.due()) due.push_back(r);
    }
    EXPECT_EQ(due, c.due) << c.name;
  }
}
