#include "dialogs/entry_filters.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "platform/dialogs.h"
#include "platform/text_file.h"

namespace dialogs {
namespace {

bool TakesLetters(FilterKind k) {
  return k == FilterKind::Callsign || k == FilterKind::CallsignPattern || k == FilterKind::Grid;
}
bool TakesDigits(FilterKind k) { return k != FilterKind::Reference; }

bool IsExtra(FilterKind k, QChar c) {
  if (c == QChar('?') || c == QChar('\b')) return true;
  switch (k) {
    case FilterKind::Callsign: return c == QChar('/');
    case FilterKind::CallsignPattern: return c == QChar('/') || c == QChar('*');
    case FilterKind::Offset: return c == QChar('-');
    case FilterKind::Date: return c == QChar('/');
    case FilterKind::Time: return c == QChar(':');
    case FilterKind::Frequency: return c == QChar('.');
    default: return false;
  }
}

bool IsCapital(QChar c) { return c >= QChar('A') && c <= QChar('Z'); }
bool IsDigit(QChar c) { return c >= QChar('0') && c <= QChar('9'); }

// Copy and cut by Ctrl key: the boxes take neither. Ctrl+V pastes, through the filter as typing.
bool IsCopyOrCutChord(const QKeyEvent* e) {
  const auto mods = e->modifiers() & ~Qt::KeypadModifier;
  return mods == Qt::ControlModifier && (e->key() == Qt::Key_C || e->key() == Qt::Key_X);
}

}  // namespace

QChar FilterChar(FilterKind kind, QChar typed) {
  const QChar upper = typed.toUpper();
  if (kind == FilterKind::Reference) return upper;
  if (kind == FilterKind::OwnReference) {
    if (platform::Cp1252Byte(upper.unicode()) >= 0) return upper;
    return platform::Cp1252Byte(typed.unicode()) >= 0 ? typed : QChar();
  }
  const bool passes = (TakesLetters(kind) && IsCapital(upper)) || (TakesDigits(kind) && IsDigit(upper)) ||
                      IsExtra(kind, typed);
  return passes ? upper : QChar();
}

QString FilterText(FilterKind kind, const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const QChar f = FilterChar(kind, c);
    if (!f.isNull()) out += f;
  }
  return out;
}

QString UnstorableCharacterMessage(const QString& character) {
  return QStringLiteral("El carácter \"") + character + QStringLiteral("\" no se puede guardar en config.ini.");
}

QString TrimGridTail(const QString& text) {
  QString t = text;
  while (!t.isEmpty()) {
    const qsizetype n = t.size();
    const QChar c = t.at(n - 1);
    const bool letterPlace = n == 1 || n == 2 || n == 5 || n == 6;
    if (letterPlace ? IsCapital(c) : IsDigit(c)) break;
    t.chop(1);
  }
  return t;
}

bool GridLengthAccepted(const QString& text, const QList<int>& lengths) {
  return lengths.contains(int(text.size()));
}

EntryFilter::EntryFilter(QLineEdit* box, FilterKind kind) : QValidator(box), box_(box), kind_(kind) {
  box->installEventFilter(this);
}

EntryFilter::EntryFilter(QLineEdit* box, std::function<QChar(QChar)> filter)
    : QValidator(box), box_(box), kind_(FilterKind::Reference), filter_(std::move(filter)) {
  box->installEventFilter(this);
}

QString EntryFilter::filtered(const QString& text) const {
  if (!filter_) return FilterText(kind_, text);
  QString out;
  for (QChar c : text)
    if (const QChar f = filter_(c); !f.isNull()) out += f;
  return out;
}

QValidator::State EntryFilter::validate(QString& input, int& pos) const {
  if (!userInput_ || input == before_) return Acceptable;
  // Filter only what this edit inserted: the part between the common head and tail.
  const qsizetype maxHead = std::min(input.size(), before_.size());
  qsizetype head = 0;
  while (head < maxHead && input.at(head) == before_.at(head)) ++head;
  qsizetype tail = 0;
  while (tail < maxHead - head && input.at(input.size() - 1 - tail) == before_.at(before_.size() - 1 - tail)) ++tail;
  const QString inserted = input.mid(head, input.size() - head - tail);
  const QString kept = filtered(inserted);
  if (kept == inserted) return Acceptable;
  if (!filter_ && kind_ == FilterKind::OwnReference) {
    // Told after the edit, not from inside the box's own handling of it.
    QString refused;
    for (qsizetype i = 0; i < inserted.size() && refused.isEmpty(); ++i) {
      if (!FilterChar(kind_, inserted[i]).isNull()) continue;
      // A character beyond the 16-bit range is two units: name it whole.
      const bool pair = inserted[i].isHighSurrogate() && i + 1 < inserted.size() && inserted[i + 1].isLowSurrogate();
      refused = inserted.mid(i, pair ? 2 : 1);
    }
    QTimer::singleShot(0, box_, [refused] { platform::MsgBox(UnstorableCharacterMessage(refused), platform::vbExclamation); });
  }
  input = input.left(head) + kept + input.right(tail);
  if (pos >= head + inserted.size())
    pos -= int(inserted.size() - kept.size());
  else if (pos > head + kept.size())
    pos = int(head + kept.size());
  return Acceptable;
}

bool EntryFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != box_ || userInput_) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      if (IsCopyOrCutChord(static_cast<QKeyEvent*>(event))) return true;
      [[fallthrough]];
    case QEvent::InputMethod:
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
    case QEvent::Drop: {
      // Let the box handle the event now, knowing that what changes its text is the user.
      before_ = box_->text();
      userInput_ = true;
      const bool handled = box_->event(event);
      userInput_ = false;
      before_.clear();
      return handled || event->isAccepted();
    }
    default:
      return false;
  }
}

EntryFilter* InstallEntryFilter(QLineEdit* box, FilterKind kind) {
  auto* f = new EntryFilter(box, kind);
  box->setValidator(f);
  return f;
}

EntryFilter* InstallEntryFilter(QLineEdit* box, std::function<QChar(QChar)> filter) {
  auto* f = new EntryFilter(box, std::move(filter));
  box->setValidator(f);
  return f;
}

GridRule::GridRule(QLineEdit* box, QList<int> lengths) : QObject(box), box_(box), lengths_(std::move(lengths)) {
  connect(box, &QLineEdit::textEdited, this, &GridRule::onEdited);
  connect(box, &QLineEdit::textChanged, this, &GridRule::onChanged);
  box->installEventFilter(this);
}

void GridRule::onEdited() {
  const QString t = box_->text();
  const QString trimmed = TrimGridTail(t);
  if (trimmed == t) return;
  box_->setText(trimmed);
  box_->deselect();
  box_->setCursorPosition(int(trimmed.size()));
}

void GridRule::onChanged() {
  // A locator put in by code (from the file or the log) may be in lower case: capitals, kept whole.
  const QString t = box_->text();
  const QString upper = t.toUpper();
  if (upper == t) return;
  const int cursor = box_->cursorPosition();
  box_->setText(upper);
  box_->setCursorPosition(cursor);
}

bool GridRule::checkLength() {
  if (!box_ || GridLengthAccepted(box_->text(), lengths_)) return true;
  if (warning_) return false;
  warning_ = true;
  platform::MsgBox(QStringLiteral("Grilla incorrecta!"), platform::vbExclamation);
  if (box_ && box_->isVisible()) box_->setFocus(Qt::OtherFocusReason);
  warning_ = false;
  return false;
}

bool GridRule::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_ && event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching to another program or opening a menu is not leaving the box.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !warning_ &&
        !GridLengthAccepted(box_->text(), lengths_)) {
      // After the focus has moved, so that putting it back is not undone by the move.
      QTimer::singleShot(0, this, [this] {
        if (box_ && box_->window()->isVisible()) checkLength();
      });
    }
  }
  return false;
}

GridRule* InstallGridRule(QLineEdit* box, QList<int> lengths) {
  InstallEntryFilter(box, FilterKind::Grid);
  return new GridRule(box, std::move(lengths));
}

}  // namespace dialogs
