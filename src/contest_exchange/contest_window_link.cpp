#include "contest_exchange/contest_window_link.h"

#include <QLineEdit>

#include "contest/form4.h"
#include "contest_exchange/contest_commands.h"

namespace contest_exchange {

void InstallContestWindowHooks() {
  contest::ContestWindowHooks hooks = contest::ContestHooks();
  hooks.exportCabrillo = [](contest::Form4& f) { ExportCabrillo(f.ContestName, f.Text2->text()); };
  hooks.exportAdif = [](contest::Form4& f) { ExportContestAdif(f.ContestName, f.Text2->text()); };
  hooks.importCabrilloFt8 = [](contest::Form4& f) {
    if (f.ContestName.isEmpty()) return;
    // New QSOs show in the list and the count, which the window reads from the store.
    if (ImportCabrilloFt8(f.ContestName, f.Text2->text(), f.SerialType) > 0) f.LoadContestLog(f.ContestName);
  };
  contest::SetContestWindowHooks(std::move(hooks));
}

}  // namespace contest_exchange
