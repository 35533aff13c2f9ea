#pragma once
// A fresh log database in a temporary program folder, and a quick way to store QSOs in it.
#include <QMap>
#include <QString>
#include <cstdint>
#include <functional>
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
  // Stores make(0) .. make(n-1) in one transaction, each insert prepared once: thousands of rows
  // in a moment, where one prepare a row (every trigger compiled again) takes seconds.
  void addAll(int n, const std::function<Qso(int)>& make);
  store::Database& db() { return store::Db(); }
  testenv::TempProgramFolder folder;
};

}  // namespace setest
