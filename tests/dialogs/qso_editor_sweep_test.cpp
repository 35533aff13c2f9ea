// The editor on generated stored QSOs: each field changed (and none), saved, cancelled or deleted;
// the edited row changes in that field only (besides what every save sets), keeps its id, and no
// other row of the book changes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <map>
#include <optional>

#include <QCoreApplication>
#include <QDate>

#include "dialogs/qso_editor.h"
#include "dialogs/qso_editor_window.h"
#include "editor_fixture.h"
#include "platform/dialogs.h"
#include "store/callsign_rules.h"

namespace dialogs {
namespace {

using Table = std::map<int64_t, QsoRow>;

// Takes a snapshot of the whole table keyed by id, whatever book a row belongs to, so that a
// change to an unrelated row can be noticed. The ids come from the query and the fields from
// ReadQsoRow, the same reader the other checks use.
Table ReadAll() {
  Table t;
  store::Statement st = store::Db().prepare(QStringLiteral("SELECT id FROM Tabla1"));
  while (st.step()) {
    const int64_t id = st.integer(0);
    t[id] = *ReadQsoRow(id);
  }
  return t;
}

// Joins the 21 text fields into one line, so a single comparison covers the row and a failure
// prints both versions in full. The id is left out, since callers compare rows already matched by
// id. A null and an empty string look the same here.
std::string Describe(const QsoRow& r) {
  return QStringList{r.modo, r.banda, r.myCall, r.estacion, r.fecha, r.hora, r.rse, r.rsr, r.obs, r.operador,
                     r.nombreLog, r.frecuencia, r.miGrid, r.suGrid, r.lda, r.nombreSat, r.argento, r.sota, r.iota,
                     r.pota, r.mysota}
      .join(QStringLiteral(" | "))
      .toStdString();
}

// What every save does to a row, whatever was changed: the upload state is cleared and the
// province follows the other station. Every field left as it was filled is written back as stored.
QsoRow SavedAsIs(QsoRow r) {
  // Generated rows carry upload states 0, 1 and 2 and the province "stale", so a save that skipped
  // either step would differ from this.
  r.lda = QString();
  r.argento = store::GetProvinceFromCall(r.estacion);
  return r;
}

// Generated stored QSOs: times with and without seconds, remarks with accents, apostrophes and
// characters beyond 16 bits, at and past the box's length, references with blanks and in small
// letters, satellites, every upload state, frequencies with more digits than the box shows.
std::vector<QsoRow> Generated() {
  // The lists have 7, 4 and 5 entries and the other fields follow remainders of i, so the values
  // combine differently from row to row. Row 1, for example, gets "ñandú café", "00:00",
  // "14.2505", "EA1ZZ/P", upload state 1 and all four references.
  std::vector<QsoRow> out;
  const QStringList remarks = {QStringLiteral("gracias"), QStringLiteral("ñandú café"), QStringLiteral("it's 73"),
                               QStringLiteral("\U0001F4E1 antena \U0001D11E"), QString(50, u'x'),
                               QString(60, u'é') + QStringLiteral("\U0001F600"), QString()};
  const QStringList times = {QStringLiteral("12:34:56"), QStringLiteral("00:00"), QStringLiteral("23:59:59"),
                             QStringLiteral("07:05:00")};
  const QStringList freqs = {QStringLiteral("7.100"), QStringLiteral("14.2505"), QStringLiteral("145.800"),
                             QStringLiteral("3,650"), QString()};
  for (int i = 0; i < 14; ++i) {
    QsoRow r;
    r.modo = i % 5 == 4 ? QStringLiteral("FT8") : QStringLiteral("SSB");
    // The band is 40m for all rows, even with 145.800 or no frequency, so a save that worked the
    // band out again from an untouched frequency would be caught.
    r.banda = QStringLiteral("40m");
    r.myCall = QStringLiteral("LU1AAA");
    r.estacion = i % 3 == 0 ? QStringLiteral("LU%1DX").arg(i) : QStringLiteral("EA%1ZZ/P").arg(i);
    // Days run from 01 to 14, padded to two digits.
    r.fecha = QStringLiteral("%1/07/2024").arg(1 + i, 2, 10, QLatin1Char('0'));
    r.hora = times[i % times.size()];
    r.rse = QStringLiteral("59");
    r.rsr = i % 2 ? QStringLiteral("579") : QStringLiteral("57");
    r.obs = remarks[i % remarks.size()];
    r.operador = QStringLiteral("LW2OP");
    // Rows 3, 7 and 11 go to a second book, so the sweep also covers saves outside "Base 1".
    r.nombreLog = i % 4 == 3 ? QStringLiteral("Otro") : QStringLiteral("Base 1");
    r.frecuencia = freqs[i % freqs.size()];
    r.miGrid = QStringLiteral("FF78");
    // Odd rows have a grid, and rows 3 and 9 have it in small letters. The editor shows capitals,
    // so these two prove that the shown text is not what gets written back.
    r.suGrid = i % 2 ? (i % 3 ? QStringLiteral("GF05TJ") : QStringLiteral("gf05tj")) : QString();
    r.lda = QString::number(i % 3);
    r.nombreSat = i % 6 == 5 ? QStringLiteral(" ao-91 ") : QString();
    r.argento = QStringLiteral("stale");
    r.sota = i % 2 ? QStringLiteral(" LU/BA-001 ") : QString();
    r.iota = i % 3 == 1 ? QStringLiteral("AR-0001") : QString();
    r.pota = i % 3 == 1 ? QStringLiteral("ar-0002 ") : QString();
    r.mysota = i % 4 == 1 ? QStringLiteral("lu/sl-010") : QString();
    out.push_back(r);
  }
  return out;
}

// Adds nothing to the fixture; it gives the sweeps a suite name of their own.
class EditorSweepTest : public editortest::EditorTest {};

// Runs 21 changes over 14 generated rows, 294 saves in all. Each one opens the editor, makes one
// change, saves, compares the whole table with a snapshot taken before, and puts the row back.
TEST_F(EditorSweepTest, EachFieldChangedAloneChangesOnlyThatColumn) {
  // The edit acts on the open form, and expect makes the matching change to the row the test wants
  // to find. An empty pair stands for a save without a change.
  struct Change {
    const char* name;
    std::function<void(Form5&)> edit;
    std::function<void(QsoRow&)> expect;
  };
  // A character beyond 16 bits takes two QString units, so this is 48 + 2 = 50 units, as long as
  // the 50-letter remark in Generated. Cutting it one unit short would split the last character.
  const QString longObs = QString(48, u'o') + QStringLiteral("\U0001F4FB");
  // The retyped time matters for rows with seconds: "12:34:56" is shown as "12:34", and typing
  // that again must not lose the 56. The case called "own POTA" goes through the box and the
  // column both named IOTA.
  const std::vector<Change> changes = {
      {"nothing", [](Form5&) {}, [](QsoRow&) {}},
      {"own call", [](Form5& f) { f.Text1->setText("LU5NEW"); }, [](QsoRow& r) { r.myCall = "LU5NEW"; }},
      {"other station", [](Form5& f) { f.Text2->setText("LU7HZ"); },
       [](QsoRow& r) { r.estacion = "LU7HZ"; r.argento = store::GetProvinceFromCall("LU7HZ"); }},
      {"operator", [](Form5& f) { f.Text3->setText("LU9OPR"); }, [](QsoRow& r) { r.operador = "LU9OPR"; }},
      {"date", [](Form5& f) { f.Text4->setText("29/02/2024"); }, [](QsoRow& r) { r.fecha = "29/02/2024"; }},
      {"time", [](Form5& f) { f.Text5->setText("23:58"); }, [](QsoRow& r) { r.hora = "23:58"; }},
      {"time retyped as it was", [](Form5& f) { f.Text5->setText(f.Text5->text()); }, [](QsoRow&) {}},
      {"report sent", [](Form5& f) { f.Text6->setText("44"); }, [](QsoRow& r) { r.rse = "44"; }},
      {"report received", [](Form5& f) { f.Text7->setText("339"); }, [](QsoRow& r) { r.rsr = "339"; }},
      {"remarks", [&](Form5& f) { f.Text8->setText(longObs); }, [&](QsoRow& r) { r.obs = longObs; }},
      {"remarks emptied", [](Form5& f) { f.Text8->clear(); }, [](QsoRow& r) { r.obs = ""; }},
      {"own grid", [](Form5& f) { f.Text10->setText("GF15AA"); }, [](QsoRow& r) { r.miGrid = "GF15AA"; }},
      {"other grid", [](Form5& f) { f.Text11->setText("FF57OM"); }, [](QsoRow& r) { r.suGrid = "FF57OM"; }},
      {"mode", [](Form5& f) { f.Combo2->setCurrentIndex(f.Combo2->findText("CW")); }, [](QsoRow& r) { r.modo = "CW"; }},
      {"kHz", [](Form5& f) {
         // Here MHz is picked before kHz is typed. "155" already has three digits, so leaving the
         // box completes nothing and the parts join as "7.155".
         f.mhz->setCurrentIndex(f.mhz->findText("7"));
         f.Text9->setText("155");
         f.Text9_LostFocus();
       },
       [](QsoRow& r) { r.frecuencia = "7.155"; r.banda = "40m"; }},
      {"MHz", [](Form5& f) {
         // The opposite order: the typed 250 must survive the later pick of 21, and the band must
         // follow that pick.
         f.Text9->setText("250");
         f.mhz->setCurrentIndex(f.mhz->findText("21"));
       },
       [](QsoRow& r) { r.frecuencia = "21.250"; r.banda = "15m"; }},
      {"satellite", [](Form5& f) { f.Text12->setText("so-50"); }, [](QsoRow& r) { r.nombreSat = "SO-50"; }},
      {"SOTA", [](Form5& f) { f.SOTA->setText("CE/VA-002"); }, [](QsoRow& r) { r.sota = "CE/VA-002"; }},
      {"POTA", [](Form5& f) { f.POTA->setText("CE-0010"); }, [](QsoRow& r) { r.pota = "CE-0010"; }},
      {"own SOTA", [](Form5& f) { f.MYSOTA->setText("LU/CB-003"); }, [](QsoRow& r) { r.mysota = "LU/CB-003"; }},
      {"own POTA", [](Form5& f) { f.IOTA->setText("AR-0100"); }, [](QsoRow& r) { r.iota = "AR-0100"; }},
  };
  // Keeps the rows as first inserted, under the ids they received, because they are put back from
  // here after each save.
  std::map<int64_t, QsoRow> generated;
  for (const QsoRow& g : Generated()) generated[Insert(g)] = g;
  for (const Change& c : changes) {
    // The loop runs over its own snapshot, so deleting and inserting rows inside it does not
    // disturb it.
    for (const auto& [id, stored] : ReadAll()) {
      if (!generated.count(id)) continue;
      const Table before = ReadAll();
      ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
      Form5& f = platform::SingleForm<Form5>();
      f.Form_Activate();  // as when the editor is shown
      c.edit(f);
      f.Command1_Click();
      ASSERT_TRUE(dialogs.messageTexts().isEmpty())
          << c.name << " #" << id << ": " << dialogs.messageTexts().join(" | ").toStdString();
      // The general effects of a save come first, then those of the change, because the "other
      // station" case has to replace the province worked out from the old call.
      QsoRow want = SavedAsIs(stored);
      c.expect(want);
      Table after = ReadAll();
      ASSERT_EQ(after.size(), before.size());
      EXPECT_EQ(Describe(after.at(id)), Describe(want)) << c.name << " #" << id;
      // The edited row has been checked, so it is taken out and the loop below covers the others.
      after.erase(id);
      for (const auto& [other, row] : after)
        ASSERT_EQ(Describe(row), Describe(before.at(other))) << c.name << ": #" << other << " changed by a save of #" << id;
      // Back as generated for the next change.
      store::Statement st = store::Db().prepare(QStringLiteral("DELETE FROM Tabla1 WHERE id=?"));
      // The upload state and the province were altered by the save too, so the full row is
      // replaced rather than one field.
      st.bind(1, id).run();
      const QsoRow& again = generated.at(id);
      store::Statement ins = store::Db().prepare(QStringLiteral(
          "INSERT INTO Tabla1 (id, Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, [Nombre Log], "
          "Frecuencia, MiGrid, SuGrid, LdA, Nombre_Sat, Argento, SOTA, IOTA, POTA, MYSOTA) "
          "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
      // The old id is given explicitly. A fresh one would no longer be found in generated, and
      // later changes would skip the row.
      ins.bindAll({QString::number(id), again.modo, again.banda, again.myCall, again.estacion, again.fecha, again.hora,
                   again.rse, again.rsr, again.obs, again.operador, again.nombreLog, again.frecuencia, again.miGrid,
                   again.suGrid, again.lda, again.nombreSat, again.argento, again.sota, again.iota, again.pota,
                   again.mysota});
      ins.run();
    }
  }
}

// Stored dates in every form the program reads, and some it does not: a save of another field
// writes a readable date back exactly as stored and refuses an unreadable one; a date typed over
// it is stored as "dd/mm/yyyy".
TEST_F(EditorSweepTest, EveryStoredDateFormSavesTouchedAndUntouched) {
  // Builds 4 days x 4 separators x 4 paddings x 2 orders = 128 readable dates, then adds one with
  // blanks around it and nine unreadable ones. The 4th of January could be read as the 1st of
  // April; the 13th and the 31st could not be swapped that way.
  struct Day { int d, m, y; };
  const Day days[] = {{4, 1, 2018}, {13, 1, 2018}, {29, 2, 2024}, {31, 12, 1999}};
  // The second value says whether the text is readable; the checks below ask for its presence and
  // do not compare the date itself.
  std::vector<std::pair<QString, std::optional<QDate>>> stored;
  for (const Day& day : days)
    for (const QString sep : {"/", "-", ".", " "})
      for (int pad = 0; pad < 4; ++pad) {
        // Bit 0 of pad drops the zero of the day and bit 1 that of the month: for 4 January 2018
        // with "/", pad 0 to 3 give 04/01, 4/01, 04/1 and 4/1. Where there is no zero to drop, as
        // in 31/12, the same text comes up four times and gets a row each time.
        const QString d = pad & 1 ? QString::number(day.d) : QStringLiteral("%1").arg(day.d, 2, 10, QChar(u'0'));
        const QString m = pad & 2 ? QString::number(day.m) : QStringLiteral("%1").arg(day.m, 2, 10, QChar(u'0'));
        const QDate date(day.y, day.m, day.d);
        stored.push_back({d + sep + m + sep + QString::number(day.y), date});
        stored.push_back({QString::number(day.y) + sep + m + sep + d, date});
      }
  stored.push_back({QStringLiteral(" 05/07/2024 "), QDate(2024, 7, 5)});
  for (const char* unreadable : {"31/02/2024", "2023-02-29", "18/01/13", "00/01/2024", "2024/13/01", "", "abc",
                                 "05/07/0999", "5/7"})
    stored.push_back({QString::fromLatin1(unreadable), std::nullopt});

  for (const auto& [fecha, day] : stored) {
    QsoRow r = editortest::EditorTest::Sample();
    r.fecha = fecha;
    const int64_t id = Insert(r);
    const std::string what = "\"" + fecha.toStdString() + "\"";
    // The untouched pass comes first, while the stored date is still in the box; the second types
    // over it on the same row.
    for (const bool touched : {false, true}) {
      dialogs.messages.clear();
      ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
      Form5& f = platform::SingleForm<Form5>();
      f.Form_Activate();
      // The box shows the stored text as it is, with its blanks and its separators, readable or
      // not.
      EXPECT_EQ(f.Text4->text(), fecha) << what;
      if (touched) f.Text4->setText(QStringLiteral("7/8/2019"));
      // The remark changes in both passes and so shows whether the row was written at all.
      f.Text8->setText(touched ? QStringLiteral("touched") : QStringLiteral("untouched"));
      f.Text4_LostFocus();  // leaving the box checks it as the save does
      QCoreApplication::processEvents();
      f.Command1_Click();
      const QsoRow now = *ReadQsoRow(id);
      // A typed date replaces the stored one, so the second pass must succeed even for a row whose
      // date was unreadable.
      if (touched || day) {
        EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << what << ": " << dialogs.messageTexts().join("|").toStdString();
        EXPECT_EQ(now.fecha, touched ? QStringLiteral("07/08/2019") : fecha) << what;
        EXPECT_EQ(now.obs, touched ? "touched" : "untouched") << what;
      } else {
        // Two equal messages are expected, one from leaving the box and one from the save.
        EXPECT_EQ(dialogs.messageTexts(),
                  QStringList(2, QStringLiteral("Error Fecha!\r\nFormato: DD/MM/AAAA"))) << what;
        EXPECT_EQ(now.fecha, fecha) << what;
        EXPECT_EQ(now.obs, r.obs) << what;  // nothing written
        // A refused save leaves the editor open, so it is closed here before the next opening.
        f.reject();
      }
      // Back as stored for the next pass.
      store::Db().prepare(QStringLiteral("UPDATE Tabla1 SET Fecha=?, Obs=? WHERE id=?")).bindAll({fecha, r.obs, QString::number(id)}).run();
    }
  }
}

// Stored times in any form, readable or not: a save of another field, with the time box left
// untouched (or entered and left), writes the time back exactly as stored; a time typed over it is
// checked as the operator types it.
TEST_F(EditorSweepTest, EveryStoredTimeSavesUntouchedAndChecksTyped) {
  const QStringList stored = {QStringLiteral("12:34"),    QStringLiteral("12:34:56"), QStringLiteral("9:05"),
                              QStringLiteral("9:05:30"),  QStringLiteral("1234"),     QStringLiteral("123456"),
                              QStringLiteral(" 12:34"),   QStringLiteral("12:34 "),   QString(),
                              QStringLiteral("25:00"),    QStringLiteral("12:60"),    QStringLiteral("ab:cd"),
                              QStringLiteral("12.34"),    QStringLiteral("?"),        QStringLiteral("00:00")};
  // A null error means that the time is accepted.
  struct Typed { const char* text; const char* error; };
  const Typed typed[] = {{"07:08", nullptr},
                         {"7:08", "Error Hora!\r\nFormato: HH:MM"},
                         {"24:00", "Error Hora!\r\nMayor de 23."},
                         {"23:60", "Error Minutos!\r\nMayor de 59."},
                         {"", "Error Hora!\r\nFormato: HH:MM"}};
  for (const QString& hora : stored) {
    QsoRow r = editortest::EditorTest::Sample();
    r.hora = hora;
    const int64_t id = Insert(r);
    const std::string what = "\"" + hora.toStdString() + "\"";
    // Leaving the box without a change must behave like never entering it, even for "25:00" or
    // "?", which would be refused if typed.
    for (const bool enterAndLeave : {false, true}) {
      dialogs.messages.clear();
      ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
      Form5& f = platform::SingleForm<Form5>();
      f.Form_Activate();
      f.Text8->setText(QStringLiteral("untouched time"));
      if (enterAndLeave) f.Text5_LostFocus();
      QCoreApplication::processEvents();
      f.Command1_Click();
      const QsoRow now = *ReadQsoRow(id);
      EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << what << ": " << dialogs.messageTexts().join("|").toStdString();
      EXPECT_EQ(now.hora, hora) << what;
      EXPECT_EQ(now.obs, QStringLiteral("untouched time")) << what;
      // The remark is put back so that the next pass again has a change to write.
      store::Db().prepare(QStringLiteral("UPDATE Tabla1 SET Obs=? WHERE id=?")).bindAll({r.obs, QString::number(id)}).run();
    }
    for (const Typed& t : typed) {
      const QString text = QString::fromLatin1(t.text);
      // The box shows the first five characters of the stored time. Of these lists, only the empty
      // text typed over an empty time is skipped, which leaves 15 x 5 - 1 = 74 pairs.
      if (text == hora.left(5)) continue;  // typing what is shown is no change
      dialogs.messages.clear();
      ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
      Form5& f = platform::SingleForm<Form5>();
      f.Form_Activate();
      f.Text5->setText(text);
      f.Command1_Click();
      const QsoRow now = *ReadQsoRow(id);
      const std::string typedWhat = what + " typed over with \"" + t.text + "\"";
      if (!t.error) {
        EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << typedWhat;
        // An accepted time is stored as typed: "07:08" replaces "12:34:56" without taking over the
        // old seconds.
        EXPECT_EQ(now.hora, text) << typedWhat;
      } else {
        EXPECT_EQ(dialogs.messageTexts(), QStringList{QString::fromLatin1(t.error)}) << typedWhat;
        // A refused time leaves the column alone, including stored values that would themselves be
        // refused.
        EXPECT_EQ(now.hora, hora) << typedWhat;
        f.reject();
      }
      store::Db().prepare(QStringLiteral("UPDATE Tabla1 SET Hora=? WHERE id=?")).bindAll({hora, QString::number(id)}).run();
    }
  }
}

// Works in two rounds on the same rows. The first cancels an edit and answers No to a delete for
// each row with a mode, which must leave the table equal to start; the second deletes those rows
// for good.
TEST_F(EditorSweepTest, CancelAndDeleteTouchOnlyWhatTheySay) {
  for (const QsoRow& generated : Generated()) Insert(generated);
  const Table start = ReadAll();
  for (const auto& [id, stored] : start) {
    // Rows without a mode are left out of both rounds but stay in the comparisons.
    if (stored.modo.isEmpty()) continue;
    // Changed and cancelled: nothing is written.
    ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
    Form5& f = platform::SingleForm<Form5>();
    // Several boxes are changed at once, so a partial write on cancel would show in one of them.
    f.Text2->setText("LU0XXX");
    f.Text5->setText("01:02");
    f.Text8->setText("cambiado");
    f.reject();
    ASSERT_EQ(ReadAll().size(), start.size());
    for (const auto& [other, row] : ReadAll()) ASSERT_EQ(Describe(row), Describe(start.at(other))) << "cancel of #" << id;
    // Delete answered No: nothing goes.
    ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
    // The answer has to be waiting before the button handler asks. The form is the same object as
    // above, so f still refers to the editor now opened again.
    dialogs.queueMsgAnswer(platform::vbNo);
    f.Command2_Click();
    ASSERT_EQ(ReadAll().size(), start.size()) << "delete answered No, #" << id;
  }
  // Deleted one by one, from the middle, the ends and the rest: exactly that QSO goes each time.
  Table left = start;
  // The ids are collected first because the rows disappear during the deletes.
  std::vector<int64_t> order;
  for (const auto& [id, row] : start)
    if (!row.modo.isEmpty()) order.push_back(id);
  // With 14 ids the rotation starts at the 8th, goes on to the 14th and ends with the 1st to the
  // 7th.
  std::rotate(order.begin(), order.begin() + long(order.size() / 2), order.end());
  for (int64_t id : order) {
    ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
    dialogs.queueMsgAnswer(platform::vbYes);
    platform::SingleForm<Form5>().Command2_Click();
    // The expected table shrinks in step with the real one, so a delete that took a second row is
    // noticed at once and under the right id.
    left.erase(id);
    const Table now = ReadAll();
    ASSERT_EQ(now.size(), left.size()) << "delete of #" << id;
    for (const auto& [other, row] : now) ASSERT_EQ(Describe(row), Describe(left.at(other))) << "delete of #" << id;
  }
}

}  // namespace
}  // namespace dialogs
