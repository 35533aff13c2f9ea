// The search window's way to the provinces grid.
#include <QPushButton>

#include "awards/provinces_window.h"
#include "search_export/search_window.h"

namespace search_export {

void Form6::Command5_Click() {
  // Disabled while it runs: a second click cannot start it again.
  Command5->setEnabled(false);
  Command4_Click();
  try {
    awards::ShowSearchResultGrid(ResultRows());
  } catch (const std::exception& e) {
    ShowLogReadFailure(e);
  }
  Command5->setEnabled(true);
}

}  // namespace search_export
