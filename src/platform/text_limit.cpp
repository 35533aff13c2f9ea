/*
 * Keeps surrogate pairs whole in length-limited boxes: a handler on each box passes every changed
 * text through WithoutHalfCharacters and puts the result back if anything was removed.
 */
#include "platform/text_limit.h"

#include <QLineEdit>
#include <algorithm>

namespace platform {
namespace {
constexpr char kGuarded[] = "wholeCharactersGuard";
}  // namespace

QString WithoutHalfCharacters(const QString& text, int* cursor) {
  QString out;
  out.reserve(text.size());
  const int at = cursor ? *cursor : 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
    } else if (c.isSurrogate()) {
      // Compared with the starting position, as i counts units of the original text while *cursor
      // is already shifting.
      if (cursor && i < at) --*cursor;
    } else {
      out += c;
    }
  }
  return out;
}

void SetTextLimit(QLineEdit* box, int maxLength) {
  box->setMaxLength(maxLength);
  // A later call changes only the limit; the handler is connected once.
  if (box->property(kGuarded).toBool()) return;
  box->setProperty(kGuarded, true);
  // textChanged, not textEdited: a text set by the program (a lookup's answer) is cut the same way.
  QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
    int cursor = box->cursorPosition();
    const QString whole = WithoutHalfCharacters(text, &cursor);
    if (whole.size() == text.size()) return;
    // This fires textChanged again, but the nested call finds nothing to remove and returns. It
    // also moves the cursor to the end, so the position is restored afterwards.
    box->setText(whole);
    box->setCursorPosition(cursor);
  });
}

void SetStoredText(QLineEdit* box, const QString& text, int maxLength) {
  SetTextLimit(box, std::max<int>(maxLength, int(text.size())));
  box->setText(text);
}

}  // namespace platform
