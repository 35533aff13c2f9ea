#pragma once
// A fresh log database, scripted dialogs and a fake main window for the provinces tests.
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <ostream>

#include "common/test_env.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace awtest {

// Column values by Tabla1 column name; unnamed columns stay null.
using Qso = QMap<QString, QString>;

class AwardsFixture {
 public:
  AwardsFixture();
  ~AwardsFixture();
  // A QSO of the log book "Log inicial" on 40m SSB; `over` replaces or adds columns.
  int64_t add(const QString& call, const Qso& over = {});

  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  QString logName = QStringLiteral("Log inicial");
  bool logListVisible = true;
  QStringList progress;
};

}  // namespace awtest
