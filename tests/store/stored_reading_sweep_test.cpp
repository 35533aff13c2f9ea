// One reading of a stored date and time, whoever reads it: generated sweeps of odd texts (blanks,
// tabs, line ends, NUL, byte-order mark, no-break and wide spaces around and inside the usual
// forms) compare the SQL keys that order the list and narrow the duplicate look-up with the
// program's own reading of the same stored text.
#include <gtest/gtest.h>

#include <QDate>
#include <algorithm>
#include <vector>

#include "common/test_env.h"
#include "store/database.h"
#include "store/log_pages.h"
#include "store/main_log_ops.h"
#include "store/stored_date.h"

using namespace store;

namespace {

// What another program (or an editor) leaves around a value.
const std::vector<QString>& decorations() {
  static const std::vector<QString> d = {
      QString(), QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("\t"), QStringLiteral("\n"),
      QStringLiteral("\r"), QStringLiteral("\v"), QStringLiteral("\f"), QString(QChar(0)), QString(QChar(0xFEFF)),
      QString(QChar(0xA0)), QString(QChar(0x2003)), QString(QChar(0x3000)), QString(QChar(0x85)),
      QStringLiteral(" \t")};
  return d;
}

std::vector<QString> oddDates() {
  const QStringList cores = {
      "01/02/2024", "1/2/2024", "01/2/2024", "1/02/2024", "2024-02-01", "2024.2.1", "2024 02 01", "01-02-2024",
      "31/02/2024", "01/13/2024", "29/02/2023", "29/02/2024", "5/7/24", "", "x", "01/02/2024x", "01//2024",
      "001/02/2024", "01/02/02024", "١٢/٠٢/٢٠٢٤" /* other digits */, "０1/02/2024" /* wide digit */};
  std::vector<QString> out;
  for (const QString& c : cores)
    for (const QString& before : decorations())
      for (const QString& after : decorations()) out.push_back(before + c + after);
  // Inside the text.
  for (const QString& d : decorations()) {
    out.push_back(QStringLiteral("01/02") + d + QStringLiteral("/2024"));
    out.push_back(QStringLiteral("01") + d + QStringLiteral("02/2024"));
    out.push_back(QStringLiteral("01/02/2024") + d + QStringLiteral("xyz"));
  }
  return out;
}

class StoredReadingSweep : public ::testing::Test {
 protected:
  void TearDown() override { CloseDb(); }
  testenv::TempProgramFolder folder_;
};

// The list's order (the SQL key over the stored bytes) and the program's reading of the text read
// back agree on every text: the same key, a day exactly when the key is a real day, and a list
// cell that shows a day exactly then.
TEST_F(StoredReadingSweep, DateKeyInSqlIsTheProgramsReading) {
  const std::vector<QString> texts = oddDates();
  Database& db = Db();
  {
    Transaction t(db);
    Statement ins = db.prepare("INSERT INTO Tabla1([Modo],[Nombre Log],[Fecha]) VALUES('CW','L',?)");
    for (const QString& s : texts) {
      ins.reset();
      ins.bind(1, s);
      ins.run();
    }
    t.commit();
  }
  Statement st = db.prepare("SELECT [Fecha], " + DateKeySql() + " FROM Tabla1 ORDER BY id");
  size_t i = 0, days = 0;
  while (st.step()) {
    ASSERT_LT(i, texts.size());
    const QString stored = st.text(0);
    const std::string shown = [&] {
      QString v;
      for (QChar c : texts[i]) v += c.unicode() < 0x20 || c.unicode() >= 0x7F ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')) : QString(c);
      return v.toStdString();
    }();
    EXPECT_EQ(stored, texts[i]) << shown;  // read back exactly as stored
    EXPECT_EQ(StoredDateKey(stored), st.text(1)) << shown;
    const std::optional<QDate> day = ReadStoredDate(stored);
    if (day) {
      ++days;
      EXPECT_EQ(day->toString("yyyyMMdd"), st.text(1)) << shown;
      EXPECT_EQ(ListDate(stored), day->toString("dd/MM/yyyy")) << shown;
    } else {
      EXPECT_FALSE(ReadStoredDate(ListDate(stored))) << shown << " shown as " << ListDate(stored).toStdString();
    }
    ++i;
  }
  EXPECT_EQ(i, texts.size());
  EXPECT_GT(days, 50u);  // the sweep holds readable dates too
}

// The duplicate look-up narrows the rows by the SQL keys of date and time in an index; it finds
// exactly what the program's reading finds over every row, for odd stored dates and times around
// midnight and within a day.
TEST_F(StoredReadingSweep, DuplicateLookUpFindsWhatTheProgramsReadingFinds) {
  const QDate base(2024, 3, 10);
  QStringList dates;
  for (int d = -1; d <= 1; ++d) {
    const QDate day = base.addDays(d);
    dates << day.toString("dd/MM/yyyy") << day.toString("d/M/yyyy") << day.toString("yyyy-MM-dd");
  }
  const QStringList times = {"00:00", "00:04", "00:09:59", "0:5", "23:51", "23:55:30", "23:59", "10:00",
                             "10:05:07", "9:59", "10:5x", "25:00", "10:05:61", "10:05:00:00", "", "10:09",
                             "10:10", "23:5"};
  struct Row {
    int64_t id;
    QString date, time;
  };
  std::vector<Row> rows;
  Database& db = Db();
  {
    Transaction t(db);
    Statement ins = db.prepare(
        "INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Nombre Log],[Fecha],[Hora]) "
        "VALUES('CW','20m','LU9ZZ','K1AB','L',?,?)");
    const auto add = [&](const QString& date, const QString& time) {
      ins.reset();
      ins.bind(1, date).bind(2, time);
      ins.run();
      rows.push_back({db.lastInsertId(), date, time});
    };
    for (const QString& date : dates)
      for (const QString& time : times)
        for (const QString& d : decorations()) {
          add(d + date, time);
          add(date + d, time);
          add(date, d + time);
          add(date, time + d);
        }
    // Another station, band and book alike: never found.
    Statement other = db.prepare(
        "INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Nombre Log],[Fecha],[Hora]) VALUES(?,?,?,?,?,?,?)");
    for (const auto& v : {QStringList{"CW", "40m", "LU9ZZ", "K1AB", "L"}, QStringList{"CW", "20m", "LU9ZZ", "K1AC", "L"},
                          QStringList{"CW", "20m", "LU9ZZ", "K1AB", "M"}, QStringList{"SSB", "20m", "LU9ZZ", "K1AB", "L"}}) {
      other.reset();
      other.bind(1, v[0]).bind(2, v[1]).bind(3, v[2]).bind(4, v[3]).bind(5, v[4]).bind(6, dates[3]).bind(7, "10:00");
      other.run();
    }
    t.commit();
  }
  DuplicateQsoFinder finder(db);
  int checked = 0;
  for (int d = -2; d <= 2; ++d) {
    const QString date = base.addDays(d).toString("dd/MM/yyyy");
    for (const QString& time : {"00:00", "00:03", "00:09", "00:12", "23:50", "23:55", "23:59", "10:00", "10:04:59",
                                "09:55", "10:18"}) {
      const int64_t candidate = *MinuteOfQso(date, time);
      std::vector<NearbyQso> model;
      for (const Row& r : rows) {
        const auto m = MinuteOfQso(r.date, r.time);
        if (m && std::abs(*m - candidate) < 10) model.push_back({r.id, std::abs(*m - candidate)});
      }
      std::sort(model.begin(), model.end(), [](const NearbyQso& a, const NearbyQso& b) {
        return a.minutes != b.minutes ? a.minutes < b.minutes : a.id < b.id;
      });
      const std::vector<NearbyQso> found = finder.nearby("L", "LU9ZZ", "K1AB", date, time, "20m", "CW");
      ASSERT_EQ(found.size(), model.size()) << date.toStdString() << " " << time.toStdString();
      EXPECT_EQ(finder.exists("L", "LU9ZZ", "K1AB", date, time, "20m", "CW"), !model.empty());
      for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].id, model[i].id) << date.toStdString() << " " << time.toStdString() << " #" << i;
        EXPECT_EQ(found[i].minutes, model[i].minutes);
      }
      checked += int(model.size());
    }
  }
  EXPECT_GT(checked, 1000);  // the sweep reaches many stored rows
}

// The look-up reads the QSOs near the candidate, not every QSO with the station: the work of one
// look-up (the database's own count of steps) is the same with 100 or 5,000 QSOs of that station.
TEST_F(StoredReadingSweep, DuplicateLookUpWorkDoesNotGrowWithTheStationsQsos) {
  Database& db = Db();
  const auto stepsFor = [&](int qsos) {
    db.exec("DELETE FROM Tabla1");
    {
      Transaction t(db);
      Statement ins = db.prepare(
          "INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Nombre Log],[Fecha],[Hora]) "
          "VALUES('CW','20m','LU9ZZ','K1AB','L',?,?)");
      // One QSO every 20 minutes, as a beacon or a daily net partner repeated thousands of times.
      for (int i = 0; i < qsos; ++i) {
        const int minute = i * 20;
        ins.reset();
        ins.bind(1, QDate(2024, 1, 1).addDays(minute / 1440).toString("dd/MM/yyyy"))
            .bind(2, QStringLiteral("%1:%2").arg(minute % 1440 / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0')));
        ins.run();
      }
      t.commit();
    }
    DuplicateQsoFinder finder(db);
    int64_t steps = 0;
    sqlite3_progress_handler(db.handle(), 1, [](void* n) { return ++*static_cast<int64_t*>(n), 0; }, &steps);
    for (int k = 0; k < 20; ++k) {
      const int minute = (k * 97 % std::max(1, qsos)) * 20 + 3;
      const QString date = QDate(2024, 1, 1).addDays(minute / 1440).toString("dd/MM/yyyy");
      const QString time = QStringLiteral("%1:%2").arg(minute % 1440 / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
      EXPECT_EQ(finder.nearby("L", "LU9ZZ", "K1AB", date, time, "20m", "CW").size(), 1u) << qsos << " " << k;
    }
    sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
    return steps;
  };
  const int64_t few = stepsFor(100), many = stepsFor(5000);
  EXPECT_LT(many, few * 2) << few << " steps with 100 QSOs, " << many << " with 5,000";
}

}  // namespace
