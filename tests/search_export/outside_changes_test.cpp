// Another program changes the file while the search window lists its QSOs: the list notices it
// and shows the QSOs as they now are, whichever way it is read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QTest>
#include <QTreeView>
#include <functional>

#include "platform/form_registry.h"
#include "search_export/result_rows.h"
#include "search_export/search_window.h"
#include "search_export/window_fixture.h"
#include "store/database.h"

using namespace search_export;
using setest::MakeQso;

namespace {

std::vector<QString> Texts(const std::vector<SearchResultRow>& rows) {
  std::vector<QString> out;
  for (const auto& r : rows) out.push_back(QString::number(r.id) + u'|' + r.text + (r.missing ? "|missing" : ""));
  return out;
}

class OutsideChangesTest : public ::testing::Test, public setest::WindowFixture {
 protected:
  void SetUp() override {
    add({{"Nombre Log", "Log inicial"}});
    addAll(1200, [](int i) {
      return MakeQso(QStringLiteral("LU%1AA").arg(i), QStringLiteral("%1/03/2024").arg(1 + i % 28, 2, 10, QChar('0')),
                     QStringLiteral("%1:%2").arg(i % 24, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')));
    });
  }
  // The list as a fresh reading of the file gives it.
  std::vector<SearchResultRow> Fresh(const Form6& f, bool opening) {
    if (opening) return LoadOpeningRows(db(), logName);
    return RunSearch(db(), f.CurrentFilter(), nullptr).rows;
  }
};

enum class Kind { Opening, IdsSearch, RowsSearch };
enum class Change { Delete, Move, Redate, Insert };
enum class Path { PageRead, Export, Sort, DoubleClick, Activation };

}  // namespace

// Every kind of list, every kind of change, every way the list is read next.
TEST_F(OutsideChangesTest, ListShowsTheQsosAsTheyNowAre) {
  store::Database other(store::DatabasePath());
  int inserted = 0;
  QWidget elsewhere;
  for (const Kind kind : {Kind::Opening, Kind::IdsSearch, Kind::RowsSearch}) {
    for (const Change change : {Change::Delete, Change::Move, Change::Redate, Change::Insert}) {
      for (const Path path : {Path::PageRead, Path::Export, Path::Sort, Path::DoubleClick, Path::Activation}) {
        // Only a list of ids reads its rows as it draws them.
        if (path == Path::PageRead && kind == Kind::RowsSearch) continue;
        const QString how = QStringLiteral("kind %1 change %2 path %3").arg(int(kind)).arg(int(change)).arg(int(path));
        OpenSearchWindow();
        Form6& f = platform::SingleForm<Form6>();
        if (kind != Kind::Opening) {
          f.Text5->setText(kind == Kind::IdsSearch ? "LU1*" : "");
          f.Text1->setText(kind == Kind::RowsSearch ? "10/03/2024" : "");
          f.Command3_Click();
        }
        ASSERT_GT(f.ResultCount(), 250) << how.toStdString();
        f.Model()->row(0);  // the first page, as drawn
        // A QSO far down the list, on a page not read yet.
        const int at = f.ResultCount() - 5;
        const int64_t victim = f.Model()->idAt(at);
        f.ListView2->setCurrentIndex(f.Model()->index(at, kColEstacion));
        switch (change) {
          case Change::Delete:
            other.exec(QStringLiteral("DELETE FROM Tabla1 WHERE id=%1").arg(victim));
            break;
          case Change::Move:
            other.exec(QStringLiteral("UPDATE Tabla1 SET [Nombre Log]='Otro log' WHERE id=%1").arg(victim));
            break;
          case Change::Redate:
            other.exec(QStringLiteral("UPDATE Tabla1 SET Fecha='01/01/2020', Obs='otra fecha' WHERE id=%1").arg(victim));
            break;
          case Change::Insert:
            other.exec(QStringLiteral("INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[Nombre Log]) "
                                      "VALUES ('CW','20m','Q1AAA','LU1%1NEW','20/03/2024','10:00','Log inicial')")
                           .arg(++inserted));
            break;
        }
        std::vector<int64_t> opened;
        MainLink().openInEditor = [&](const SearchResultRow& r) {
          opened.push_back(r.id);
          EXPECT_FALSE(r.missing) << how.toStdString();
          return true;
        };
        std::vector<SearchResultRow> expected = Fresh(f, kind == Kind::Opening);
        int expectedAt = -1;  // where the QSO changed stands in the list found again
        for (size_t i = 0; i < expected.size(); ++i)
          if (expected[i].id == victim) expectedAt = int(i);
        // Found again: as many rows, the changed QSO where a fresh reading puts it.
        const auto foundAgain = [&] {
          return f.Model()->count() == int(expected.size()) && f.Model()->findId(victim) == expectedAt;
        };
        ASSERT_FALSE(foundAgain()) << how.toStdString();
        switch (path) {
          case Path::PageRead: {
            // Drawn: the page read notices, and the list is found again right after.
            f.Model()->data(f.Model()->index(at, kColEstacion), Qt::DisplayRole);
            ASSERT_TRUE(QTest::qWaitFor(foundAgain)) << how.toStdString();
            break;
          }
          case Path::Export:
            break;  // ResultRows below is what the export and the uploads read
          case Path::Sort:
            f.Model()->sortByColumn(kColEstacion, Qt::DescendingOrder);
            std::stable_sort(expected.begin(), expected.end(), [](const SearchResultRow& a, const SearchResultRow& b) {
              return a.cell(kColEstacion).compare(b.cell(kColEstacion), Qt::CaseInsensitive) > 0;
            });
            break;
          case Path::DoubleClick: {
            f.ListView2_DblClick();
            // The QSO stood on opens as it is now; one gone from the book does not open.
            const bool gone = change == Change::Delete || change == Change::Move ||
                              (change == Change::Redate && kind == Kind::RowsSearch);
            EXPECT_EQ(opened, gone ? std::vector<int64_t>{} : std::vector<int64_t>{victim}) << how.toStdString();
            EXPECT_TRUE(foundAgain()) << how.toStdString();
            break;
          }
          case Path::Activation:
            // Back from the other program.
            elsewhere.show();
            QApplication::setActiveWindow(&elsewhere);
            QApplication::setActiveWindow(&f);
            EXPECT_TRUE(foundAgain()) << how.toStdString();
            elsewhere.hide();
            break;
        }
        EXPECT_EQ(Texts(f.ResultRows()), Texts(expected)) << how.toStdString();
        EXPECT_EQ(f.Label6->text(), QString::number(expected.size())) << how.toStdString();
        // The operator stays on the QSO stood on while it is still listed.
        const int now = f.Model()->findId(victim);
        if (now >= 0 && path != Path::Sort) EXPECT_EQ(f.ListView2->currentIndex().row(), now) << how.toStdString();
        MainLink().openInEditor = nullptr;
      }
    }
  }
}

// Writes of this program that no window reported, and a file as it was found: nothing is found again.
TEST_F(OutsideChangesTest, OwnWritesKeepTheListAndAQsoGoneShowsEmptyUntilNoticed) {
  OpenSearchWindow();
  Form6& f = platform::SingleForm<Form6>();
  const int count = f.ResultCount();
  // The editor's change is put in place by its row refresh; the list is not searched again.
  const int64_t edited = f.Model()->idAt(3);
  db().exec(QStringLiteral("UPDATE Tabla1 SET Obs='editado' WHERE id=%1").arg(edited));
  f.RefreshSearchRow(edited);
  EXPECT_EQ(f.ResultRows()[3].cellText(kColObs), QString("editado"));
  // A QSO this connection deleted without telling the window: found again once a read misses it.
  const int64_t deleted = f.Model()->idAt(count - 2);
  db().exec(QStringLiteral("DELETE FROM Tabla1 WHERE id=%1").arg(deleted));
  OpenSearchWindow();
  EXPECT_EQ(f.ResultCount(), count - 1);
  const int64_t later = f.Model()->idAt(count - 3);
  db().exec(QStringLiteral("DELETE FROM Tabla1 WHERE id=%1").arg(later));
  f.Model()->data(f.Model()->index(count - 3, kColEstacion), Qt::DisplayRole);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.ResultCount() == count - 2; }));
  EXPECT_EQ(f.Model()->findId(later), -1);
  for (const auto& r : f.ResultRows()) ASSERT_FALSE(r.missing);
}
