// One reading of a stored date: one table of date texts through the list order (SQL), the result
// and main list cells, the search's date range, the export, the backup and the duplicate check.
#include <gtest/gtest.h>

#include <QDate>
#include <QRandomGenerator>

#include "common/test_env.h"
#include "search_export/adif_export.h"
#include "search_export/adif_writer.h"
#include "search_export/cell_text.h"
#include "search_export/result_rows.h"
#include "store/database.h"
#include "store/log_pages.h"
#include "store/main_log_ops.h"
#include "store/stored_date.h"

using namespace search_export;

namespace {

struct DateCase {
  const char* stored;
  const char* key;   // the list's sort key
  const char* cell;  // as the result list shows it
  const char* adif;  // QSO_DATE; "" when the text is no date
};

// Day first and year first, every separator, one-digit parts, blanks around; and texts that are
// no date (a two-digit year, a day that does not exist, words, other digits, a time glued on).
const DateCase kDates[] = {
    {"05/07/2024", "20240705", "05/07/2024", "20240705"},
    {"5/7/2024", "20240705", "05/07/2024", "20240705"},
    {"05/7/2024", "20240705", "05/07/2024", "20240705"},
    {"5/07/2024", "20240705", "05/07/2024", "20240705"},
    {"05-07-2024", "20240705", "05/07/2024", "20240705"},
    {"05.07.2024", "20240705", "05/07/2024", "20240705"},
    {"05 07 2024", "20240705", "05/07/2024", "20240705"},
    {" 05/07/2024  ", "20240705", "05/07/2024", "20240705"},
    {"05-07/2024", "20240705", "05/07/2024", "20240705"},
    {"2024-07-05", "20240705", "05/07/2024", "20240705"},
    {"2024/7/5", "20240705", "05/07/2024", "20240705"},
    {"2024.07.5", "20240705", "05/07/2024", "20240705"},
    {"2024 7 05", "20240705", "05/07/2024", "20240705"},
    {"31/12/1999", "19991231", "31/12/1999", "19991231"},
    {"29/02/2024", "20240229", "29/02/2024", "20240229"},
    {"1/1/2025", "20250101", "01/01/2025", "20250101"},
    {"31/02/2024", "00000000", "31/02/2024", ""},
    {"29-02-2023", "00000000", "29/02/2023", ""},
    {"00/00/0000", "00000000", "00/00/0000", ""},
    {"05/13/2024", "00000000", "05/13/2024", ""},
    {"15/13/2024", "00000000", "15/13/2024", ""},
    {"29/02/2023", "00000000", "29/02/2023", ""},
    {"29/02/1900", "00000000", "29/02/1900", ""},
    {"29/02/2000", "20000229", "29/02/2000", "20000229"},
    {"1/1/0000", "00000000", "1/1/0000", ""},
    {"05/07/24", "00000000", "05/07/24", ""},
    {"5/7/24", "00000000", "5/7/24", ""},
    {"20240705", "00000000", "20240705", ""},
    {"05//07/2024", "00000000", "05//07/2024", ""},
    {"005/07/2024", "00000000", "005/07/2024", ""},
    {"2024-07-05T10:00", "00000000", "2024/07/05T10:00", ""},
    {"05/07/2024x", "00000000", "05/07/2024x", ""},
    {"sin fecha", "00000000", "sin/fecha", ""},
    {"", "00000000", "", ""},
    {"٠٥/٠٧/٢٠٢٤", "00000000", "٠٥/٠٧/٢٠٢٤", ""},
};

class StoredDateTest : public ::testing::Test {
 protected:
  void TearDown() override { store::CloseDb(); }
  QString sqlKey(const QString& text) {
    store::Statement st = store::Db().prepare(QStringLiteral("SELECT ") + store::DateKeySql(QStringLiteral("f")) +
                                              QStringLiteral(" FROM (SELECT ? AS f)"));
    st.bind(1, text);
    EXPECT_TRUE(st.step());
    return st.text(0);
  }
  testenv::TempProgramFolder folder_;
};

TEST_F(StoredDateTest, OneTableThroughEveryReader) {
  for (const DateCase& c : kDates) {
    const QString stored = QString::fromUtf8(c.stored);
    const std::string at = c.stored;
    EXPECT_EQ(sqlKey(stored), QString(c.key)) << at;
    EXPECT_EQ(store::StoredDateKey(stored), QString(c.key)) << at;
    EXPECT_EQ(FechaCell(stored), QString::fromUtf8(c.cell)) << at;
    EXPECT_EQ(store::ListDate(stored), FechaCell(stored.trimmed())) << at;  // the main list's cell
    EXPECT_EQ(AdifDate(stored), QString(c.adif)) << at;
    const auto day = store::ReadStoredDate(stored);
    EXPECT_EQ(day ? day->toString("yyyyMMdd") : QString(), QString(c.adif)) << at;
    // A date read is also where it sorts; no date sorts with the texts of no form.
    EXPECT_EQ(store::StoredDateKey(stored), day ? QString(c.adif) : QStringLiteral("00000000")) << at;

    // The export writes it or names it; the backup keeps it, as a date when it is one.
    AdifQso q;
    q.myCall = "LU9ZZ";
    q.call = "LU1AA";
    q.mode = "CW";
    q.date = FechaCell(stored);
    q.time = "10:00";
    QByteArray line;
    EXPECT_EQ(AppendAdifQsoRecord(line, q, false), *c.adif != 0) << at;
    QByteArray backup;
    q.date = stored;
    AppendAdifBackupRecord(backup, q);
    const QString written = *c.adif ? QString(c.adif) : stored;
    QByteArray field;
    AppendAdifField(field, "QSO_DATE", written);
    EXPECT_TRUE(backup.contains(field)) << at << " " << backup.toStdString();
    // The duplicate check reads the same day.
    EXPECT_EQ(store::MinuteOfQso(stored, "10:00").has_value(), *c.adif != 0) << at;
  }
}

// The search lists the log book in the key's order and takes exactly the days read into a range.
TEST_F(StoredDateTest, TheSearchOrdersAndFiltersByTheSameReading) {
  int n = 0;
  for (const DateCase& c : kDates) {
    store::Statement ins = store::Db().prepare(
        "INSERT INTO Tabla1(Modo,Estacion,Fecha,Hora,[Nombre Log]) VALUES('CW',?,?,'10:00','L')");
    ins.bind(1, QStringLiteral("C%1").arg(n++)).bind(2, QString::fromUtf8(c.stored)).run();
  }
  SearchFilter f;
  f.logName = "L";
  SearchOutcome all = RunSearch(store::Db(), f, nullptr);
  ASSERT_EQ(all.rows.size(), std::size(kDates));
  QStringList keys;
  for (const SearchResultRow& r : all.rows) keys << r.cellText(kColEstacion).mid(1);
  QStringList sorted = keys;
  std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
    return QString(kDates[a.toInt()].key) < QString(kDates[b.toInt()].key);
  });
  QStringList keyOrder, expectedOrder;
  for (const QString& k : keys) keyOrder << kDates[k.toInt()].key;
  for (const QString& k : sorted) expectedOrder << kDates[k.toInt()].key;
  EXPECT_EQ(keyOrder, expectedOrder);

  f.from = "05/07/2024";
  f.to = "2024-07-05";
  SearchOutcome day = RunSearch(store::Db(), f, nullptr);
  int expected = 0;
  for (const DateCase& c : kDates) expected += QString(c.adif) == "20240705";
  EXPECT_EQ(int(day.rows.size()), expected);
  for (const SearchResultRow& r : day.rows) EXPECT_EQ(r.cellText(kColFecha), "05/07/2024");
}

// SQL and C++ give the same key for any text made of digits, separators, blanks and letters.
TEST_F(StoredDateTest, SqlAndProgramAgreeOnGeneratedTexts) {
  const QString alphabet = QStringLiteral("0123456789/-. x");
  QRandomGenerator gen(20240705);
  store::Statement st = store::Db().prepare(QStringLiteral("SELECT ") + store::DateKeySql(QStringLiteral("f")) +
                                            QStringLiteral(" FROM (SELECT ? AS f)"));
  int dates = 0;
  for (int i = 0; i < 20000; ++i) {
    const auto digits = [&](int most) {
      QString d;
      for (int k = int(gen.bounded(most + 1)); k > 0; --k) d += QChar(u'0' + gen.bounded(10));
      return d;
    };
    const auto any = [&] { return alphabet[int(gen.bounded(alphabet.size()))]; };
    const auto separator = [&] { return alphabet[10 + int(gen.bounded(4))]; };  // "/", "-", "." or a blank
    // Three runs of digits between separators, now and then a blank or a stray character around.
    QString t = (gen.bounded(5) == 0 ? QString(any()) : QString()) + digits(5) + separator() + digits(3) +
                separator() + digits(5) + (gen.bounded(5) == 0 ? QString(any()) : QString());
    st.reset();
    st.bind(1, t);
    ASSERT_TRUE(st.step());
    ASSERT_EQ(st.text(0), store::StoredDateKey(t)) << t.toStdString();
    dates += store::StoredDateKey(t) != "00000000";
  }
  EXPECT_GT(dates, 100);
  st.reset();
}

// Every day, month and year part of every form, real days or not: SQL keys exactly the days the
// program reads, and no date for the rest.
TEST_F(StoredDateTest, SqlAndProgramAgreeOnEveryCalendarPart) {
  store::Statement st = store::Db().prepare(QStringLiteral("SELECT ") + store::DateKeySql(QStringLiteral("f")) +
                                            QStringLiteral(" FROM (SELECT ? AS f)"));
  const int years[] = {0, 1, 4, 99, 100, 400, 1000, 1582, 1600, 1700, 1900, 1999, 2000, 2023, 2024, 2100, 2400, 9996, 9999};
  const QString separators = QStringLiteral("/-. ");
  int real = 0, cases = 0;
  for (int year : years)
    for (int month = 0; month <= 13; ++month)
      for (int day = 0; day <= 32; ++day)
        for (int form = 0; form < 4; ++form) {
          const QChar sep = separators[(year + month + day + form) % separators.size()];
          const QString y = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
          // Two-digit parts, and one digit where the part has one.
          const QString m = form & 1 && month < 10 ? QString::number(month) : QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
          const QString d = form & 2 && day < 10 ? QString::number(day) : QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
          for (const QString& t : {d + sep + m + sep + y, y + sep + m + sep + d}) {
            st.reset();
            st.bind(1, t);
            ASSERT_TRUE(st.step());
            const QString key = store::StoredDateKey(t);
            ASSERT_EQ(st.text(0), key) << t.toStdString();
            const bool isDay = QDate(year, month, day).isValid();
            ASSERT_EQ(store::ReadStoredDate(t).has_value(), isDay) << t.toStdString();
            ASSERT_EQ(key, isDay ? QDate(year, month, day).toString("yyyyMMdd") : QStringLiteral("00000000"))
                << t.toStdString();
            real += isDay;
            ++cases;
          }
        }
  st.reset();
  EXPECT_GT(real, cases / 3);
}

}  // namespace
