// Every filtered box of the program, every way a character reaches it: the box ends with what
// its rule makes of the character, the same as typing the plain character gives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <functional>

#include "contest/contest_chooser.h"
#include "contest/contest_qso_editor.h"
#include "contest/contest_rules.h"
#include "contest/contest_state.h"
#include "contest/contest_window.h"
#include "contest_exchange/cabrillo_header_dialog.h"
#include "dialogs/entry_filters.h"
#include "dialogs/qso_editor_window.h"
#include "dialogs/satellite_list_editor.h"
#include "dialogs/settings_dialog.h"
#include "main_window/main_window.h"
#include "main_window/page_rules.h"
#include "main_window_fixture.h"
#include "platform/clock.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "search_export/search_window.h"
#include "store/config_file.h"

namespace {

using dialogs::FilterKind;

// What a box holds after `text` comes into it empty, with room for `room` characters: no box
// takes a character that no key types (a line break, a tab, another control character); the box's
// own rule judges the rest, and what passes fills the room, as typing it would.
using Rule = std::function<QString(const QString& text, int room)>;

// Tabs, line breaks and U+007F go; a plain space and the no-break space U+00A0 count as printable
// and stay for the box's own rule to judge.
QString Typeable(const QString& s) {
  QString out;
  for (QChar c : s)
    if (c.isPrint()) out += c;
  return out;
}
// The filter runs before the cut, so refused characters use up no room: of ten characters with
// four refused, a box with room for six holds the other six.
Rule KindRule(FilterKind kind) {
  return [kind](const QString& s, int room) { return dialogs::FilterText(kind, Typeable(s)).left(room); };
}
// The tail is trimmed after the cut, because shortening the text can change where its tail lies.
Rule GridRule() {
  return [](const QString& s, int room) {
    return dialogs::TrimGridTail(dialogs::FilterText(FilterKind::Grid, Typeable(s)).left(room));
  };
}
// Here f sees one character at a time, without its position or neighbours. A null QChar means
// refused, and f may also answer with another character, such as the uppercase one.
Rule CharRule(std::function<QChar(QChar)> f) {
  return [f](const QString& s, int room) {
    QString out;
    for (QChar c : Typeable(s))
      if (const QChar k = f(c); !k.isNull()) out += k;
    return out.left(room);
  };
}

// One way in: puts `text` into the box as the user would.
struct Way {
  QString name;
  std::function<void(QLineEdit*, const QString&)> put;
};

// sendEvent delivers at once and doesn't take ownership, so the events can live on the stack and
// the box can be read as soon as this returns.
void SendKey(QLineEdit* box, int key, Qt::KeyboardModifiers mods, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(box, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(box, &release);
}

// A key press with that text and those modifiers, as the keyboard (Alt, AltGr, Meta, the keypad)
// or a typing tool sends it.
Way TypedWith(const QString& name, Qt::KeyboardModifiers mods) {
  return {name, [mods](QLineEdit* box, const QString& text) {
            // Qt's key codes for ASCII letters are those of the uppercase letter, so 'a' goes out
            // as 0x41, Qt::Key_A, while 'ñ' is beyond 0x7F and goes out as Key_unknown. The code
            // comes from the first character alone, so the text must not be empty; the event still
            // carries the whole string.
            const QChar c = text.at(0).toUpper();
            SendKey(box, c.unicode() < 0x80 ? c.unicode() : int(Qt::Key_unknown), mods, text);
          }};
}

// Picks Paste in the box's own context menu with the mouse, as the user does.
void PasteFromContextMenu(QLineEdit* box) {
  const QPoint at = box->rect().center();
  QContextMenuEvent e(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
  QApplication::sendEvent(box, &e);
  // The menu opens without blocking, so it is already the active popup when sendEvent returns.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(menu) << "no context menu on " << box->objectName().toStdString();
  QAction* paste = nullptr;
  // Menu texts carry an ampersand for the shortcut letter and the key after a tab, so
  // "&Paste\tCtrl+V" is reduced to "Paste" before comparing. The change is made on a copy, and the
  // action keeps its text.
  for (QAction* a : menu->actions())
    if (a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == QLatin1String("Paste")) paste = a;
  ASSERT_TRUE(paste) << "no Paste in the context menu of " << box->objectName().toStdString();
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(paste).center());
  // A menu left open would still be the active popup when the next paste looks for its own.
  if (menu->isVisible()) menu->close();
}

// The modifiers alter how a character arrives but not what is expected of it: each way is held to
// the same rule. Ways that paste first put the text on the clipboard, so no way depends on what an
// earlier one left there.
std::vector<Way> AllWays() {
  std::vector<Way> ways = {
      TypedWith("plain", Qt::NoModifier),
      TypedWith("Shift", Qt::ShiftModifier),
      TypedWith("Alt", Qt::AltModifier),
      TypedWith("Alt+Shift", Qt::AltModifier | Qt::ShiftModifier),
      TypedWith("AltGr", Qt::GroupSwitchModifier),
      TypedWith("AltGr+Shift", Qt::GroupSwitchModifier | Qt::ShiftModifier),
      TypedWith("Ctrl+Alt", Qt::ControlModifier | Qt::AltModifier),
      TypedWith("Ctrl+Alt+Shift", Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier),
      TypedWith("Meta", Qt::MetaModifier),
      TypedWith("keypad", Qt::KeypadModifier),
      {"Ctrl+V",
       [](QLineEdit* box, const QString& text) {
         QApplication::clipboard()->setText(text);
         // V is the 22nd letter, and Ctrl with it yields the control character 22, 0x16, as the
         // key's text. The box has to paste and must not take that character as typed.
         SendKey(box, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
       }},
      {"Shift+Insert",
       [](QLineEdit* box, const QString& text) {
         QApplication::clipboard()->setText(text);
         SendKey(box, Qt::Key_Insert, Qt::ShiftModifier, QString());
       }},
      {"context menu Paste",
       [](QLineEdit* box, const QString& text) {
         QApplication::clipboard()->setText(text);
         PasteFromContextMenu(box);
       }},
      {"drop",
       [](QLineEdit* box, const QString& text) {
         // Both events keep a pointer to this object, so it has to outlive them; they are
         // delivered before the function ends.
         QMimeData data;
         data.setText(text);
         const QPoint at(box->width() - 2, box->height() / 2);  // after the text, where it ends
         // A drag enters a widget before it can be dropped there, so the enter event goes first.
         QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(box, &enter);
         QDropEvent e(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(box, &e);
       }},
      {"input method",
       [](QLineEdit* box, const QString& text) {
         QInputMethodEvent e;
         // Committed text arrives without a key press, so a filter that watches keys alone would
         // never see it.
         e.setCommitString(text);
         QApplication::sendEvent(box, &e);
       }},
  };
  // Where the desktop has a selection, a middle click pastes it.
  if (QApplication::clipboard()->supportsSelection()) {
    // The selection is a separate clipboard from the one that Ctrl+V reads, so it is filled on its
    // own.
    ways.push_back({"middle click", [](QLineEdit* box, const QString& text) {
                      QApplication::clipboard()->setText(text, QClipboard::Selection);
                      QTest::mouseClick(box, Qt::MiddleButton, Qt::NoModifier, box->rect().center());
                    }});
  }
  return ways;
}

class EntryBoxSweepTest : public mwtest::MainWindowTest {
 protected:
  void SetUp() override {
    mwtest::MainWindowTest::SetUp();
    // The offset is in seconds, minus three hours. A fixed clock keeps the date and time that the
    // forms see independent of the machine and the hour of the run.
    platform::SetClockOverride(QDateTime(QDate(2024, 3, 15), QTime(14, 32), Qt::UTC), -3 * 3600);
    store::Settings s;
    s.estacion = QStringLiteral("LU9ZZZ");
    s.operador = QStringLiteral("LU8YYY");
    s.gridLoca = QStringLiteral("FF78AA");
    s.logenUso = QStringLiteral("Mi log");
    // Saved before the test creates its first form, so whatever reads config.ini on starting finds
    // a station, an operator and a log book.
    ASSERT_TRUE(store::SaveConfigFile(platform::ProgramFile(QStringLiteral("config.ini")), s));
  }
  void TearDown() override {
    // The forms go first, while the contest state, the clock override and the base fixture they
    // may use are still in place.
    platform::ResetAllForms();
    contest::ResetContestState();
    platform::SetClockOverride(std::nullopt);
    mwtest::MainWindowTest::TearDown();
  }
};

// One box to sweep, with the name shown in failures and the rule that predicts its content. The
// pointer is borrowed from a form and holds just while that form lives.
struct Box {
  QString name;
  QLineEdit* box;
  Rule rule;
};

TEST_F(EntryBoxSweepTest, EveryFilteredBoxFiltersEveryWayACharacterComesIn) {
  auto& main = platform::SingleForm<main_window::Form1>();
  // The timers are stopped so that none of them writes to the boxes in the middle of the sweep.
  // The deferred start that Timer2 would have run is then called by hand.
  main.Timer2->stop();
  main.Timer1->stop();
  main.Timer2_Timer();
  main.Check1->click();  // QTR manual: the date and time boxes take typing

  auto& settings = platform::SingleForm<dialogs::Form2>();
  auto& editor = platform::SingleForm<dialogs::Form5>();
  auto& search = platform::SingleForm<search_export::Form6>();
  auto& satellites = platform::SingleForm<dialogs::Form11>();
  auto& header = platform::SingleForm<contest_exchange::Form9>();

  // The contest windows are reached in the order an operator would use: open contest mode, name a
  // contest, confirm the chooser, and then take the window and its editor.
  contest::OpenContestMode();
  contest::Form8& chooser = contest::ContestChooser();
  chooser.Text1->setText(QStringLiteral("SWEEP"));
  chooser.Command1_Click();
  contest::Form4& contest = contest::ContestWindow();
  contest.Check2->click();  // QTR manual in the contest window too
  contest::Form7& contestEditor = contest::ContestQsoEditor();
  // The label is read each time the rule runs, not when it is built, so the rule follows the
  // contest type the window shows at that moment.
  const auto serialOf = [](const QLabel* type) {
    return CharRule([type](QChar c) { return contest::FilterSerialKey(c, type->text() == QLatin1String("Incremental")); });
  };

  // Similar boxes can follow different rules: MY SOTA takes OwnReference in the main window but
  // Reference in the editor, and the contest window's date has its own filter while the contest
  // editor's takes digits. A new row needs the rule of that very box.
  const Box boxes[] = {
      {"main call", main.Corresponsal, KindRule(FilterKind::Callsign)},
      {"main date", main.Fecha, KindRule(FilterKind::Date)},
      {"main time", main.Hora, KindRule(FilterKind::Time)},
      {"main kHz", main.Text1, KindRule(FilterKind::Khz)},
      {"main grid", main.Text2, GridRule()},
      {"main SOTA", main.SOTA, KindRule(FilterKind::Reference)},
      {"main POTA", main.POTA_IN, KindRule(FilterKind::Reference)},
      {"main MY SOTA", main.MYSOTA, KindRule(FilterKind::OwnReference)},
      {"main MY POTA", main.MY_POTA, KindRule(FilterKind::OwnReference)},
      {"main page", main.Text3, CharRule(main_window::PageBoxChar)},
      {"settings station", settings.Text1, KindRule(FilterKind::Callsign)},
      {"settings operator", settings.Text2, KindRule(FilterKind::Callsign)},
      {"settings offset", settings.Text3, KindRule(FilterKind::Offset)},
      {"settings grid", settings.Text4, GridRule()},
      {"editor own call", editor.Text1, KindRule(FilterKind::Callsign)},
      {"editor call", editor.Text2, KindRule(FilterKind::Callsign)},
      {"editor operator", editor.Text3, KindRule(FilterKind::Callsign)},
      {"editor date", editor.Text4, KindRule(FilterKind::Date)},
      {"editor time", editor.Text5, KindRule(FilterKind::Time)},
      {"editor own grid", editor.Text10, GridRule()},
      {"editor grid", editor.Text11, GridRule()},
      {"editor SOTA", editor.SOTA, KindRule(FilterKind::Reference)},
      {"editor POTA", editor.POTA, KindRule(FilterKind::Reference)},
      {"editor MY SOTA", editor.MYSOTA, KindRule(FilterKind::Reference)},
      {"search from", search.Text1, KindRule(FilterKind::Date)},
      {"search to", search.Text2, KindRule(FilterKind::Date)},
      {"search own call", search.Text3, KindRule(FilterKind::CallsignPattern)},
      {"search operator", search.Text4, KindRule(FilterKind::CallsignPattern)},
      {"search call", search.Text5, KindRule(FilterKind::CallsignPattern)},
      {"satellites new uplink", satellites.Frec_new, KindRule(FilterKind::Frequency)},
      {"satellites uplink", satellites.Text5, KindRule(FilterKind::Frequency)},
      {"Cabrillo own call", header.Text1, KindRule(FilterKind::Callsign)},
      {"contest name", chooser.Text1, CharRule([](QChar c) { return c.toUpper(); })},
      {"contest call", contest.Corresponsal, CharRule(contest::FilterCallsignKey)},
      {"contest own call", contest.Text2, CharRule(contest::FilterCallsignKey)},
      {"contest sent", contest.RSE, serialOf(contest.Label3)},
      {"contest received", contest.RSR, serialOf(contest.Label3)},
      {"contest date", contest.Fecha, CharRule(contest::FilterDateKey)},
      {"contest time", contest.Hora, CharRule(contest::FilterTimeKey)},
      {"contest kHz", contest.Text1, CharRule(contest::FilterDigitsKey)},
      {"contest editor own call", contestEditor.Text1, CharRule(contest::FilterCallsignKey)},
      {"contest editor call", contestEditor.Text2, CharRule(contest::FilterCallsignKey)},
      {"contest editor kHz", contestEditor.Text3, CharRule(contest::FilterDigitsKey)},
      {"contest editor date", contestEditor.Text4, CharRule(contest::FilterDigitsKey)},
      {"contest editor time", contestEditor.Text5, CharRule(contest::FilterDigitsKey)},
      {"contest editor sent", contestEditor.Text6, serialOf(contestEditor.Label10)},
      {"contest editor received", contestEditor.Text7, serialOf(contestEditor.Label10)},
  };

  // Letters and digits, punctuation, accented letters and other characters that many boxes refuse.
  QString chars;
  // Covers 0x20 to 0x7E, the 95 printable ASCII characters, with the space first.
  for (char16_t u = 0x20; u < 0x7F; ++u) chars += QChar(u);
  chars += QStringLiteral("ñÑáéÉüÜçßø€¿¡·´¨ºª°łΩЖ\u00A0\t\r\n\x7F");
  // A text of several characters: a paste, a drop, a compose sequence or a typing tool.
  const QString several = QStringLiteral("lu-1.a b/ñ?:*é5\tx\n");
  const std::vector<Way> ways = AllWays();

  int checked = 0;
  for (const Box& b : boxes) {
    // A disabled or read-only box would agree with the rule for each refused character, so it has
    // to be ruled out first. This also shows that the manual date and time switches above took
    // effect.
    ASSERT_TRUE(b.box->isEnabled() && !b.box->isReadOnly()) << b.name.toStdString();
    for (const Way& w : ways) {
      for (QChar c : chars) {
        // The rules predict the content of a box that starts empty, so it is cleared before each
        // character.
        b.box->clear();
        w.put(b.box, QString(c));
        // This stops at the first mismatch, because one faulty box could otherwise repeat nearly
        // the same failure for each of the characters and ways.
        ASSERT_EQ(b.box->text(), b.rule(QString(c), b.box->maxLength()))
            << b.name.toStdString() << ", " << w.name.toStdString() << ", U+" << std::hex << int(c.unicode());
        ++checked;
      }
      // Twice: the second time into what the first left, where a length limit leaves less room.
      const int room = b.box->maxLength();
      b.box->clear();
      w.put(b.box, several);
      // Kept for the second round, where it stands for what the box already holds.
      const QString once = b.rule(several, room);
      EXPECT_EQ(b.box->text(), once) << b.name.toStdString() << ", " << w.name.toStdString();
      w.put(b.box, several);
      // The second arrival is judged as if the kept text and the new text had come into an empty
      // box together. With a limit of 10 and 7 characters kept, 3 more fit.
      EXPECT_EQ(b.box->text(), b.rule(once + several, room)) << b.name.toStdString() << ", " << w.name.toStdString() << " twice";
    }
    b.box->clear();
  }
  // The number of boxes times ways times characters; it matches just when the loops ran through
  // all combinations.
  EXPECT_EQ(checked, int(std::size(boxes) * ways.size() * chars.size()));
}

}  // namespace
