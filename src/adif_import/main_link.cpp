#include "adif_import/main_link.h"

namespace adif_import {
namespace {
struct Link {
  QString logName = QStringLiteral("Log inicial");
  int64_t lastId = 0;
};
Link& link() {
  static Link l;
  return l;
}
}  // namespace

// Interim: replaced by the main window's state once it is on main.
QString CurrentLogNameForImport() { return link().logName; }
void SetLastStoredIdFromImport(int64_t id) { link().lastId = id; }
void ReloadMainListAfterImport() {}

}  // namespace adif_import
