// The main list's pages against an order worked out here from the dates and times as they were
// generated: every page reached with "Primera", "Siguiente", "Anterior", "Ultima" and "Ir", in a
// book of a few thousand QSOs, before and after QSOs are stored, edited and deleted at its start,
// middle and end by this program and by another one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QTime>
#include <algorithm>
#include <map>
#include <random>

#include "dialogs/qso_editor.h"
#include "dialogs/qso_editor_window.h"
#include "main_window/main_window.h"
#include "main_window/page_rules.h"
#include "main_window/state.h"
#include "main_window_fixture.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "store/config_file.h"
#include "store/database.h"
#include "store/date_time_rules.h"
#include "store/log_pages.h"
#include "store/main_log_ops.h"
#include "store/stored_date.h"

namespace main_window {
namespace {

const QString kBook = QStringLiteral("Log A");

// What the test knows of a QSO of the book: its place in the order by the calendar.
struct Known {
  int64_t id = 0;
  QString dayKey;  // "yyyyMMdd", "00000000" for no date
  int seconds = -1;  // -1 for no time
};

// The ways a date is found stored (typed, edited, imported, written by other programs).
QString DateForm(const QDate& d, int form) {
  const QString dd = d.toString(QStringLiteral("dd")), d1 = QString::number(d.day());
  const QString mm = d.toString(QStringLiteral("MM")), m1 = QString::number(d.month());
  const QString y = QString::number(d.year());
  const QString seps[] = {QStringLiteral("/"), QStringLiteral("-"), QStringLiteral("."), QStringLiteral(" ")};
  const QString s = seps[(form / 8) % 4];
  QString t;
  switch (form % 8) {
    case 0: t = dd + s + mm + s + y; break;
    case 1: t = d1 + s + mm + s + y; break;
    case 2: t = dd + s + m1 + s + y; break;
    case 3: t = d1 + s + m1 + s + y; break;
    case 4: t = y + s + mm + s + dd; break;
    case 5: t = y + s + m1 + s + dd; break;
    case 6: t = y + s + mm + s + d1; break;
    default: t = y + s + m1 + s + d1; break;
  }
  return form % 5 == 0 ? QStringLiteral(" ") + t + QStringLiteral(" ") : t;
}

QString TimeForm(int seconds, int form) {
  const int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  const QString hh = QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
  const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
  const QString ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
  switch (form % 4) {
    case 0: return hh + u':' + mm + u':' + ss;
    case 1: return hh + u':' + mm;
    case 2: return QString::number(h) + u':' + mm + u':' + ss;
    default: return QString::number(h) + u':' + mm;
  }
}

// Seconds of a time form: forms without seconds hold whole minutes.
int SecondsOf(int seconds, int form) { return form % 2 ? seconds / 60 * 60 : seconds; }

class PageSweep : public mwtest::MainWindowTest {
 protected:
  void SetUp() override {
    mwtest::MainWindowTest::SetUp();
    store::Settings s;
    s.estacion = QStringLiteral("LU9ZZZ");
    s.operador = QStringLiteral("LU8YYY");
    s.logenUso = kBook;
    ASSERT_TRUE(store::SaveConfigFile(platform::ProgramFile(QStringLiteral("config.ini")), s));
  }

  Form1& form() {
    Form1& f = platform::SingleForm<Form1>();
    f.Timer2->stop();
    f.Timer1->stop();
    return f;
  }

  // Stores a QSO straight into the file, as an import or another program leaves it.
  int64_t insert(store::Database& db, const QString& book, const QString& call, const QString& date,
                 const QString& time) {
    store::Statement st = db.prepare(QStringLiteral(
        "INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Nombre Log],[Frecuencia]) "
        "VALUES ('SSB','40m','LU9ZZZ',?,?,?,'59','59',?,'7.100')"));
    st.bind(1, call).bind(2, date).bind(3, time).bind(4, book).run();
    return db.lastInsertId();
  }

  void add(const Known& k) { known_[k.id] = k; }

  std::vector<int64_t> order() const {
    std::vector<Known> v;
    for (const auto& [id, k] : known_) v.push_back(k);
    std::sort(v.begin(), v.end(), [](const Known& a, const Known& b) {
      if (a.dayKey != b.dayKey) return a.dayKey > b.dayKey;
      if (a.seconds != b.seconds) return a.seconds > b.seconds;
      return a.id > b.id;
    });
    std::vector<int64_t> ids;
    for (const Known& k : v) ids.push_back(k.id);
    return ids;
  }

  // Lets the idle turns find the remembered rows, as the running program does between keys.
  static void idle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  }

  std::vector<int64_t> listed() {
    std::vector<int64_t> ids;
    QTreeWidget* l = form().ListView2;
    for (int i = 0; i < l->topLevelItemCount(); ++i) ids.push_back(l->topLevelItem(i)->text(1).toLongLong());
    return ids;
  }

  // The page shown must be the model's rows from the window's first row on.
  void expectShown(const std::vector<int64_t>& model, const std::string& where) {
    const State& s = MainState();
    const int64_t first = s.LogPageFirstRow;
    std::vector<int64_t> want;
    for (int64_t r = first; r < first + store::kPageSize && r <= int64_t(model.size()); ++r)
      want.push_back(model[size_t(r - 1)]);
    ASSERT_EQ(listed(), want) << where << ": page " << s.LogPageNumber << ", first row " << first;
    ASSERT_EQ(s.LogQsoCount, int64_t(model.size())) << where;
  }

  // Every page forward, every page back, the last, a few by number.
  void sweep(const std::string& where) {
    Form1& f = form();
    const std::vector<int64_t> model = order();
    const int64_t pages = PageCountFor(int64_t(model.size()));
    // First the reader remembering a row every 37, as the last sweep left it: the writes since
    // then moved its many remembered rows.
    const int64_t n = int64_t(model.size());
    // (A turn prepares one of the reader's statements at the most.)
    for (int slices = 0; !store::FindLogPageEdges(kBook, n, 5000, 37); ++slices) ASSERT_LT(slices, 20);
    for (int64_t first = 1; first <= n; first += 13) {
      std::vector<int64_t> got, want;
      for (const store::LogPageRow& r : store::ReadLogPage(kBook, first, n, 37)) got.push_back(r[1].toLongLong());
      for (int64_t r = first; r < first + store::kPageSize && r <= n; ++r) want.push_back(model[size_t(r - 1)]);
      ASSERT_EQ(got, want) << where << ": every 37th row remembered, first row " << first;
    }
    f.anterior_Click();
    idle();
    expectShown(model, where + " Primera");
    for (int64_t p = 2; p <= pages; ++p) {
      f.mas_Click();
      expectShown(model, where + " Siguiente");
    }
    idle();
    f.ultima_Click();
    expectShown(model, where + " Ultima");
    for (int64_t p = pages - 1; p >= 1; --p) {
      f.menos_Click();
      expectShown(model, where + " Anterior");
    }
    idle();
    for (int64_t p : {pages, pages / 2, int64_t(2), pages - 1, pages / 3, int64_t(1), pages * 2 / 3}) {
      f.Text3->setText(QString::number(p));
      f.Command8_Click();
      expectShown(model, where + " Ir " + std::to_string(p));
    }
  }

  // The id at a position (from 1) of the order.
  int64_t at(int64_t position) const { return order()[size_t(position - 1)]; }

  std::map<int64_t, Known> known_;
};

TEST_F(PageSweep, EveryPageFollowsTheCalendarThroughWritesOfEveryKind) {
  std::mt19937 rng(20240611);
  store::Database& db = store::Db();
  {
    store::Transaction t(db);
    for (int i = 0; i < 3100; ++i) {
      // Few days and minutes, so that ties of one date and time are many.
      const QDate day = QDate(2023, 12, 28).addDays(int(rng() % 9));
      const int seconds = int(rng() % 6) * 3600 + int(rng() % 3) * 60 + int(rng() % 2) * 30;
      const int dateForm = int(rng() % 32), timeForm = int(rng() % 4);
      const bool other = i % 7 == 3;  // another book's QSOs among them
      Known k;
      k.id = insert(db, other ? QStringLiteral("Log B") : kBook, QStringLiteral("C%1").arg(i),
                    DateForm(day, dateForm), TimeForm(seconds, timeForm));
      k.dayKey = day.toString(QStringLiteral("yyyyMMdd"));
      k.seconds = SecondsOf(seconds, timeForm);
      if (i % 211 == 0) {  // no date, or no time, as some imports leave them
        if (i % 2) {
          store::Statement st = db.prepare(QStringLiteral("UPDATE Tabla1 SET Fecha='' WHERE id=?"));
          st.bind(1, k.id).run();
          k.dayKey = QStringLiteral("00000000");
        } else {
          store::Statement st = db.prepare(QStringLiteral("UPDATE Tabla1 SET Hora='' WHERE id=?"));
          st.bind(1, k.id).run();
          k.seconds = -1;
        }
      }
      if (!other) add(k);
    }
    t.commit();
  }
  Form1& f = form();
  f.Timer2_Timer();
  ASSERT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(" | ").toStdString();
  sweep("as generated");

  // Stored as the entry stores a typed QSO, tied with the newest, the middle and the oldest.
  for (int64_t position : {int64_t(1), int64_t(known_.size() / 2), int64_t(known_.size())}) {
    const Known tie = known_.at(at(position));
    store::QsoRecord q;
    q.station = QStringLiteral("TYPED");
    q.band = QStringLiteral("40m");
    q.mode = QStringLiteral("CW");
    q.reportSent = q.reportReceived = QStringLiteral("599");
    q.date = QDate::fromString(tie.dayKey, QStringLiteral("yyyyMMdd")).toString(QStringLiteral("dd/MM/yyyy"));
    q.time = tie.seconds < 0 ? QStringLiteral("00:00:00") : TimeForm(tie.seconds, 0);
    if (tie.dayKey == QLatin1String("00000000")) continue;
    Known k = tie;
    k.id = store::AddQsoToMainLog(kBook, q);
    store::ReportQsoCountChange(kBook, 1);
    if (tie.seconds < 0) k.seconds = 0;
    add(k);
    sweep("stored at position " + std::to_string(position));
  }

  // Date and time edited in the editor: the newest to the oldest day, one of the middle to the
  // newest, the oldest into the middle; and a save that changes nothing.
  dialogs::Form5& editor = platform::SingleForm<dialogs::Form5>();
  struct Edit {
    int64_t position;
    const char* date;
    const char* time;
  };
  for (const Edit e : {Edit{1, "28/12/2023", "00:00"}, Edit{int64_t(known_.size() / 2), "06/01/2024", "23:59"},
                       Edit{int64_t(known_.size()), "01/01/2024", "02:00"}, Edit{40, nullptr, nullptr}}) {
    int64_t position = e.position;
    if (!e.date) {
      // A QSO the editor saves as it stands: a day-first date and a time with its seconds.
      for (;; ++position) {
        store::Statement st = store::Db().prepare(QStringLiteral("SELECT Fecha, Hora FROM Tabla1 WHERE id=?"));
        st.bind(1, at(position));
        ASSERT_TRUE(st.step());
        if (!store::IsDateInvalid(st.text(0)) && st.text(1).size() == 8 && !st.text(1).endsWith(QLatin1String(":00"))) break;
      }
    }
    const int64_t id = at(position);
    f.Text3->setText(QString::number((position - 1) / store::kPageSize + 1));
    f.Command8_Click();
    ASSERT_TRUE(dialogs::PrepareQsoEditor(id, QStringLiteral("Form1"), dialogs::EditorOpener::MainList));
    if (e.date) {
      editor.Text4->setText(QString::fromLatin1(e.date));
      editor.Text5->setText(QString::fromLatin1(e.time));
      Known& k = known_.at(id);
      k.dayKey = QDate::fromString(QString::fromLatin1(e.date), QStringLiteral("dd/MM/yyyy")).toString(QStringLiteral("yyyyMMdd"));
      k.seconds = QTime::fromString(QString::fromLatin1(e.time), QStringLiteral("hh:mm")).msecsSinceStartOfDay() / 1000;
    }
    editor.Command1_Click();
    ASSERT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(" | ").toStdString();
    // The editor's refresh reloads the page shown.
    expectShown(order(), "after the editor's save of position " + std::to_string(position));
    sweep("edited at position " + std::to_string(e.position));
  }

  // Deleted in the editor at the start, in the middle and at the end; the last page left with
  // a single QSO loses it.
  for (int64_t wanted : {int64_t(1), int64_t(known_.size() / 2), int64_t(known_.size())}) {
    // The positions were taken before the deletions: the end has moved by those deleted before.
    const int64_t position = std::min<int64_t>(wanted, int64_t(known_.size()));
    const int64_t id = at(position);
    f.Text3->setText(QString::number((position - 1) / store::kPageSize + 1));
    f.Command8_Click();
    ASSERT_TRUE(dialogs::PrepareQsoEditor(id, QStringLiteral("Form1"), dialogs::EditorOpener::MainList));
    dialogs.queueMsgAnswer(platform::vbYes);
    editor.Command2_Click();
    known_.erase(id);
    sweep("deleted at position " + std::to_string(position));
  }

  // Another program writes the file: a QSO added at each end and in the middle, one deleted, one
  // moved, and another book's QSO; the program's next page shows them.
  {
    store::Database other(store::DatabasePath());
    for (const char* date : {"07/01/2024", "2024-01-01", "1/1/2000"}) {
      Known k;
      k.id = insert(other, kBook, QStringLiteral("OTHERPROG"), QString::fromLatin1(date), QStringLiteral("03:00"));
      k.dayKey = store::StoredDateKey(QString::fromLatin1(date));
      k.seconds = 3 * 3600;
      add(k);
    }
    insert(other, QStringLiteral("Log B"), QStringLiteral("OTHERB"), QStringLiteral("02/01/2024"), QStringLiteral("03:00"));
    const int64_t gone = at(int64_t(known_.size() / 3)), moved = at(7);
    other.exec(QStringLiteral("DELETE FROM Tabla1 WHERE id=%1").arg(gone));
    other.exec(QStringLiteral("UPDATE Tabla1 SET Fecha='29/12/2023', Hora='01:00:00' WHERE id=%1").arg(moved));
    known_.erase(gone);
    known_.at(moved).dayKey = QStringLiteral("20231229");
    known_.at(moved).seconds = 3600;
  }
  f.anterior_Click();
  sweep("after another program wrote");

  // A page one past the end, left by a deletion of another program while it was shown, shows the
  // last page instead of an empty list.
  f.ultima_Click();
  {
    store::Database other(store::DatabasePath());
    const int64_t onLast = int64_t(known_.size()) - LastPageFirstRow(int64_t(known_.size())) + 1;
    for (int64_t i = 0; i < onLast; ++i) {
      const int64_t id = at(int64_t(known_.size()));
      other.exec(QStringLiteral("DELETE FROM Tabla1 WHERE id=%1").arg(id));
      known_.erase(id);
    }
  }
  f.Command11_Click();
  EXPECT_FALSE(listed().empty());
  sweep("after the last page was emptied by another program");
}

}  // namespace
}  // namespace main_window
