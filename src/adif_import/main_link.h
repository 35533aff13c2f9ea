#pragma once
// What the import needs of the main window: the log book in use, the id of the last QSO stored,
// and the reload of the main list after a load.
#include <QString>
#include <cstdint>

namespace adif_import {

QString CurrentLogNameForImport();
void SetLastStoredIdFromImport(int64_t id);
// Empties the main list and loads page 1 of the log book in use.
void ReloadMainListAfterImport();

}  // namespace adif_import
