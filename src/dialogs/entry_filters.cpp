#include "dialogs/entry_filters.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include "platform/dialogs.h"
#include "platform/leave_checks.h"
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

// The control code of copy or cut by Ctrl key (3 or 24), else a null QChar. A box whose filter
// drops that code takes neither chord. Ctrl+V pastes, through the filter as typing.
QChar CopyOrCutCode(const QKeyEvent* e) {
  const auto mods = e->modifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::ControlModifier || (e->key() != Qt::Key_C && e->key() != Qt::Key_X)) return {};
  return QChar(e->key() - Qt::Key_A + 1);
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
  return FilterEach(text, [kind](QChar c) { return FilterChar(kind, c); });
}

QString FilterEach(const QString& text, const std::function<QChar(QChar)>& filter) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A character beyond the 16-bit range is two units: judged whole, filtered unit by unit.
    const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    const char32_t code = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
    const qsizetype units = pair ? 2 : 1;
    if (QChar::isPrint(code)) {
      for (qsizetype k = i; k < i + units; ++k)
        if (const QChar f = filter(text.at(k)); !f.isNull()) out += f;
    }
    i += units - 1;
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

QChar EntryFilter::filterChar(QChar c) const { return filter_ ? filter_(c) : FilterChar(kind_, c); }

QString EntryFilter::filtered(const QString& text) const {
  return FilterEach(text, [this](QChar c) { return filterChar(c); });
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
  // A length limit cuts what comes in before the filter sees it: the whole text that came is
  // filtered, then fills the room, as typing it character by character would.
  const bool cut = input.size() >= box_->maxLength() && !inserted.isEmpty() && arriving_.size() > inserted.size() &&
                   arriving_.startsWith(inserted);
  const QString came = cut ? arriving_ : inserted;
  QString kept = filtered(came).left(box_->maxLength() - (input.size() - inserted.size()));
  if (!kept.isEmpty() && kept.back().isHighSurrogate()) kept.chop(1);
  if (kept == inserted) return Acceptable;
  if (!filter_ && kind_ == FilterKind::OwnReference) {
    // Told after the edit, not from inside the box's own handling of it.
    // The first character refused; a line break or another character no key types goes silently.
    QString refused;
    for (qsizetype i = 0; i < came.size() && refused.isEmpty(); ++i) {
      // A character beyond the 16-bit range is two units: name it whole.
      const bool pair = came[i].isHighSurrogate() && i + 1 < came.size() && came[i + 1].isLowSurrogate();
      const QString one = came.mid(i, pair ? 2 : 1);
      const bool typeable = FilterEach(one, [](QChar c) { return c; }) == one;
      if (typeable && FilterText(kind_, one).size() < one.size()) refused = one;
      if (pair) ++i;
    }
    if (!refused.isEmpty())
      QTimer::singleShot(0, box_, [refused] { platform::MsgBox(UnstorableCharacterMessage(refused), platform::vbExclamation); });
  }
  input = input.left(head) + kept + input.right(tail);
  if (pos >= head + inserted.size())
    pos -= int(inserted.size() - kept.size());
  else if (pos > head + kept.size())
    pos = int(head + kept.size());
  return Acceptable;
}

QString EntryFilter::arrivingText(QEvent* event) const {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      return key->matches(QKeySequence::Paste) ? QApplication::clipboard()->text() : key->text();
    }
    case QEvent::InputMethod:
      return static_cast<QInputMethodEvent*>(event)->commitString();
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton) return {};
      return QApplication::clipboard()->text(QClipboard::Selection);
    case QEvent::Drop: {
      const QMimeData* data = static_cast<QDropEvent*>(event)->mimeData();
      return data ? data->text() : QString();
    }
    default:
      return {};
  }
}

bool EntryFilter::asUserInput(QObject* target, QEvent* event, const QString& arriving) {
  // Let the target handle the event now, knowing that what changes the box's text is the user.
  before_ = box_->text();
  arriving_ = arriving;
  userInput_ = true;
  const bool handled = target->event(event);
  userInput_ = false;
  before_.clear();
  arriving_.clear();
  return handled || event->isAccepted();
}

bool EntryFilter::eventFilter(QObject* watched, QEvent* event) {
  if (userInput_) return false;
  if (watched != box_) {
    // The box's context menu: what its items (Paste, Undo) put into the box is the user's doing.
    const bool pick = event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress;
    return pick && asUserInput(watched, event, QApplication::clipboard()->text());
  }
  switch (event->type()) {
    case QEvent::KeyPress:
      if (const QChar code = CopyOrCutCode(static_cast<QKeyEvent*>(event)); !code.isNull() && filterChar(code).isNull())
        return true;
      [[fallthrough]];
    case QEvent::InputMethod:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
      return asUserInput(box_, event, arrivingText(event));
    case QEvent::ContextMenu: {
      const bool handled = asUserInput(box_, event, {});
      // The menu stays open after the event: its picks are watched too.
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && menu->parent() == box_)
        menu->installEventFilter(this);
      return handled;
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
  ++checks_;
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
      // After the focus has moved, so that putting it back is not undone by the move; keys typed
      // on come after it.
      platform::CheckAfterLeaving(box_->window(), [self = QPointer<GridRule>(this), left = box_->text(), checks = checks_] {
        if (!self || !self->box_ || !self->box_->window()->isVisible() || self->box_->text() != left ||
            checks != self->checks_)
          return false;
        return !self->checkLength();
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
