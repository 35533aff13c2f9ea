// A box with a length limit never keeps half of a character outside the BMP, however a text
// reaches its limit: pasted at the end, into a one-unit gap in the middle, or over a selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "platform/text_limit.h"

namespace {

const QString kWide = QString::fromUcs4(U"\U0001F4E1");

bool HasHalfCharacter(const QString& s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    if (s[i].isSurrogate()) return true;
  }
  return false;
}

// The longest start of `text` that fits `room` units without splitting a character.
QString WholeStart(const QString& text, qsizetype room) {
  if (text.size() <= room) return text;
  return text.left(room > 0 && text[room - 1].isHighSurrogate() ? room - 1 : room);
}

TEST(TextLimit, APasteAtTheLimitKeepsOnlyWholeCharacters) {
  QLineEdit box;
  platform::SetTextLimit(&box, 1);
  platform::SetTextLimit(&box, 1);  // set twice: one guard
  for (int limit = 1; limit <= 5; ++limit) {
    platform::SetTextLimit(&box, limit);
    for (int before = 0; before <= limit; ++before) {
      const QString old = QString(before, u'a');
      for (int cursor = 0; cursor <= before; ++cursor) {
        for (int at = 0; at <= 4; ++at) {
          const QString pasted = QString(at, u'x') + kWide + "yz";
          box.setText(old);
          box.setCursorPosition(cursor);
          QApplication::clipboard()->setText(pasted);
          QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
          const QString expected = old.left(cursor) + WholeStart(pasted, limit - before) + old.mid(cursor);
          const QString where = QStringLiteral("limit %1, %2 before, cursor %3, wide at %4").arg(limit).arg(before).arg(cursor).arg(at);
          EXPECT_EQ(box.text(), expected) << where.toStdString();
          EXPECT_FALSE(HasHalfCharacter(box.text())) << where.toStdString();
          EXPECT_EQ(box.cursorPosition(), cursor + WholeStart(pasted, limit - before).size()) << where.toStdString();
        }
      }
    }
  }
}

TEST(TextLimit, ReplacingASelectionKeepsWholeCharacters) {
  QLineEdit box;
  platform::SetTextLimit(&box, 4);
  for (int from = 0; from < 4; ++from) {
    box.setText("abcd");
    box.setSelection(from, 1);
    QApplication::clipboard()->setText(kWide);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(HasHalfCharacter(box.text())) << from;
    EXPECT_EQ(box.text(), QString("abcd").remove(from, 1)) << from;  // one unit of room: no room for it
  }
}

TEST(TextLimit, ATextSetByTheProgramIsCutTheSameWay) {
  QLineEdit box;
  platform::SetTextLimit(&box, 3);
  for (int at = 0; at <= 3; ++at) {
    box.setText(QString(at, u'a') + kWide + "b");
    EXPECT_EQ(box.text(), WholeStart(QString(at, u'a') + kWide + "b", 3)) << at;
  }
}

TEST(TextLimit, WithoutHalfCharactersMovesTheCursorPastWhatItDrops) {
  int cursor = 4;
  const QString text = QString("a") + kWide[0] + "b" + kWide + kWide[1] + "c";
  EXPECT_EQ(platform::WithoutHalfCharacters(text, &cursor), QString("ab") + kWide + "c");
  EXPECT_EQ(cursor, 3);  // the half before it went
}

}  // namespace
