#pragma once
// A fresh log database in a temporary program folder, and a quick way to store QSOs in it.
#include <QMap>
#include <QString>
#include <cstdint>
#include <ostream>

#include "common/test_env.h"
#include "store/database.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace setest {

// Column values by Tabla1 column name; unnamed columns stay null.
using Qso = QMap<QString, QString>;

// A QSO with the usual values; `over` replaces or adds columns.
Qso MakeQso(const QString& call, const QString& fecha, const QString& hora, const Qso& over = {});

class LogFixture {
 public:
  LogFixture();
  ~LogFixture();
  int64_t add(const Qso& qso);
  store::Database& db() { return store::Db(); }
  testenv::TempProgramFolder folder;
};

}  // namespace setest
