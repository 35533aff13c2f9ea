// A contest typed and imported on every band and mode exports a valid Cabrillo 3.0 file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "common/test_env.h"
#include "contest/contest_rules.h"
#include "contest/contest_state.h"
#include "contest/contest_store.h"
#include "contest/contest_window.h"
#include "contest/contest_chooser.h"
#include "contest_exchange/cabrillo_header_dialog.h"
#include "main_window/state.h"
#include "platform/clock.h"
#include "platform/form_registry.h"
#include "platform/text_file.h"
#include "store/database.h"
#include "store/schema.h"

namespace {

// What the organisers' checkers require of a Cabrillo 3.0 QSO line; empty when the line passes.
QString cabrilloQsoProblem(const QString& line) {
  const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // Eleven words counting the tag itself. Checking this first lets the lines below index w up to
  // 10 without a bounds check.
  if (w.size() != 11 || w[0] != "QSO:") return "not 10 fields after QSO:";
  bool ok = false;
  // A designator such as 1.2G fails the conversion and leaves ok false; 50 converts but lies in no
  // HF range. Both are then looked up among the designators.
  const int khz = w[1].toInt(&ok);
  const std::pair<int, int> hf[] = {{1800, 2000}, {3500, 4000}, {7000, 7300}, {14000, 14350}, {21000, 21450}, {28000, 29700}};
  const bool inHf = ok && std::any_of(std::begin(hf), std::end(hf), [&](auto r) { return khz >= r.first && khz <= r.second; });
  const QStringList designators = {"50", "70", "144", "222", "432", "902", "1.2G", "2.3G", "3.4G", "5.7G", "10G"};
  if (!inHf && !designators.contains(w[1])) return "frequency " + w[1];
  if (!QStringList({"CW", "PH", "FM", "RY", "DG"}).contains(w[2])) return "mode " + w[2];
  // The time pattern runs from 0000 to 2359, and a report may have two or three digits, so 59 and
  // 599 both pass.
  static const QRegularExpression date("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"), time("^([01][0-9]|2[0-3])[0-5][0-9]$"),
      call("^[A-Z0-9/]+$"), rst("^[1-5][1-9][1-9]?$");
  // The pattern insists on zero padding, and the QDate check refuses a well-shaped date that does
  // not exist, such as 2024-02-30.
  if (!date.match(w[3]).hasMatch() || !QDate::fromString(w[3], "yyyy-MM-dd").isValid()) return "date " + w[3];
  if (!time.match(w[4]).hasMatch()) return "time " + w[4];
  if (!call.match(w[5]).hasMatch() || !call.match(w[8]).hasMatch()) return "callsign";
  if (!rst.match(w[6]).hasMatch() || !rst.match(w[9]).hasMatch()) return "report";
  return {};
}

class CabrilloFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixes the clock at 14:32 UTC with an offset of three hours behind it, so typed contacts do
    // not depend on when the test runs.
    platform::SetClockOverride(QDateTime(QDate(2024, 3, 15), QTime(14, 32), Qt::UTC), -3 * 3600);
    main_window::ResetMainState();
    main_window::MainState().CurrentLogName = "Base";
    store::AddLogHeaderRow("Base");
  }
  void TearDown() override {
    platform::ResetAllForms();
    contest::ResetContestState();
    main_window::ResetMainState();
    // Gives back the real clock; otherwise the fixed time would carry over into later tests of the
    // same process.
    platform::SetClockOverride(std::nullopt);
    store::CloseDb();
  }
  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(CabrilloFile, EveryBandAndModeTypedAndImportedExportsValidLines) {
  contest::OpenContestMode();
  contest::Form8& chooser = contest::ContestChooser();
  chooser.Text1->setText("TODO");
  chooser.Option1->setChecked(true);
  chooser.Command1_Click();
  contest::Form4& f = contest::ContestWindow();
  f.Text2->setText("LU1ABC");

  // Typed: every band in every mode, through the keyboard.
  int n = 0;
  for (const QString& band : contest::ContestBands())
    for (const QString& mode : contest::ContestModes()) {
      f.Combo2->setCurrentText(band);
      f.Combo1->setCurrentText(mode);
      // The calls cycle from LU0AA to LU9AA. LU0AA returns at n = 10, 20 and 30, but each time
      // with another band and mode pair, so none is a repeat and all 32 are stored.
      f.Corresponsal->setText(QString("LU%1AA").arg(n++ % 10));
      f.RSR->setText("7");
      QTest::keyClick(f.Corresponsal, Qt::Key_Return);
    }
  ASSERT_EQ(contest::ContestQsoCount("TODO"), 32);

  // Imported: every band the exports can write in every Cabrillo mode, and lines they cannot.
  QString file = "START-OF-LOG: 3.0\r\nCALLSIGN: LU1ABC\r\n";
  const QStringList freqs = {"1840", "3573", "7074", "14074", "21074", "28074", "50313", "144174", "50", "144"};
  int m = 0;
  for (const QString& fq : freqs)
    for (const char* mode : {"CW", "PH", "FM", "RY", "DG", "FT8"}) {
      // Ten frequencies by six modes take m from 0 to 59, so the times run from 1000 to 1059. A
      // longer list would reach 1060, which is no valid time.
      file += QString("QSO: %1 %2 2024-03-16 %3 LU1ABC 599 %4 EA%5XX 599 %6\r\n")
                  .arg(fq, mode)
                  .arg(1000 + m, 4, 10, QChar('0'))
                  .arg(m)
                  .arg(m % 10)
                  .arg(m + 100);
      ++m;
    }
  // Each line breaks one thing: two frequencies outside the contest bands, a date without zero
  // padding, a time with a colon, and an hour of 25. The different calls tell them apart.
  const QStringList bad = {"QSO: 18100 DG 2024-03-16 1200 LU1ABC 599 1 EA1ZZ 599 2",
                           "QSO: 432100 DG 2024-03-16 1200 LU1ABC 599 1 EA2ZZ 599 2",
                           "QSO: 7074 DG 2024-6-1 1200 LU1ABC 599 1 EA3ZZ 599 2",
                           "QSO: 7074 DG 2024-03-16 12:00 LU1ABC 599 1 EA4ZZ 599 2",
                           "QSO: 7074 DG 2024-03-16 2575 LU1ABC 599 1 EA5ZZ 599 2"};
  file += bad.join("\r\n") + "\r\nEND-OF-LOG:\r\n";
  const QString in = folder.file("ft8.log");
  ASSERT_TRUE(platform::WriteFileAtomically(in, file.toUtf8()));
  // The answer to the file dialog has to be queued before the action is triggered, because the
  // import asks for it while trigger() runs.
  dialogs.queueFile(in);
  f.IMP_C_FT8->trigger();
  // Same band, mode and station already there count as repeats; the bad lines are listed.
  const QString skipped = dialogs.messageTexts().filter("no incluidos").value(0);
  for (const QString& b : bad) EXPECT_TRUE(skipped.contains(b)) << b.toStdString();
  const int64_t stored = contest::ContestQsoCount("TODO");
  // Only a lower bound, since some imported contacts may count as repeats; the exact number is
  // held against the exported lines at the end.
  EXPECT_GT(stored, 32 + 10);

  // The export through the menu and the header dialog.
  const QString out = folder.file("todo.log");
  dialogs.queueFile(out);
  // The zero timer must be set before the trigger: it fires once the header dialog runs its event
  // loop, and fills in and accepts the form while trigger() is still waiting.
  QTimer::singleShot(0, [] {
    auto& form = platform::SingleForm<contest_exchange::Form9>();
    form.Text2->setText("Juan");
    form.Command1_Click();
  });
  f.eca->trigger();
  ASSERT_TRUE(dialogs.messageTexts().last().contains("Guardado!")) << dialogs.messageTexts().last().toStdString();

  const auto lines = platform::ReadTextLines(out);
  // These two stop the test, since the lines after them dereference the result and take its first
  // and last entries.
  ASSERT_TRUE(lines);
  ASSERT_FALSE(lines->isEmpty());
  EXPECT_EQ(lines->first(), "START-OF-LOG: 3.0");
  EXPECT_EQ(lines->last(), "END-OF-LOG:");
  int qsoLines = 0;
  QSet<QString> bands, modes;
  for (const QString& l : *lines) {
    if (!l.startsWith("QSO:")) continue;
    ++qsoLines;
    EXPECT_EQ(cabrilloQsoProblem(l), "") << l.toStdString();
    const QStringList w = l.split(' ', Qt::SkipEmptyParts);
    bands << w.value(1);
    modes << w.value(2);
  }
  EXPECT_EQ(qsoLines, stored);
  // Contacts leave with one value per band, not the frequency imported: 1840 becomes 1820, 7074
  // becomes 7000, and 50313 and 50 both come out as 50.
  EXPECT_EQ(bands, QSet<QString>({"1820", "3500", "7000", "14000", "21000", "28000", "50", "144"}));
  // Six mode names went in through the import, yet FM, RY and FT8 are never written.
  EXPECT_EQ(modes, QSet<QString>({"CW", "PH", "DG"}));
}
