// The contest window's entry: keys, field checks, the clock, the duplicate flag, the suggestions,
// storing a QSO and the QSO list.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "contest/contest_rules.h"
#include "contest/contest_state.h"
#include "contest/contest_window.h"
#include "contest/main_link.h"
#include "contest/super_check.h"
#include "dialogs/entry_filters.h"
#include "platform/dialogs.h"
#include "platform/leave_checks.h"
#include "platform/popup_keys.h"
#include "platform/text_limit.h"
#include "store/database.h"
#include "store/dxcc_table.h"

namespace contest {
namespace {

const QColor kFocusBack(0xC0, 0xC0, 0xFF);
const QColor kDarkGreen(0x00, 0x40, 0x00);

void paintBox(QLineEdit* e, bool focused) {
  QPalette p = e->palette();
  p.setColor(QPalette::Base, focused ? kFocusBack : QColor(Qt::white));
  e->setPalette(p);
}

int g_warnings = 0;  // warnings given, to tell whether a check warned

void warn(const QString& text) {
  ++g_warnings;
  platform::MsgBox(text, platform::vbExclamation);
}

QTreeWidgetItem* listRow(const ContestRow& r) {
  const QString rep = ContestReport(r.mode);
  auto* item = new QTreeWidgetItem(QStringList{QStringLiteral("nombre1"), QString::number(r.id), r.band, r.mode, r.date,
                                               r.time, r.myCall, rep, r.sent, r.station, rep, r.received});
  for (int c = 1; c <= 11; ++c) item->setForeground(c, kDarkGreen);
  return item;
}

}  // namespace

// ---- keys ----

bool Form4::handleKey(QKeyEvent* event) {
  if (ContestHooks().keyPressed && ContestHooks().keyPressed(*this, event)) return true;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      LogContestQso();
      return true;
    case Qt::Key_Escape:
      Frame4->hide();
      Label7->hide();
      return true;
    case Qt::Key_F12:
      EditLastContestQso();
      return true;
    default:
      return false;
  }
}

void Form4::keyPressEvent(QKeyEvent* event) {
  if (!handleKey(event)) QDialog::keyPressEvent(event);
}

void Form4::keyReleaseEvent(QKeyEvent* event) { QDialog::keyReleaseEvent(event); }

bool Form4::eventFilter(QObject* watched, QEvent* event) {
  // An open drop-down list or menu gets its keys first: a pick with Return stores nothing, Down
  // moves its highlight without keying the transmitter, Esc closes it.
  const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
  if (keyEvent && platform::KeyBelongsToPopup(watched, this)) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      // The menu's shortcuts win over the text boxes' own Ctrl keys (copy, select all, end of
      // line), so they work wherever the focus is, as in the main window.
      const QKeySequence seq(static_cast<QKeyEvent*>(event)->keyCombination());
      for (QAction* a : opera->actions())
        if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == seq) return true;
      break;
    }
    case QEvent::KeyPress:
      if (handleKey(static_cast<QKeyEvent*>(event))) return true;
      break;
    case QEvent::FocusIn: {
      if (auto* e = qobject_cast<QLineEdit*>(watched); e && (e == Corresponsal || e == RSE || e == RSR || e == Fecha || e == Hora)) {
        paintBox(e, true);
        if (e == Hora) {
          // The minutes at once: minutes typed ahead replace them instead of overflowing the box.
          Hora->setSelection(3, 2);
          // A click places the cursor after this: the minutes again, unless typed over meanwhile.
          QTimer::singleShot(0, Hora, [this, text = Hora->text()] {
            if (Hora->hasFocus() && Hora->text() == text && !Hora->hasSelectedText()) Hora->setSelection(3, 2);
          });
        }
      }
      break;
    }
    case QEvent::FocusOut: {
      auto* e = qobject_cast<QLineEdit*>(watched);
      if (!e) break;
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (e == Corresponsal || e == RSE || e == RSR || e == Fecha || e == Hora) paintBox(e, false);
      // Leaving the window (a message box, another program) is no leaving of the box.
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
      void (Form4::*check)() = e == Corresponsal ? &Form4::Corresponsal_LostFocus
                               : e == Text2      ? &Form4::Text2_LostFocus
                               : e == Fecha      ? &Form4::Fecha_LostFocus
                               : e == Hora       ? &Form4::Hora_LostFocus
                                                 : nullptr;
      // Once the focus has settled (keys typed on come after it), and only on the text the box
      // was left with: keys typed ahead may already have stored the QSO and begun the next one in it.
      // Enter checks every box again before storing: a check still to run after it is not made twice.
      if (check)
        platform::CheckAfterLeaving(this, [this, e, check, left = e->text(), checks = storingChecks_] {
          if (e->text() != left || checks != storingChecks_) return false;
          const int before = g_warnings;
          (this->*check)();
          return g_warnings != before;
        });
      break;
    }
    case QEvent::MouseButtonDblClick:
      if (watched == MCheck->viewport()) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        MCheck_DblClick(MCheck->cursorForPosition(pos).blockNumber());
        return true;
      }
      if (watched == Picture1) Corresponsal->setFocus();
      break;
    case QEvent::MouseButtonPress:
      if (watched == Picture1) Corresponsal->setFocus();
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

// ---- fields ----

void Form4::installEntryFilters() {
  // The log book's limits: what is typed or pasted beyond them is cut at a whole character.
  for (QLineEdit* call : {Corresponsal, Text2}) platform::SetTextLimit(call, kContestCallLength);
  for (QLineEdit* serial : {RSE, RSR}) platform::SetTextLimit(serial, kContestSerialLength);  // a contest's own at its opening
  platform::SetTextLimit(Fecha, kContestDateLength);
  platform::SetTextLimit(Hora, kContestTimeLength);
  for (QLineEdit* call : {Corresponsal, Text2}) dialogs::InstallEntryFilter(call, FilterCallsignKey);
  for (QLineEdit* serial : {RSE, RSR})
    dialogs::InstallEntryFilter(serial, [this](QChar c) { return FilterSerialKey(c, SerialType == kIncremental); });
  dialogs::InstallEntryFilter(Fecha, FilterDateKey);
  dialogs::InstallEntryFilter(Hora, FilterTimeKey);
  dialogs::InstallEntryFilter(Text1, FilterDigitsKey);
}

void Form4::Timer1_Timer() {
  // One clock for the whole program: the main window's rule.
  const ClockTexts now = MainUtcClockNow();
  Fecha->setText(now.date);
  Hora->setText(now.time);
}

void Form4::refreshWorkedBefore() {
  Label7->hide();
  ListView1->clear();
  if (ContestName.isEmpty() || Corresponsal->text().isEmpty()) return;
  try {
    const auto rows = ContestWorkedBefore(ContestName, Corresponsal->text(), Combo1->currentText(), Combo2->currentText());
    for (const ContestRow& r : rows) {
      auto* item = new QTreeWidgetItem(QStringList{QStringLiteral("nombre2"), QString::number(r.id), r.band, r.mode,
                                                   r.date, r.time, r.myCall, r.sent, r.station, r.received});
      item->setForeground(1, kDarkGreen);
      ListView1->addTopLevelItem(item);
    }
    if (!rows.empty()) {
      Frame4->show();
      Label7->show();
    }
  } catch (const store::DbError&) {
    // The flag only informs; a failed look-up leaves it off.
  }
}

void Form4::Corresponsal_Change() {
  const QString call = Corresponsal->text();
  List1->clear();
  List2->clear();
  Frame4->hide();
  refreshWorkedBefore();
  if (call.size() > 2) {
    ShowSuperCheckPartial(call);
    Label11->setText(store::CountryFromCall(call));
  }
  Label11->setVisible(!Label11->text().isEmpty());
  if (call.isEmpty()) {
    Label11->clear();
    macros[4]->setText(QStringLiteral("F5-SuCall"));
    MCheck->clear();
  } else {
    macros[4]->setText(QStringLiteral("F5-") + call);
  }
}

void Form4::Corresponsal_LostFocus() {
  const QString call = Corresponsal->text();
  if (call.isEmpty() || !isVisible()) return;
  if (const QString w = SameCallWarning(call, Text2->text()); !w.isEmpty()) {
    warn(w);
    return;
  }
  if (!LooksLikeCallsign(call)) {
    warn(NotACallsignWarning(call));
    Corresponsal->setFocus();
    return;
  }
  refreshWorkedBefore();
}

void Form4::Text2_Change() { macros[3]->setText(QStringLiteral("F4-") + Text2->text()); }

void Form4::Text2_LostFocus() {
  const QString call = Text2->text();
  if (call.isEmpty() || !isVisible() || LooksLikeCallsign(call)) return;
  warn(NotACallsignWarning(call));
  Text2->setFocus();
}

void Form4::Fecha_LostFocus() { checkOnLeaving(Fecha, CheckContestDateBox); }

void Form4::Hora_LostFocus() { checkOnLeaving(Hora, CheckContestTimeBox); }

void Form4::checkOnLeaving(QLineEdit* box, CheckedText (*check)(const QString&)) {
  // Only a typed date or time is checked (manual mode); the clock's own text needs none.
  if (!box->isEnabled() || !isVisible()) return;
  const CheckedText r = check(box->text());
  box->setText(r.text);
  if (!r.warning.isEmpty()) {
    warn(r.warning);
    box->setFocus();
  }
}

void Form4::Combo1_Click() {
  if (State().ContestFormLoading) return;
  applyPanelForMode();
  Corresponsal->setFocus();
  refreshWorkedBefore();
  showNextSerial();
}

void Form4::Combo2_Click() {
  // The duplicate flag depends on the band too.
  refreshWorkedBefore();
}

// ---- suggestions ----

void Form4::ShowSuperCheckPartial(const QString& typed) {
  const auto candidates = SuperCheckPartial(typed, MainMasterCalls());
  QString html;
  List1->clear();
  List2->clear();
  for (const CheckCandidate& c : candidates) {
    QString line;
    for (int k = 0; k < c.call.size(); ++k)
      line += QStringLiteral("<span style=\"color:%1\">%2</span>")
                  .arg(c.agrees[size_t(k)] ? QStringLiteral("#0000FF") : QStringLiteral("#FF0000"), c.call.mid(k, 1).toHtmlEscaped());
    html += QStringLiteral("<p style=\"margin:0\">") + line + QStringLiteral("</p>");
    List1->addItem(c.call);
    List2->addItem(c.call);
  }
  MCheck->setHtml(html);
}

void Form4::MCheck_DblClick(int line) {
  QString call;
  if (line >= 0 && line < List1->count()) call = List1->item(line)->text();
  call.remove(QLatin1Char('\n'));
  Corresponsal->setText(call);
  RSR->setFocus();
}

// ---- storing ----

int Form4::ValidateContestEntry() {
  const EntryField f = FirstMissingField({Text2->text(), Fecha->text(), Hora->text(), Corresponsal->text(), RSE->text(), RSR->text()});
  if (f == EntryField::None) return 0;
  warn(MissingFieldMessage(f));
  QLineEdit* target = f == EntryField::OwnCall ? Text2
                      : f == EntryField::Date  ? Fecha
                      : f == EntryField::Time  ? Hora
                      : f == EntryField::Station ? Corresponsal
                      : f == EntryField::Sent  ? RSE
                                               : RSR;
  if (target->isEnabled()) target->setFocus();
  return 1;
}

bool Form4::LogContestQso() {
  if (ValidateContestEntry() != 0) return false;
  if (ContestName.isEmpty()) return false;
  // What the boxes refuse when they are left is refused here too, whatever keys typed ahead left
  // unchecked; a typed date or time is rewritten as leaving its box rewrites it.
  ++storingChecks_;
  const bool typedDateTime = Fecha->isEnabled();
  const StoringCheck checked = CheckBoxesBeforeStoring(
      {Text2->text(), Fecha->text(), Hora->text(), Corresponsal->text(), RSE->text(), RSR->text()}, typedDateTime);
  if (typedDateTime) {
    if (Fecha->text() != checked.date) Fecha->setText(checked.date);
    if (Hora->text() != checked.time) Hora->setText(checked.time);
  }
  if (checked.field != EntryField::None) {
    warn(checked.warning);
    QLineEdit* box = checked.field == EntryField::OwnCall ? Text2
                     : checked.field == EntryField::Date  ? Fecha
                     : checked.field == EntryField::Time  ? Hora
                                                          : Corresponsal;
    if (box->isEnabled()) box->setFocus();
    return false;
  }
  // A typed date or time that is no real one is refused like the boxes refuse it; nothing is stored.
  const auto date = StoredContestDate(Fecha->text());
  if (!date) {
    warn(CheckContestDateBox(Fecha->text()).warning.isEmpty()
             ? QStringLiteral("la Fecha ") + Fecha->text() + QStringLiteral(" no es válida!\r\n\r\nFormato: dd/mm/aaaa")
             : CheckContestDateBox(Fecha->text()).warning);
    if (Fecha->isEnabled()) Fecha->setFocus();
    return false;
  }
  const auto time = StoredContestTime(Hora->text());
  if (!time) {
    warn(QStringLiteral("la Hora ") + Hora->text() + QStringLiteral(" no es válida!\r\n\r\nFormato: hh:mm"));
    if (Hora->isEnabled()) Hora->setFocus();
    return false;
  }
  ContestRow row;
  row.station = Corresponsal->text();
  row.band = Combo2->currentText();
  row.mode = Combo1->currentText();
  row.sent = RSE->text();
  row.received = RSR->text();
  row.date = *date;
  row.time = *time;
  row.myCall = Text2->text();
  row.contestName = ContestName;
  row.remark = QLatin1String("");
  row.frequency = ContestBandFrequency(row.band, row.mode);
  row.lda = ContestName;
  row.serialType = SerialType;
  try {
    row.id = AddContestRow(row);
  } catch (const store::DbError& e) {
    // The typed QSO stays in the boxes.
    platform::MsgBox(QStringLiteral("No se pudo guardar el QSO con ") + row.station + QStringLiteral(":\r\n") + e.message(),
                     platform::vbCritical);
    return false;
  }
  ShowContestRowIdInMain(row.id);
  InsertNewestContestQso(row);
  ++QsoCount;
  Label9->setText(QString::number(QsoCount) + QStringLiteral(" QSOs"));
  Corresponsal->clear();
  if (SerialType == kIncremental) showNextSerial();
  RSR->clear();
  if (Check2->isChecked()) {
    Hora->setFocus();
    // Also when the focus was in it already: the next QSO's minutes replace these.
    Hora->setSelection(3, 2);
  } else
    Corresponsal->setFocus();
  return true;
}

// ---- the QSO list ----

void Form4::LoadContestLog(const QString& name) {
  ListView2->clear();
  QsoCount = 0;
  QString oldestSent;
  try {
    const auto rows = ContestQsosNewestFirst(name);
    QList<QTreeWidgetItem*> items;
    for (const ContestRow& r : rows) {
      items << listRow(r);
      oldestSent = r.sent;
    }
    ListView2->addTopLevelItems(items);
    QsoCount = static_cast<long long>(rows.size());
  } catch (const store::DbError& e) {
    platform::MsgBox(e.message(), platform::vbCritical);
  }
  Label9->setText(QString::number(QsoCount) + QStringLiteral(" QSOs "));
  FixedExchange = oldestSent;
  Label4->setText(oldestSent);
}

void Form4::InsertNewestContestQso(const ContestRow& row) {
  if (row.contestName != ContestName || row.mode.isEmpty()) return;
  ListView2->insertTopLevelItem(0, listRow(row));
}

}  // namespace contest
