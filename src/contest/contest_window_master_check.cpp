// The contest window's master list check. Nothing starts Timer4, so it never runs in the
// program as shipped.
#include <QTimer>

#include "contest/contest_window.h"
#include "contest/main_link.h"
#include "contest/master_check.h"

namespace contest {

void Form4::Timer4_Timer() {
  // Once per start.
  Timer4->stop();
  if (MasterListUpdateWanted(MainMasterFileDate())) amc_Click();
}

}  // namespace contest
