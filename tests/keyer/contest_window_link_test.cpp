// The keyer inside the real contest window.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "common/closed_list_sweep.h"
#include "common/held_key.h"
#include "common/test_env.h"
#include "contest/contest_state.h"
#include "contest/contest_store.h"
#include "contest/contest_window.h"
#include "contest/contest_chooser.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/ptt_line.h"
#include "keyer/contest_keyer.h"
#include "keyer/contest_window_link.h"
#include "keyer/cw_sender.h"
#include "keyer/keying_port.h"
#include "keyer/state.h"
#include "keyer_fakes.h"
#include "main_window/fake_audio.h"
#include "main_window/state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "store/database.h"
#include "store/schema.h"

namespace keyer {
namespace {
using keyertest::RecordingPorts;
using keyertest::InstalledSteppedClock;

class ContestWindowKeyerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetClockOverride(QDateTime(QDate(2024, 3, 15), QTime(14, 32), Qt::UTC));
    main_window::ResetMainState();
    main_window::MainState().CurrentLogName = "Base";
    store::AddLogHeaderRow("Base");
    InstallContestKeyer();
  }
  void TearDown() override {
    platform::ResetAllForms();
    ResetState();
    contest::ResetContestState();
    main_window::ResetMainState();
    platform::SetClockOverride(std::nullopt);
    contest::SetContestWindowHooks({});
    store::CloseDb();
  }
  contest::Form4& create(const QString& name) {
    contest::OpenContestMode();
    contest::Form8& c = contest::ContestChooser();
    c.Text1->setText(name);
    c.Option1->setChecked(true);
    c.Command1_Click();
    contest::Form4& f = contest::ContestWindow();
    f.Text2->setText("LU1XYZ");
    f.Combo2->setCurrentText("40m");
    f.Combo1->setCurrentText("CW");
    f.Combo1_Click();
    return f;
  }
  void runSend() {
    keyertest::RunToEnd(clock, [] { return Sender().isRunning(); });
  }
  // The keying thread took up the send and its first signals reached this thread.
  void settle() {
    keyertest::Settle(clock, [] { return Sender().isRunning(); });
    QCoreApplication::sendPostedEvents();
  }

  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  InstalledSteppedClock clock;
  RecordingPorts ports{&clock};
};

TEST_F(ContestWindowKeyerTest, F3LogsTheQsoAndKeysTheCallOnThePortOfVarCw) {
  ASSERT_TRUE(SaveCwPortSettings("COM3", 0));
  contest::Form4& f = create("TEST");
  EXPECT_EQ(f.Combo3->currentText(), "COM3");
  EXPECT_TRUE(f.Check4->isChecked());
  EXPECT_FALSE(f.Frame1->isHidden());
  f.Corresponsal->setText("LU2AA");
  f.RSR->setText("5");
  QTest::keyClick(f.Corresponsal, Qt::Key_F3);
  EXPECT_EQ(contest::ContestQsoCount("TEST"), 1);
  runSend();
  EXPECT_EQ(f.Label10->text(), "LU2AA TU ");
  EXPECT_TRUE(ports.log.named.contains("COM3 RTS 1"));
  EXPECT_FALSE(ports.log.named.join(' ').contains("DTR 1"));
}

TEST_F(ContestWindowKeyerTest, EscHidesTheFrameAndStopsTheSend) {
  contest::Form4& f = create("TEST");
  f.Corresponsal->setText("LU2AA");
  f.Frame4->show();
  QTest::keyClick(f.Corresponsal, Qt::Key_F5);
  ASSERT_TRUE(Sender().isRunning());
  settle();  // the first element of "L" is down
  QTest::keyClick(f.Corresponsal, Qt::Key_Escape);
  EXPECT_TRUE(f.Frame4->isHidden());
  runSend();
  EXPECT_EQ(f.Label10->text(), "L");
  EXPECT_FALSE(KeyerPort().isDown());
}

// "Eliminar Log" from its menu item and from its button, answered either way: while its question
// is up nothing is keyed any more, neither the Morse being sent nor the manual key.
TEST_F(ContestWindowKeyerTest, TheDeleteQuestionStopsTheKeyingBeforeItShows) {
  for (const bool fromMenu : {true, false}) {
    for (const int answer : {platform::vbNo, platform::vbYes}) {
      const std::string name = std::string(fromMenu ? "menu" : "button") + (answer == platform::vbYes ? " / Sí" : " / No");
      contest::Form4& f = create(QString(fromMenu ? "MENU" : "BOTON") + (answer == platform::vbYes ? "SI" : "NO"));
      const QPointer<contest::Form4> window(&f);
      f.Corresponsal->setText("LU2AA");
      QTest::keyClick(f.Corresponsal, Qt::Key_F5);
      ASSERT_TRUE(Sender().isRunning()) << name;
      settle();  // the first element of "L" is down
      QTest::keyPress(f.Corresponsal, Qt::Key_Down);
      ASSERT_TRUE(KeyerPort().isDown()) << name;
      qsizetype linesAtQuestion = -1;
      bool keyedAtQuestion = true;
      dialogs.queueMsgAnswer(answer);
      dialogs.onMessage = [&](const platform::MsgBoxCall&) {
        linesAtQuestion = ports.log.named.size();
        keyedAtQuestion = Sender().keyIsDown() || KeyerPort().isDown();
      };
      if (fromMenu)
        f.elo->trigger();
      else
        f.Command3->click();
      dialogs.onMessage = nullptr;
      ASSERT_GE(linesAtQuestion, 0) << name;
      EXPECT_FALSE(keyedAtQuestion) << name;
      runSend();
      for (const QString& l : ports.log.named.mid(linesAtQuestion))
        EXPECT_FALSE(l.endsWith(" 1")) << name << ": " << l.toStdString();
      EXPECT_EQ(window && window->isVisible(), answer == platform::vbNo) << name;
      platform::ResetAllForms();
      ResetState();
    }
  }
}

TEST_F(ContestWindowKeyerTest, ManualKeyAndSpeedKeysThroughTheWindow) {
  contest::Form4& f = create("TEST");
  QTest::keyPress(f.Corresponsal, Qt::Key_Down);
  EXPECT_TRUE(KeyerPort().isDown());
  QTest::keyRelease(f.Corresponsal, Qt::Key_Down);
  EXPECT_FALSE(KeyerPort().isDown());
  QTest::keyClick(f.Corresponsal, Qt::Key_PageDown);
  EXPECT_EQ(f.HScroll1->value(), 21);
  EXPECT_EQ(Sender().speed(), 21);
  // Switching to a phone mode while the key is down releases it.
  QTest::keyPress(f.Corresponsal, Qt::Key_Down);
  f.Combo1->setCurrentText("SSB");
  f.Combo1_Click();
  EXPECT_TRUE(f.Frame1->isHidden());
  EXPECT_FALSE(KeyerPort().isDown());
}

TEST_F(ContestWindowKeyerTest, LeavingWritesThePortAndLine) {
  contest::Form4& f = create("TEST");
  f.Combo3->setCurrentText("COM7");
  emit f.Combo3->textActivated("COM7");
  f.sdc_Click();
  QFile cfg(folder.file("varCW.cfg"));
  ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
  EXPECT_EQ(cfg.readAll(), QByteArray("COM7\r\n1\r\n"));
  EXPECT_FALSE(KeyerPort().isOpen());
}

TEST_F(ContestWindowKeyerTest, EveryWayOutOfTheWindowDuringAVoiceCqDropsPtt) {
  struct Case {
    const char* way;
    std::function<void(contest::Form4&)> out;
    bool windowGoes = true;
  };
  const std::vector<Case> cases = {
      {"Salir de Concurso", [](contest::Form4& f) { f.sdc_Click(); }},
      {"the close box", [](contest::Form4& f) { f.close(); }},
      {"Eliminar Log", [this](contest::Form4& f) {
         dialogs.queueMsgAnswer(platform::vbYes);
         f.Command3_Click();
       }},
      {"the window deleted", [](contest::Form4& f) { delete &f; }},
      {"the program's end (or an exception leaving it)", [](contest::Form4&) { ReleaseTransmitters(); }, false},
  };
  entrytest::FakeAudio audio;
  audio.log.playable << "/tmp/cq.wav";
  int n = 0;
  for (const Case& k : cases) {
    platform::SingleForm<dialogs::Form2>().Label6->setText("/tmp/cq.wav");
    ASSERT_TRUE(dialogs::OpenPttPort("COM4"));
    contest::Form4& f = create(QStringLiteral("VOZ%1").arg(++n));
    f.Combo1->setCurrentText("SSB");
    f.Combo1_Click();
    ports.log.named.clear();
    QTest::keyClick(f.Corresponsal, Qt::Key_F1);
    ASSERT_EQ(ports.log.named, QStringList{"COM4 DTR 1"}) << k.way;
    k.out(f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ports.log.named.contains("COM4 DTR 0")) << k.way;
    EXPECT_EQ(ports.log.named.count("COM4 DTR 1"), 1) << k.way;  // nothing raised it again
    EXPECT_EQ(contest::ContestWindowExists(), !k.windowGoes) << k.way;
    platform::ResetAllForms();
    dialogs::ClosePttPort();
  }
}

// Every way out of the window closes the keying port, which another program may then open; the
// ways that the operator takes also write the chosen port and line for the next opening.
TEST_F(ContestWindowKeyerTest, EveryWayOutClosesTheKeyingPort) {
  struct Case {
    const char* way;
    std::function<void(contest::Form4&)> out;
    bool saves = true;
  };
  const std::vector<Case> cases = {
      {"Salir de Concurso", [](contest::Form4& f) { f.sdc_Click(); }},
      {"the close box", [](contest::Form4& f) { f.close(); }},
      {"Eliminar Log", [this](contest::Form4& f) {
         dialogs.queueMsgAnswer(platform::vbYes);
         f.Command3_Click();
       }},
      {"the window deleted", [](contest::Form4& f) { delete &f; }, false},
  };
  int n = 0;
  for (const Case& k : cases) {
    QFile::remove(folder.file("varCW.cfg"));
    contest::Form4& f = create(QStringLiteral("PUERTO%1").arg(++n));
    EXPECT_EQ(f.Combo3->currentText(), "NINGUNO") << k.way;
    EXPECT_FALSE(KeyerPort().isOpen()) << k.way;
    f.Combo3->setCurrentText("COM5");
    emit f.Combo3->textActivated("COM5");
    f.Check4->click();
    ASSERT_TRUE(KeyerPort().isOpen()) << k.way;
    k.out(f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(contest::ContestWindowExists()) << k.way;
    EXPECT_FALSE(KeyerPort().isOpen()) << k.way;
    QFile cfg(folder.file("varCW.cfg"));
    EXPECT_EQ(cfg.open(QIODevice::ReadOnly) ? cfg.readAll() : QByteArray(), k.saves ? QByteArray("COM5\r\n0\r\n") : QByteArray())
        << k.way;
    platform::ResetAllForms();
  }
}

// "Salir de Concurso" with a call not logged, answered No: the files are written, the window
// stays, and so does its keying port: the key still works.
TEST_F(ContestWindowKeyerTest, LeavingRefusedForAnUnloggedCallKeepsThePort) {
  ASSERT_TRUE(SaveCwPortSettings("COM3", 1));
  contest::Form4& f = create("QUEDA");
  f.Corresponsal->setText("LU2AA");
  QFile::remove(folder.file("varCW.cfg"));
  dialogs.queueMsgAnswer(platform::vbNo);
  f.sdc_Click();
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"LU2AA sin registrar, lo descarta?"});
  EXPECT_TRUE(contest::ContestWindowExists());
  EXPECT_TRUE(QFile::exists(folder.file("varCW.cfg")));
  ASSERT_TRUE(KeyerPort().isOpen());
  ports.log.named.clear();
  QTest::keyPress(f.Corresponsal, Qt::Key_Down);
  QTest::keyRelease(f.Corresponsal, Qt::Key_Down);
  EXPECT_EQ(ports.log.named, (QStringList{"COM3 DTR 1", "COM3 DTR 0"}));
}

// Keys typed into an open band or mode list: they move its highlight and pick, the transmitter is
// not keyed and the typed QSO is not stored.
TEST_F(ContestWindowKeyerTest, AnOpenListTakesDownAndReturnWithoutKeyingOrStoring) {
  ASSERT_TRUE(SaveCwPortSettings("COM3", 1));
  contest::Form4& f = create("LISTAS");
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  struct Case {
    QComboBox* list;
    QString start, after;  // two Downs and Return from `start` pick `after`
  };
  const Case cases[] = {{f.Combo2, "40m", "15m"}, {f.Combo1, "SSB", "CW"}};
  for (const Case& c : cases) {
    f.Combo1->setCurrentText("CW");
    f.Combo1_Click();
    f.Corresponsal->setText("LU2AA");
    f.RSR->setText("5");
    c.list->setCurrentText(c.start);
    c.list->setFocus();
    ports.log.named.clear();
    c.list->showPopup();
    QAbstractItemView* view = c.list->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
    const int row = view->currentIndex().row();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->currentIndex().row(), row + 2) << c.start.toStdString();
    EXPECT_FALSE(KeyerPort().isDown());
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }));
    EXPECT_EQ(c.list->currentText(), c.after);
    EXPECT_FALSE(ports.log.named.join(' ').contains(" 1")) << ports.log.named.join(", ").toStdString();
    EXPECT_EQ(contest::ContestQsoCount("LISTAS"), 0);
    EXPECT_EQ(f.Corresponsal->text(), "LU2AA");
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().join(" | ").toStdString();
  }
}

// Keys and wheel notches over every closed list of the window: the keying port is neither closed
// nor opened, nothing is keyed and varCW.cfg keeps the port; the QSO is then stored on the band and
// mode that were chosen. Down on the closed port list opens it; on the band and mode lists the
// arrows move to the next entry; no other key and no wheel notch changes a list; from the callsign
// box Down is the manual key.
TEST_F(ContestWindowKeyerTest, KeysAndWheelOverAClosedListChangeNothing) {
  ASSERT_TRUE(SaveCwPortSettings("COM3", 1));
  contest::Form4& f = create("CERRADA");  // 40m, CW
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  ASSERT_TRUE(KeyerPort().isOpen());
  ports.log.opens.clear();
  ports.log.named.clear();
  QFile cfg(folder.file("varCW.cfg"));
  ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
  const QByteArray saved = cfg.readAll();
  cfg.close();
  const testenv::ClosedListSweep sweep = testenv::SweepClosedLists(&f, [&] {
    QFile now(folder.file("varCW.cfg"));
    const QByteArray file = now.open(QIODevice::ReadOnly) ? now.readAll() : QByteArray("(none)");
    return QStringList{ports.log.opens.join(' '), ports.log.closes.join(' '), ports.log.named.join(' '),
                       KeyerPort().portText(), KeyerPort().isOpen() ? "open" : "closed", QString::fromLatin1(file)}
        .join(" | ");
  }, {"Combo2", "Combo1"});
  EXPECT_EQ(sweep.swept.join(' ').toStdString(), "Combo2 Combo1 Combo3");
  EXPECT_TRUE(sweep.failures.isEmpty()) << sweep.failures.join("\n").toStdString();
  EXPECT_GT(sweep.events, 250);
  EXPECT_EQ(f.Combo3->currentText(), "COM3");
  EXPECT_TRUE(ports.log.opens.isEmpty() && ports.log.closes.isEmpty()) << ports.log.opens.join(' ').toStdString();
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().join(" | ").toStdString();

  f.Corresponsal->setFocus();
  QTest::keyPress(f.Corresponsal, Qt::Key_Down);
  EXPECT_EQ(ports.log.named, QStringList{"COM3 DTR 1"});
  QTest::keyRelease(f.Corresponsal, Qt::Key_Down);
  EXPECT_FALSE(KeyerPort().isDown());

  f.Corresponsal->setText("LU2AA");
  f.RSR->setText("5");
  QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  const auto rows = contest::ContestQsosNewestFirst("CERRADA");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].band, "40m");
  EXPECT_EQ(rows[0].mode, "CW");
  f.sdc_Click();
  ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
  EXPECT_EQ(cfg.readAll(), saved);
  EXPECT_EQ(ports.log.closes, QStringList{"COM3"});
  EXPECT_TRUE(ports.log.opens.isEmpty());
}

// The port changes by the operator's choice: the list opened, an entry highlighted and Return.
// The port in use picked again is left open as it is.
TEST_F(ContestWindowKeyerTest, APortPickedInTheOpenListIsOpened) {
  ASSERT_TRUE(SaveCwPortSettings("COM3", 1));
  contest::Form4& f = create("ELEGIDA");
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  ports.log.opens.clear();
  auto pick = [&](const QString& port) {
    f.Combo3->setFocus();
    QTest::keyClick(f.Combo3, Qt::Key_Down);
    QAbstractItemView* view = f.Combo3->view();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
    const int row = f.Combo3->findText(port);
    while (view->currentIndex().row() < row) QTest::keyClick(view, Qt::Key_Down);
    while (view->currentIndex().row() > row) QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }));
  };
  pick("COM5");
  EXPECT_EQ(f.Combo3->currentText(), "COM5");
  EXPECT_EQ(ports.log.opens, QStringList{"COM5"});
  EXPECT_EQ(ports.log.closes, QStringList{"COM3"});
  EXPECT_EQ(KeyerPort().portText(), "COM5");
  EXPECT_TRUE(KeyerPort().isOpen());
  EXPECT_FALSE(ports.log.named.join(' ').contains(" 1"));
  pick("COM5");
  EXPECT_EQ(ports.log.opens, QStringList{"COM5"});
  EXPECT_EQ(ports.log.closes, QStringList{"COM3"});
  f.sdc_Click();
  QFile cfg(folder.file("varCW.cfg"));
  ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
  EXPECT_EQ(cfg.readAll(), QByteArray("COM5\r\n1\r\n"));
}

// The "Operaciones" menu open: Esc closes it, Return runs the highlighted item, and neither
// stores the typed QSO or warns about an empty field.
TEST_F(ContestWindowKeyerTest, AnOpenMenuTakesEscAndReturn) {
  contest::Form4& f = create("MENU");
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.Corresponsal->setText("LU2AA");
  f.RSR->setText("5");
  f.opera->popup(f.mapToGlobal(QPoint(10, 30)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.opera->isVisible(); }));
  QTest::keyClick(f.opera, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.opera->isVisible(); }));
  EXPECT_TRUE(dialogs.messages.empty());

  f.opera->popup(f.mapToGlobal(QPoint(10, 30)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.opera->isVisible(); }));
  QTest::keyClick(f.opera, Qt::Key_Down);  // the first item, "Exportar Cabrillo"
  ASSERT_EQ(f.opera->activeAction(), f.eca);
  QTest::keyClick(f.opera, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.empty(); }));
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"No hay ningún QSO para exportar a Cabrillo!"});
  EXPECT_EQ(contest::ContestQsoCount("MENU"), 0);
  EXPECT_EQ(f.Corresponsal->text(), "LU2AA");
}

// ---- keys held down ----

// A key held down acts as one press: every key that transmits or queues text, under every repeat
// pattern, raises PTT once and queues one text. The manual Morse key keeps its own meaning: down
// from the press to the real release.
class HeldKeysTest : public ContestWindowKeyerTest {
 protected:
  void SetUp() override {
    ContestWindowKeyerTest::SetUp();
    audio.log.playable << kCq;
    dialogs::Form2& settings = platform::SingleForm<dialogs::Form2>();
    settings.Label6->setText(kCq);
    settings.RTS->setChecked(true);
    ASSERT_TRUE(dialogs::OpenPttPort(QStringLiteral("COM2")));
  }
  void TearDown() override {
    dialogs::ClosePttPort();
    ContestWindowKeyerTest::TearDown();
  }
  contest::Form4& shown(const QString& mode, const QString& name = QStringLiteral("HOLD")) {
    contest::Form4& f = create(name);
    f.Combo1->setCurrentText(mode);
    f.Combo1_Click();
    f.show();
    QApplication::setActiveWindow(&f);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    // One element per text, so that the rises of the keying line count the texts queued; F3 also
    // stores the QSO.
    for (QString& m : state().contestMacros) m = QStringLiteral("E");
    state().contestMacros[2] = QStringLiteral("E#LOG#");
    return f;
  }
  QStringList linesSince(int mark) const { return ports.log.named.mid(mark); }

  const QString kCq = QStringLiteral("/tmp/cq.wav");
  entrytest::FakeAudio audio;
};

TEST_F(HeldKeysTest, EveryMacroKeyHeldQueuesOneTextAndTheManualKeyStaysDown) {
  ASSERT_TRUE(SaveCwPortSettings(QStringLiteral("COM3"), 1));
  contest::Form4& f = shown(QStringLiteral("CW"));
  ASSERT_FALSE(f.Frame1->isHidden());
  int cases = 0;
  for (const testenv::HoldPattern& hold : testenv::HoldPatterns()) {
    for (int key = Qt::Key_F1; key <= Qt::Key_F7; ++key) {
      const std::string where = QStringLiteral("F%1, %2").arg(key - Qt::Key_F1 + 1).arg(hold.name).toStdString();
      f.Corresponsal->setText(QStringLiteral("LU2AA"));
      f.RSR->setText(QStringLiteral("5"));
      f.Corresponsal->setFocus();
      const int64_t stored = contest::ContestQsoCount(QStringLiteral("HOLD"));
      const int mark = int(ports.log.named.size());
      testenv::HoldKey(&f, key, hold);
      runSend();
      EXPECT_EQ(linesSince(mark), (QStringList{"COM3 DTR 1", "COM3 DTR 0"})) << where;
      EXPECT_EQ(contest::ContestQsoCount(QStringLiteral("HOLD")) - stored, key == Qt::Key_F3 ? 1 : 0) << where;
      ++cases;
    }
    // The manual key: down at the press, up only at the real release.
    f.Corresponsal->setFocus();
    const int mark = int(ports.log.named.size());
    testenv::HoldKey(&f, Qt::Key_Down, hold);
    EXPECT_EQ(linesSince(mark), (QStringList{"COM3 DTR 1", "COM3 DTR 0"})) << "Down, " << hold.name.toStdString();
  }
  EXPECT_EQ(cases, 7 * testenv::HoldPatterns().size());
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().join(" | ").toStdString();
}

TEST_F(HeldKeysTest, F1HeldInThePhoneModeRaisesPttOnce) {
  contest::Form4& f = shown(QStringLiteral("SSB"));
  ASSERT_FALSE(f.Label13->isHidden());
  for (const bool later : {false, true}) {
    audio.log.loadLater = later;
    for (const testenv::HoldPattern& hold : testenv::HoldPatterns()) {
      const std::string where = hold.name.toStdString() + (later ? ", loaded later" : ", loaded at once");
      f.Corresponsal->setFocus();
      audio.log.calls.clear();
      const int mark = int(ports.log.named.size());
      testenv::HoldKey(&f, Qt::Key_F1, hold);
      EXPECT_EQ(audio.log.calls.count("open:" + kCq), 1) << where;
      EXPECT_EQ(linesSince(mark), QStringList{"COM2 RTS 1"}) << where;
      // The other keys of the voice panel do nothing, held or not.
      for (int key = Qt::Key_F2; key <= Qt::Key_F7; ++key) testenv::HoldKey(&f, key, hold);
      EXPECT_EQ(linesSince(mark), QStringList{"COM2 RTS 1"}) << where;
      testenv::HoldKey(&f, Qt::Key_Escape, testenv::HoldPatterns().first());
      EXPECT_EQ(linesSince(mark), (QStringList{"COM2 RTS 1", "COM2 RTS 0"})) << where;
    }
  }
}

// "Prueba de PTT" held with the space bar: the line is up from the press to the real release.
TEST_F(HeldKeysTest, PttTestHeldWithTheSpaceBarRaisesPttOnce) {
  dialogs::Form2& settings = platform::SingleForm<dialogs::Form2>();
  settings.show();
  QApplication::setActiveWindow(&settings);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
  for (const testenv::HoldPattern& hold : testenv::HoldPatterns()) {
    settings.Command8->setFocus();
    const int mark = int(ports.log.named.size());
    testenv::HoldKey(&settings, Qt::Key_Space, hold, QStringLiteral(" "));
    EXPECT_EQ(linesSince(mark), (QStringList{"COM2 RTS 1", "COM2 RTS 0"})) << hold.name.toStdString();
  }
  settings.hide();
}


// Arrows on the closed band and mode lists, as an operator's hands give them: every sequence of up
// to three arrows from every mode and from the ends and middle of the band list, tapped at 5 ms a
// key with the program busy (typed ahead), at human speed, and held with every repeat style, on a
// keying port switched by DTR and by RTS, with the PTT port open. Stepping the mode puts the focus
// in the callsign box; the arrows that follow step the list on and key nothing, PTT included. A
// fresh press of Down in the callsign box afterwards keys while CW shows.
TEST_F(HeldKeysTest, ArrowsBegunInABandOrModeListNeverKey) {
  struct Speed {
    const char* name;
    int between;  // ms from one press to the next
    bool loop;    // the program handles each key as it comes
  };
  const std::vector<Speed> speeds{{"typed ahead at 5 ms", 5, false}, {"typed ahead through a stall", 120, false},
                                  {"human speed", 180, true}, {"slow", 450, true}};
  std::vector<std::vector<int>> sequences;
  for (int length = 1; length <= 3; ++length)
    for (int bits = 0; bits < (1 << length); ++bits) {
      std::vector<int> keys;
      for (int k = 0; k < length; ++k) keys.push_back(bits & (1 << k) ? Qt::Key_Up : Qt::Key_Down);
      sequences.push_back(keys);
    }
  const auto stepped = [](int index, int count, const std::vector<int>& keys) {
    for (int key : keys) index = std::clamp(index + (key == Qt::Key_Down ? 1 : -1), 0, count - 1);
    return index;
  };
  int cases = 0;
  for (const bool dtr : {true, false}) {
    ASSERT_TRUE(SaveCwPortSettings(QStringLiteral("COM3"), dtr ? 1 : 0));
    contest::Form4& f = shown(QStringLiteral("SSB"), dtr ? QStringLiteral("FLECHAS DTR") : QStringLiteral("FLECHAS RTS"));
    const QString line = dtr ? QStringLiteral("COM3 DTR") : QStringLiteral("COM3 RTS");
    for (QComboBox* list : {f.Combo1, f.Combo2}) {
      const bool mode = list == f.Combo1;
      // The band list is stepped in CW, where a leaked Down would key.
      if (!mode) {
        f.Combo1->setCurrentText(QStringLiteral("CW"));
        f.Combo1_Click();
      }
      const std::vector<int> starts = mode ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 3, 7};
      const auto check = [&](const std::string& where, int expected) {
        EXPECT_EQ(list->currentIndex(), expected) << where;
        // The mode's panel follows the list.
        if (mode) EXPECT_EQ(f.Frame1->isHidden(), list->currentText() != QLatin1String("CW")) << where;
        // Whatever the list shows, Down pressed afresh in the callsign box keys only in CW.
        f.Corresponsal->setFocus();
        const int mark = int(ports.log.named.size());
        quint64& now = testenv::DesktopTime();
        now += 1000;
        testenv::SendKey(&f, QEvent::KeyPress, Qt::Key_Down, now);
        now += 60;
        testenv::SendKey(&f, QEvent::KeyRelease, Qt::Key_Down, now);
        QCoreApplication::processEvents();
        const QStringList keyed = f.Combo1->currentText() == QLatin1String("CW") ? QStringList{line + " 1", line + " 0"} : QStringList{};
        EXPECT_EQ(linesSince(mark), keyed) << where << ", then a fresh Down in the callsign box";
        ++cases;
      };
      for (const int start : starts) {
        for (const auto& keys : sequences) {
          for (const Speed& speed : speeds) {
            std::string where = (mode ? "mode " : "band ") + list->itemText(start).toStdString() + ", " + speed.name + ":";
            for (int key : keys) where += key == Qt::Key_Down ? " Down" : " Up";
            list->setCurrentIndex(start);
            if (mode) f.Combo1_Click();
            list->setFocus();
            const int mark = int(ports.log.named.size());
            quint64& now = testenv::DesktopTime();
            now += 1000;
            for (int key : keys) {
              testenv::SendKey(&f, QEvent::KeyPress, key, now);
              if (speed.loop) QCoreApplication::processEvents();
              testenv::SendKey(&f, QEvent::KeyRelease, key, now + std::min(speed.between / 2, 40));
              if (speed.loop) QCoreApplication::processEvents();
              now += speed.between;
            }
            QCoreApplication::processEvents();
            EXPECT_EQ(linesSince(mark), QStringList{}) << where;
            EXPECT_FALSE(KeyerPort().isDown()) << where;
            check(where, stepped(start, list->count(), keys));
          }
        }
        for (const int key : {Qt::Key_Down, Qt::Key_Up}) {
          for (const testenv::HoldPattern& hold : testenv::HoldPatterns()) {
            const std::string where = (mode ? "mode " : "band ") + list->itemText(start).toStdString() + ", " +
                                      (key == Qt::Key_Down ? "Down" : "Up") + " held, " + hold.name.toStdString();
            list->setCurrentIndex(start);
            if (mode) f.Combo1_Click();
            list->setFocus();
            const int mark = int(ports.log.named.size());
            testenv::HoldKey(&f, key, hold);
            EXPECT_EQ(linesSince(mark), QStringList{}) << where;
            check(where, stepped(start, list->count(), std::vector<int>(size_t(hold.repeats + 1), key)));
          }
        }
      }
    }
    platform::ResetAllForms();
    ResetState();
  }
  EXPECT_GT(cases, 1000);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().join(" | ").toStdString();
}



// A key held through a box of the window (the warning of Enter with no call), every way: no press
// of it reaches the transmitter, Morse or PTT; the fresh press after its release keys as before.
TEST_F(HeldKeysTest, AKeyHeldThroughABoxKeysOnlyWhenPressedAfresh) {
  // The window's box is a real one, with its rule on keys.
  platform::SetMsgBoxResponder(nullptr);
  ASSERT_TRUE(SaveCwPortSettings(QStringLiteral("COM3"), 1));
  int cases = 0;
  // The voice panel first: leaving a window resets the settings that its F1 plays with.
  for (const QString mode : {QStringLiteral("SSB"), QStringLiteral("CW")}) {
    contest::Form4& f = shown(mode, QStringLiteral("CAJA ") + mode);
    state().contestMacros[2] = QStringLiteral("E");
    const bool cw = mode == QLatin1String("CW");
    std::vector<int> keys{Qt::Key_F1};
    if (cw) {
      keys = {Qt::Key_Down};
      for (int key = Qt::Key_F1; key <= Qt::Key_F7; ++key) keys.push_back(key);
    }
    for (const int key : keys)
      for (const testenv::BoxHold& hold : testenv::BoxHolds()) {
        const std::string where = (mode + ", " + QKeySequence(key).toString() + ", " + hold.name).toStdString();
        f.Corresponsal->clear();  // Enter warns of the missing call
        f.RSR->setText(QStringLiteral("5"));
        f.Corresponsal->setFocus();
        const int mark = int(ports.log.named.size());
        ASSERT_EQ(testenv::HoldThroughABox(&f, key, hold), 1) << where;
        runSend();
        EXPECT_EQ(linesSince(mark), QStringList{}) << where;
        EXPECT_FALSE(KeyerPort().isDown()) << where;
        // Pressed afresh, the key keys.
        const int fresh = int(ports.log.named.size());
        testenv::HoldKey(&f, key, testenv::HoldPatterns().first());
        runSend();
        if (cw) {
          EXPECT_EQ(linesSince(fresh), (QStringList{"COM3 DTR 1", "COM3 DTR 0"})) << where << ", then a fresh press";
        } else {
          EXPECT_EQ(linesSince(fresh), QStringList{"COM2 RTS 1"}) << where << ", then a fresh press";
          testenv::HoldKey(&f, Qt::Key_Escape, testenv::HoldPatterns().first());
        }
        ++cases;
      }
    platform::ResetAllForms();
    ResetState();
  }
  platform::SetMsgBoxResponder([this](const platform::MsgBoxCall& c) {
    dialogs.messages.push_back(c);
    return int(platform::vbOK);
  });
  EXPECT_EQ(cases, (8 + 1) * testenv::BoxHolds().size());
}

}  // namespace
}  // namespace keyer
