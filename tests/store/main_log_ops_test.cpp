#include <gtest/gtest.h>

#include "common/test_env.h"
#include "store/database.h"
#include "store/main_log_ops.h"

using namespace store;

namespace {
int64_t addQso(const QString& log, const QString& call, const QString& date, const QString& time,
               const QString& band = "20m", const QString& mode = "CW", const QString& myCall = "LU9ZZ") {
  Statement st = Db().prepare(
      "INSERT INTO Tabla1 ([Nombre Log], [Estacion], [Fecha], [Hora], [Banda], [Modo], [MyCall]) VALUES (?,?,?,?,?,?,?)");
  st.bindAll({log, call, date, time, band, mode, myCall});
  st.run();
  return Db().lastInsertId();
}
}  // namespace

TEST(FindDuplicateQso, TenMinutesInWholeMinutesAcrossMidnight) {
  testenv::TempProgramFolder dir;
  const int64_t id = addQso("Log A", "K1AB", "05/01/2024", "10:00:30");
  const int64_t late = addQso("Log A", "K2CD", "05/01/2024", "23:55");
  addQso("Log A", "K3EF", "05/01/2024", "10:00:59");
  struct Case {
    const char* name;
    QString call, date, time, band, mode, myCall, log;
    std::optional<int64_t> expect;
  };
  const Case cases[] = {
      {"same minute", "K1AB", "05/01/2024", "10:00", "20m", "CW", "LU9ZZ", "Log A", id},
      {"9 minutes after", "K1AB", "05/01/2024", "10:09:59", "20m", "CW", "LU9ZZ", "Log A", id},
      {"9 minutes before", "K1AB", "05/01/2024", "09:51", "20m", "CW", "LU9ZZ", "Log A", id},
      {"10 minutes after", "K1AB", "05/01/2024", "10:10", "20m", "CW", "LU9ZZ", "Log A", std::nullopt},
      {"10 minutes before", "K1AB", "05/01/2024", "09:50", "20m", "CW", "LU9ZZ", "Log A", std::nullopt},
      {"cut to minutes: 10:00:59 to 10:10:00", "K3EF", "05/01/2024", "10:10:00", "20m", "CW", "LU9ZZ", "Log A", std::nullopt},
      {"across midnight", "K2CD", "06/01/2024", "00:03", "20m", "CW", "LU9ZZ", "Log A", late},
      {"dashes in the date", "K2CD", "06-01-2024", "00:03", "20m", "CW", "LU9ZZ", "Log A", late},
      {"another day", "K1AB", "06/01/2024", "10:00", "20m", "CW", "LU9ZZ", "Log A", std::nullopt},
      {"another band", "K1AB", "05/01/2024", "10:00", "40m", "CW", "LU9ZZ", "Log A", std::nullopt},
      {"another mode", "K1AB", "05/01/2024", "10:00", "20m", "SSB", "LU9ZZ", "Log A", std::nullopt},
      {"another own call", "K1AB", "05/01/2024", "10:00", "20m", "CW", "LU1AA", "Log A", std::nullopt},
      {"another log book", "K1AB", "05/01/2024", "10:00", "20m", "CW", "LU9ZZ", "Log B", std::nullopt},
      {"letter case ignored", "k1ab", "05/01/2024", "10:00", "20M", "cw", "lu9zz", "log a", id},
      {"empty date", "K1AB", "", "10:00", "20m", "CW", "LU9ZZ", "Log A", std::nullopt},
      {"unreadable date", "K1AB", "32/01/2024", "10:00", "20m", "CW", "LU9ZZ", "Log A", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindDuplicateQso(c.log, c.myCall, c.call, c.date, c.time, c.band, c.mode), c.expect) << c.name;
  CloseDb();
}
