#include "contest/contest_qso_editor.h"

#include <QComboBox>
#include <utility>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "contest/contest_rules.h"
#include "contest/contest_state.h"
#include "contest/contest_store.h"
#include "contest/editor_rules.h"
#include "contest/contest_window.h"
#include "platform/closed_lists.h"
#include "platform/enter_keys.h"
#include "dialogs/entry_filters.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/leave_checks.h"
#include "store/database.h"
#include "platform/text_limit.h"

namespace contest {
namespace {

const QString kCaption = QStringLiteral("Edición de Registro #");

template <class W>
W* make(QWidget* parent, const char* name) {
  W* w = new W(parent);
  w->setObjectName(QLatin1String(name));
  return w;
}

QLabel* caption(QWidget* p, const QString& text, int x, int y, int w) {
  auto* l = new QLabel(text, p);
  l->setGeometry(x, y, w, 18);
  return l;
}

void warnAll(const QStringList& warnings) {
  for (const QString& w : warnings) platform::MsgBox(w, platform::vbExclamation);
}

}  // namespace

Form7& ContestQsoEditor() { return platform::SingleForm<Form7>(); }

Form7::Form7(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form7"));
  setWindowTitle(kCaption);
  resize(490, 250);
  caption(this, QStringLiteral("Concurso:"), 12, 10, 70);
  Label3 = make<QLabel>(this, "Label3");
  Label3->setGeometry(84, 10, 220, 18);
  caption(this, QStringLiteral("Tipo:"), 322, 10, 40);
  Label10 = make<QLabel>(this, "Label10");
  Label10->setGeometry(362, 10, 120, 18);
  for (QLabel* l : {Label3, Label10}) l->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold;"));
  Label11 = make<QLabel>(this, "Label11");
  Label11->setText(QStringLiteral("Label11"));
  Label11->hide();

  // Each box's characters pass its filter however they come (keys with any modifier, pasting, an
  // input method); the dialog's own filter, installed after it, sees Esc first.
  auto field = [this](const char* name, const QString& cap, int x, int y, int w, int maxLen,
                      std::function<QChar(QChar)> filter) {
    caption(this, cap, x, y, std::max(w, 170));
    QLineEdit* e = make<QLineEdit>(this, name);
    e->setGeometry(x, y + 20, w, 26);
    if (maxLen) platform::SetTextLimit(e, maxLen);
    dialogs::InstallEntryFilter(e, std::move(filter));
    e->installEventFilter(this);
    return e;
  };
  auto serial = [this](QChar c) { return FilterSerialKey(c, Label10->text() == kIncremental); };
  Text1 = field("Text1", QStringLiteral("Mi Señal Distintiva"), 12, 40, 130, kContestCallLength, FilterCallsignKey);
  Text2 = field("Text2", QStringLiteral("Corresponsal"), 160, 40, 130, kContestCallLength, FilterCallsignKey);
  Text4 = field("Text4", QStringLiteral("Fecha UTC (AAAAMMDD)"), 308, 40, 100, 8, FilterDigitsKey);
  Text5 = field("Text5", QStringLiteral("Hora UTC (HHMM)"), 12, 100, 70, 4, FilterDigitsKey);
  caption(this, QStringLiteral("Banda"), 136, 100, 80);
  Combo1 = make<QComboBox>(this, "Combo1");
  Combo1->setEditable(true);
  Combo1->setGeometry(136, 120, 80, 26);
  caption(this, QStringLiteral("Modo"), 228, 100, 80);
  Combo2 = make<QComboBox>(this, "Combo2");
  Combo2->setEditable(true);
  Combo2->setGeometry(228, 120, 80, 26);
  Text6 = field("Text6", QStringLiteral("Serie E"), 322, 100, 72, kContestSerialLength, serial);
  Text7 = field("Text7", QStringLiteral("Serie R"), 406, 100, 72, kContestSerialLength, serial);
  Text3 = field("Text3", QStringLiteral("KHz"), 12, 160, 80, 6, FilterDigitsKey);
  Text3->setFocusPolicy(Qt::ClickFocus);
  Command1 = make<QPushButton>(this, "Command1");
  Command1->setText(QStringLiteral("Guardar"));
  Command1->setGeometry(270, 206, 100, 30);
  Command2 = make<QPushButton>(this, "Command2");
  Command2->setText(QStringLiteral("Eliminar"));
  Command2->setGeometry(378, 206, 100, 30);
  for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
  connect(Command1, &QPushButton::clicked, this, &Form7::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form7::Command2_Click);
  setTabOrder(Text1, Text2);
  setTabOrder(Text2, Text4);
  setTabOrder(Text4, Text5);
  setTabOrder(Text5, Combo1);
  setTabOrder(Combo1, Combo2);
  setTabOrder(Combo2, Text6);
  setTabOrder(Text6, Text7);
  setTabOrder(Text7, Command1);
  setTabOrder(Command1, Command2);
  platform::EnterPressesFocusedButtons(this);
  platform::ChooseOnlyInOpenLists(this);
}

void OpenContestQsoEditor(int64_t id, int position, bool fromList) {
  State().ContestFormLoading = true;
  std::optional<ContestRow> row;
  try {
    row = ContestRowById(id);
  } catch (const store::DbError& e) {
    State().ContestFormLoading = false;
    platform::MsgBox(e.message(), platform::vbCritical);
    return;
  }
  if (!row) {
    State().ContestFormLoading = false;
    return;
  }
  Form7& f = ContestQsoEditor();
  f.RecordId = row->id;
  f.Combo1->clear();
  f.Combo1->addItems(ContestBands());
  f.Combo1->setCurrentText(row->band);
  if (fromList) f.Label11->setText(QString::number(position));
  // Each stored value whole, however long: a field the operator leaves is saved back as it was.
  platform::SetStoredText(f.Text5, row->time, 4);
  platform::SetStoredText(f.Text4, row->date, 8);
  platform::SetStoredText(f.Text1, row->myCall, kContestCallLength);
  const OpenContestInfo c = OpenContest();
  const int exchange = ContestExchangeLimit(c.serialType != kFija);
  platform::SetStoredText(f.Text6, row->sent, exchange);
  platform::SetStoredText(f.Text2, row->station, kContestCallLength);
  platform::SetStoredText(f.Text7, row->received, exchange);
  // The stored frequency comes along, so a save writes back what the row held.
  platform::SetStoredText(f.Text3, row->frequency, 6);
  f.StoredFrequency = f.Text3->text();
  f.setWindowTitle(kCaption + QString::number(row->id));
  f.Combo2->clear();
  // F12 offers the three modes it always offered; a "DG" QSO still opens and saves as "DG".
  f.Combo2->addItems(fromList ? ContestModes() : ContestModes().mid(0, 3));
  f.Combo2->setCurrentText(row->mode);
  f.Label3->setText(c.name);
  f.Label10->setText(c.serialType);
  f.setWindowModality(Qt::ApplicationModal);
  f.show();
  f.raise();
  f.activateWindow();
  f.Text2->setFocus();
}

bool Form7::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && event->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(event);
    if (ke->key() == Qt::Key_Escape) {
      hide();
      return true;
    }
  }
  if (edit && event->type() == QEvent::FocusOut && isVisible()) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && (edit == Text3 || edit == Text4 || edit == Text5)) {
      pendingCheck_ = edit;
      // On the text the box was left with: what was typed on since gets its own check.
      platform::CheckAfterLeaving(this, [this, edit, left = edit->text()] {
        if (pendingCheck_ != edit) return false;
        pendingCheck_ = nullptr;
        return isVisible() && edit->text() == left && !checkBox(edit);
      });
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool Form7::checkBox(QLineEdit* box) {
  const QStringList w = box == Text3   ? EditorFrequencyWarnings(box->text())
                        : box == Text4 ? EditorDateWarnings(box->text())
                                       : EditorTimeWarnings(box->text());
  if (w.isEmpty()) return true;
  warnAll(w);
  box->setFocus();
  return false;
}

void Form7::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QDialog::keyPressEvent(event);
}

void Form7::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (State().ContestFormLoading && ContestWindowExists()) ContestWindow().ReturnFromEditor();
  State().ContestFormLoading = false;
}

void Form7::reloadContestList() {
  if (!ContestWindowExists()) return;
  Form4& f4 = ContestWindow();
  f4.LoadContestLog(f4.ContestName);
  // Select the edited row wherever it now stands.
  for (int i = 0; i < f4.ListView2->topLevelItemCount(); ++i) {
    QTreeWidgetItem* it = f4.ListView2->topLevelItem(i);
    if (it->text(1).toLongLong() == RecordId) {
      f4.ListView2->setCurrentItem(it);
      f4.ListView2->scrollToItem(it);
      break;
    }
  }
}

void Form7::Command1_Click() {
  // A quick click leaves the box and presses the button at once: the save checks the date and
  // time itself, so the same warning must not come a second time from the box.
  pendingCheck_ = nullptr;
  // A stored date or time that is no real one would spoil every later reader; refuse it here.
  if (!IsRealStoredDate(Text4->text())) {
    QStringList w = EditorDateWarnings(Text4->text());
    if (w.isEmpty()) w << QStringLiteral("Error en la fecha, formato AAAAMMDD!");
    warnAll(w);
    Text4->setFocus();
    return;
  }
  if (!checkBox(Text5)) return;
  // A frequency typed and saved before its check on leaving ran is checked here.
  if (Text3->text() != StoredFrequency && !checkBox(Text3)) return;
  // A QSO without a band or mode of the contest would drop out of the list, the exports and the
  // transfer.
  const EditorChoice band = EditorBand(Combo1->currentText());
  const EditorChoice mode = EditorMode(Combo2->currentText());
  for (const auto& [choice, box] : {std::pair{band, Combo1}, std::pair{mode, Combo2}}) {
    if (choice.warning.isEmpty()) continue;
    warnAll({choice.warning});
    box->setFocus();
    return;
  }
  ContestQsoEdit e{mode.value, band.value, Text1->text(), Text2->text(), Text4->text(),
                   Text5->text(),         Text6->text(),         Text7->text(), Text3->text(), Label3->text(),
                   Label10->text()};
  try {
    if (!UpdateContestQso(RecordId, e))
      platform::MsgBox(QStringLiteral("El registro #%1 ya no existe.").arg(RecordId), platform::vbExclamation);
  } catch (const store::DbError& err) {
    platform::MsgBox(QStringLiteral("No se pudo guardar el registro #%1:\r\n").arg(RecordId) + err.message(), platform::vbCritical);
    return;
  }
  reloadContestList();
  hide();
  focusCallsignBox();
}

void Form7::focusCallsignBox() {
  // The next call typed goes into the callsign box, not into the list as a search.
  if (ContestWindowExists()) ContestWindow().Corresponsal->setFocus();
}

void Form7::Command2_Click() {
  pendingCheck_ = nullptr;  // a warning about a box of a QSO being deleted would only be in the way
  const int r = platform::MsgBox(QStringLiteral("Elimina el QSO con ") + Text2->text() + QStringLiteral("?"),
                                 platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
  if (r == platform::vbYes) {
    try {
      DeleteContestRow(RecordId);
    } catch (const store::DbError& err) {
      platform::MsgBox(QStringLiteral("No se pudo eliminar el registro #%1:\r\n").arg(RecordId) + err.message(), platform::vbCritical);
      return;
    }
    reloadContestList();
  }
  hide();
  focusCallsignBox();
}

}  // namespace contest
