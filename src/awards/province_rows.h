#pragma once
// The province QSOs of a log book, read in one grouped query.
#include <QString>
#include <vector>

#include "awards/province_grid.h"

namespace store {
class Database;
}

namespace awards {

// Every QSO of the log book that has a mode and a province (Argento not blank), as grid rows:
// QSOs that agree in everything the grid reads come as one row with their count in `qsos`.
// Database failures come as store::DbError.
std::vector<ProvinceQsoRow> LoadProvinceRows(store::Database& db, const QString& logName);

}  // namespace awards
