// Keyboard commands of the main window, the voice CQ and the worked-before list.
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

#include "dialogs/settings_dialog.h"
#include "dialogs/ptt_line.h"
#include "dialogs/qso_editor.h"
#include "main_window/main_window.h"
#include "main_window/worked_before_window.h"
#include "main_window/qso_entry.h"
#include "main_window/state.h"
#include "main_window/voice_caller.h"
#include "main_window/worked_before.h"
#include "online/lookups.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/held_keys.h"
#include "store/database.h"

namespace main_window {
namespace {

// The PTT line chosen in the settings: RTS when its box is ticked, DTR otherwise.
QString PttPin() {
  return platform::SingleForm<dialogs::Form2>().RTS->isChecked() ? QStringLiteral("RTS") : QStringLiteral("DTR");
}

}  // namespace

void Form1::setupVoiceCaller() {
  QPointer<Form1> self(this);
  voiceCaller_ = new VoiceCaller(
      {[] { return PttPin(); }, {},
       [self](double fraction) {
         if (self) self->sPorcentaje->resize(int(self->sFondo->width() * std::clamp(fraction, 0.0, 1.0)),
                                              self->sPorcentaje->height());
       }},
      this);
  // The label itself is watched, not the window: a window being destroyed is still there while
  // its children are already gone, and a PTT guard dropped on the way out tells the indicator.
  QPointer<QLabel> tx(Label13);
  dialogs::SetPttIndicator([tx](bool on) {
    if (!tx) return;
    QPalette p = tx->palette();
    p.setColor(QPalette::Window, on ? QColor(255, 0, 0) : QColor(64, 0, 0));
    tx->setAutoFillBackground(true);
    tx->setPalette(p);
  });
}

void Form1::Form_KeyDown(QKeyEvent* event) {
  const int key = event->key();
  // Ctrl is taken from the key itself: a Ctrl released while a dialog had the focus must not
  // turn a plain letter into a command.
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  const bool lookupCall = Corresponsal->text().size() > 3;
  if (ctrl) {
    switch (key) {
      case Qt::Key_L: if (lookupCall) Command14_Click(); return;
      case Qt::Key_Q: if (lookupCall) Command13_Click(); return;
      case Qt::Key_X: if (lookupCall) Command7_Click(); return;
      case Qt::Key_W:
        Corresponsal->clear();
        Text2->clear();
        focusCallsign();
        return;
      default: break;
    }
  }
  switch (key) {
    case Qt::Key_Escape: voiceCaller_->stop(); sPorcentaje->resize(1, sPorcentaje->height()); break;
    case Qt::Key_F1:
      // A held key repeats its press: the call starts once, not again with PTT dropped and raised.
      if (!platform::IsRepeatPress(event)) voiceCaller_->start(platform::SingleForm<dialogs::Form2>().Label6->text());
      break;
    case Qt::Key_PageDown: if (mas->isEnabled()) mas_Click(); break;
    case Qt::Key_PageUp: if (menos->isEnabled()) menos_Click(); break;
    case Qt::Key_Home: if (anterior->isEnabled()) anterior_Click(); break;
    case Qt::Key_End: if (ultima->isEnabled()) ultima_Click(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: enterKey(); break;
    case Qt::Key_F5: dialogs::EditLastQso(); break;
    default: break;
  }
}

void Form1::enterKey() {
  if (const auto problem = CheckEntry(readEntry())) {
    showEntryProblem(*problem);
    return;
  }
  auto moveTo = [](QLineEdit* box) {
    if (box->isEnabled() && box->isVisible()) box->setFocus(Qt::OtherFocusReason);
  };
  switch (MainState().FocusedEntryField) {
    case 1:
      if (Check1->isChecked()) {
        moveTo(Fecha);
        Fecha->setSelection(0, 2);
      } else {
        moveTo(RSE);
        RSE->selectAll();
      }
      break;
    case 2: moveTo(Hora); Hora->setSelection(3, 2); break;
    case 3: moveTo(RSE); RSE->selectAll(); break;
    case 4: moveTo(RSR); RSR->selectAll(); break;
    case 5: moveTo(Check2->isChecked() ? Text2 : Text1); break;
    case 6: moveTo(Text2); break;
    case 7: moveTo(Obs); break;
    default: Command2_Click(); break;
  }
}

void Form1::Command7_Click() {
  const QString call = Corresponsal->text();
  QStringList lines;
  try {
    lines = WorkedBeforeLines(MainState().CurrentLogName, call);
  } catch (const store::DbError& e) {
    platform::MsgBox(QStringLiteral("No se pudo leer el log:\r\n\r\n") + e.message(), platform::vbCritical);
    return;
  }
  if (lines.isEmpty()) {
    platform::MsgBox(QStringLiteral("Sin QSOs con ") + call, platform::vbExclamation);
    return;
  }
  Form17& w = platform::SingleForm<Form17>();
  w.List1->clear();
  w.List1->addItem(WorkedBeforeHeader());
  w.List1->addItems(lines);
  w.setWindowTitle(call);
  w.exec();
}

// The online lookups come with the online services; until then the buttons and keys reach these.
void Form1::Command13_Click() { online::QrzLookup(Corresponsal->text()); }
void Form1::Command14_Click() { online::LdaLookup(Corresponsal->text(), false); }

}  // namespace main_window
