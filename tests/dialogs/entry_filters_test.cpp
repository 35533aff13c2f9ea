#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "common/test_env.h"
#include "dialogs/entry_filters.h"

using dialogs::FilterKind;

namespace {

// Types each character as a key, accented ones included.
void Type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

TEST(EntryFilters, EachKindPassesItsCharactersInCapitals) {
  struct Case { FilterKind kind; QString typed; QString delivered; };
  const Case cases[] = {
      {FilterKind::Callsign, QString::fromUtf8("lu/x9?*-ñ é.,:\r"), "LU/X9?"},
      {FilterKind::CallsignPattern, "lu*1/?-", "LU*1/?"},
      {FilterKind::Grid, "gf05ab/-?", "GF05AB?"},
      {FilterKind::Offset, "-3+a?", "-3?"},
      {FilterKind::Date, "31/12/2024.?", "31/12/2024?"},
      {FilterKind::Time, "23:59/?", "23:59?"},
      {FilterKind::Frequency, "145.800,?", "145.800?"},
      {FilterKind::Reference, QString::fromUtf8("lu/ba-001 ñ'"), QString::fromUtf8("LU/BA-001 Ñ'")},
      // No key types a line break, a tab or another control character: no box takes one.
      {FilterKind::Reference, QString::fromUtf8("lu/ba\t-001\r\n\x7F😀"), QString::fromUtf8("LU/BA-001😀")},
      // Only what config.ini can store: Windows-1252 characters (the Euro sign is one; a Polish
      // "ł", a Greek letter or an emoji are not).
      {FilterKind::OwnReference, QString::fromUtf8("lu/ba-001 ñ€łΩ😀'"), QString::fromUtf8("LU/BA-001 Ñ€'")},
  };
  for (const auto& c : cases) EXPECT_EQ(dialogs::FilterText(c.kind, c.typed), c.delivered) << c.typed.toStdString();
  EXPECT_EQ(dialogs::FilterChar(FilterKind::Callsign, QChar('\b')), QChar('\b'));
}

TEST(EntryFilters, GridTailIsTrimmedToTheLastFittingCharacter) {
  struct Case { QString in, out; };
  const Case cases[] = {
      {"", ""}, {"5", ""}, {"G5", "G"}, {"GFA", "GF"}, {"GF05", "GF05"}, {"gf05ab", "gf05"},
      {"GF05A", "GF05A"}, {"GF05AB1", "GF05AB1"}, {"GF05ABC", "GF05AB"}, {"GF0X", "GF0"},
  };
  for (const auto& c : cases) EXPECT_EQ(dialogs::TrimGridTail(c.in), c.out) << c.in.toStdString();
  EXPECT_TRUE(dialogs::GridLengthAccepted("", dialogs::kOwnGridLengths));
  EXPECT_FALSE(dialogs::GridLengthAccepted("GF05", dialogs::kOwnGridLengths));
  EXPECT_TRUE(dialogs::GridLengthAccepted("GF05", dialogs::kOtherGridLengths));
}

// Two boxes in a shown window, so keys, focus and the clipboard behave as for a user.
class EntryBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    box = new QLineEdit(&window);
    other = new QLineEdit(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
  }
  // Both paste keys, each into its own copy of the box's text: they must give the same.
  void paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    const QString before = box->text();
    const int cursor = box->cursorPosition();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    const QString byCtrlV = box->text();
    const int cursorByCtrlV = box->cursorPosition();
    box->setText(before);
    box->setCursorPosition(cursor);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(byCtrlV, box->text()) << text.toStdString();
    EXPECT_EQ(cursorByCtrlV, box->cursorPosition()) << text.toStdString();
  }
  testenv::ScriptedDialogs dialogs;
  QWidget window;
  QLineEdit* box;
  QLineEdit* other;
};

TEST_F(EntryBoxTest, TypedAndPastedTextPassTheFilterButCodeSetTextDoesNot) {
  dialogs::InstallEntryFilter(box, FilterKind::Callsign);
  Type(box, QString::fromUtf8("lu/x ñ-"));
  EXPECT_EQ(box->text(), "LU/X");
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text(), "LU/");
  // Copy and cut by Ctrl key do nothing in these boxes.
  QApplication::clipboard()->setText("ZZ");
  box->selectAll();
  QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(box->text(), "LU/");
  EXPECT_EQ(QApplication::clipboard()->text(), "ZZ");
  box->clear();
  paste("lu-1 abc/p");
  EXPECT_EQ(box->text(), "LU1ABC/P");
  box->setCursorPosition(2);
  paste("9.9");
  EXPECT_EQ(box->text(), "LU991ABC/P");
  EXPECT_EQ(box->cursorPosition(), 4);
  box->setText("lu-1");
  EXPECT_EQ(box->text(), "lu-1");
}

// A pasted text fills a box's length limit with what passes the filter, as typing it would.
TEST_F(EntryBoxTest, ALengthLimitIsFilledWithWhatPassesTheFilter) {
  box->setMaxLength(8);
  dialogs::InstallEntryFilter(box, FilterKind::Date);
  paste(" 15 / 03 / 2024 ");
  EXPECT_EQ(box->text(), "15/03/20");
  box->setText("1");
  box->setCursorPosition(0);
  paste("a0b/c");
  EXPECT_EQ(box->text(), "0/1");
  EXPECT_EQ(box->cursorPosition(), 2);
}

// Ctrl+C and Ctrl+X act only in boxes whose filter takes their codes (3 and 24): not in the boxes
// that take a set of characters, but in those that take every character.
TEST_F(EntryBoxTest, CopyAndCutByKeyWorkOnlyWhereTheFilterTakesEveryCharacter) {
  struct Case { const char* name; std::function<dialogs::EntryFilter*(QLineEdit*)> install; bool copies; };
  const Case cases[] = {
      {"callsign", [](QLineEdit* b) { return dialogs::InstallEntryFilter(b, FilterKind::Callsign); }, false},
      {"date", [](QLineEdit* b) { return dialogs::InstallEntryFilter(b, FilterKind::Date); }, false},
      {"reference", [](QLineEdit* b) { return dialogs::InstallEntryFilter(b, FilterKind::Reference); }, true},
      {"own reference", [](QLineEdit* b) { return dialogs::InstallEntryFilter(b, FilterKind::OwnReference); }, true},
      {"digits of its own", [](QLineEdit* b) {
         return dialogs::InstallEntryFilter(b, [](QChar c) { return c.isDigit() ? c : QChar(); });
       }, false},
      {"capitals of its own", [](QLineEdit* b) {
         return dialogs::InstallEntryFilter(b, [](QChar c) { return c.toUpper(); });
       }, true},
  };
  for (const Case& c : cases) {
    auto* b = new QLineEdit(&window);
    window.layout()->addWidget(b);
    c.install(b);
    b->setText("12");
    b->selectAll();
    QApplication::clipboard()->setText("ZZ");
    QTest::keyClick(b, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), c.copies ? "12" : "ZZ") << c.name;
    b->selectAll();
    QTest::keyClick(b, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(b->text(), c.copies ? "" : "12") << c.name;
    delete b;
  }
}

// A character that config.ini cannot store never gets into an own reference, typed or pasted,
// and the user is told which one.
TEST_F(EntryBoxTest, AnOwnReferenceRefusesWhatTheSettingsFileCannotStore) {
  dialogs::InstallEntryFilter(box, FilterKind::OwnReference);
  Type(box, QString::fromUtf8("ar-0001"));
  EXPECT_EQ(box->text(), "AR-0001");
  EXPECT_TRUE(dialogs.messages.empty());
  paste(QString::fromUtf8("ł😀"));
  EXPECT_EQ(box->text(), "AR-0001");
  QTRY_COMPARE(dialogs.messages.size(), size_t(1));
  EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8("El carácter \"ł\" no se puede guardar en config.ini."));
  dialogs.messages.clear();
  paste(QString::fromUtf8("😀"));
  QTRY_COMPARE(dialogs.messages.size(), size_t(1));
  EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8("El carácter \"😀\" no se puede guardar en config.ini."));
  EXPECT_EQ(box->text(), "AR-0001");
}

TEST_F(EntryBoxTest, GridRuleTrimsTypedAndPastedTextAndUpperCasesCodeSetText) {
  box->setMaxLength(6);
  dialogs::InstallGridRule(box, dialogs::kOwnGridLengths);
  QTest::keyClicks(box, "gf05ab");
  EXPECT_EQ(box->text(), "GF05AB");
  box->clear();
  QTest::keyClicks(box, "5g");
  EXPECT_EQ(box->text(), "G");
  QTest::keyClicks(box, "fa");
  EXPECT_EQ(box->text(), "GF");
  box->clear();
  paste("gf05ab");  // filtered like typing, so nothing is lost to the lower case
  EXPECT_EQ(box->text(), "GF05AB");
  box->setText("gf05tj");  // as read from the file or the log
  EXPECT_EQ(box->text(), "GF05TJ");
}

TEST_F(EntryBoxTest, LeavingAGridOfWrongLengthWarnsAndKeepsTheFocus) {
  dialogs::InstallGridRule(box, dialogs::kOwnGridLengths);
  box->setText("GF05");
  other->setFocus();
  QTRY_COMPARE(dialogs.messageTexts(), QStringList({"Grilla incorrecta!"}));
  EXPECT_EQ(dialogs.messages[0].style, platform::vbExclamation);
  QTRY_VERIFY(box->hasFocus());
  EXPECT_EQ(box->text(), "GF05");

  dialogs.messages.clear();
  box->clear();
  other->setFocus();
  QTest::qWait(20);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(other->hasFocus());
}

}  // namespace
