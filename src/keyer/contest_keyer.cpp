#include "keyer/contest_keyer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "dialogs/ptt_line.h"
#include "keyer/cw_sender.h"
#include "keyer/macro_editor.h"
#include "keyer/keying_port.h"
#include "keyer/morse.h"
#include "keyer/state.h"
#include "main_window/voice_caller.h"
#include "platform/closed_lists.h"
#include "platform/held_keys.h"
#include "platform/popup_keys.h"
#include "platform/serial_line.h"

namespace keyer {
namespace {
// Shown unless hidden itself: the panels are switched by hiding one or the other.
bool Visible(QWidget* w) { return w && !w->isHidden(); }
}  // namespace

ContestKeyer::ContestKeyer(ContestKeyerControls controls) : QObject(controls.window), c_(std::move(controls)) {
  setObjectName(QStringLiteral("ContestKeyer"));
  voice_ = new main_window::VoiceCaller(
      {[this] { return c_.pttPin ? c_.pttPin() : QStringLiteral("DTR"); }, [this](bool on) { showTx(on); },
       [this](double fraction) {
         if (c_.sPorcentaje && c_.sFondo)
           c_.sPorcentaje->resize(int(c_.sFondo->width() * std::clamp(fraction, 0.0, 1.0)), c_.sPorcentaje->height());
       }},
      this);
}

ContestKeyer::~ContestKeyer() {
  // The window is gone: nothing may key or report to it any more. The voice call goes first,
  // whatever way the window went ("Eliminar Log" skips the closing step).
  delete voice_;
  voice_ = nullptr;
  if (CwSender* sender = SenderIfMade()) {
    sender->stopNow();
    sender->disconnect(this);
  }
  if (KeyingPort* port = KeyerPortIfMade()) {
    if (manualDown_) port->keyUp();
    port->setLamp({});
    // The port belongs to the window: no way of its going leaves it open and held.
    port->close();
  }
}

void ContestKeyer::connectOnce() {
  if (connected_) return;
  connected_ = true;
  if (c_.HScroll1) connect(c_.HScroll1, &QScrollBar::valueChanged, this, &ContestKeyer::HScroll1_Change);
  if (c_.Combo3) connect(c_.Combo3, &QComboBox::textActivated, this, [this] { Combo3_Click(); });
  if (c_.Check3) connect(c_.Check3, &QCheckBox::clicked, this, &ContestKeyer::Check3_Click);
  if (c_.Check4) connect(c_.Check4, &QCheckBox::clicked, this, &ContestKeyer::Check4_Click);
  if (c_.Check6) connect(c_.Check6, &QCheckBox::clicked, this, &ContestKeyer::Check6_Click);
  if (c_.Command5) connect(c_.Command5, &QPushButton::clicked, this, &ContestKeyer::Command5_Click);
  for (QLabel* label : c_.macros)
    if (label) label->installEventFilter(this);
  if (c_.window) {
    // A key release goes to the focused control first: watch them all for the manual key.
    c_.window->installEventFilter(this);
    for (QWidget* w : c_.window->findChildren<QWidget*>()) w->installEventFilter(this);
  }
}

void ContestKeyer::opened() {
  connectOnce();
  // Macros: from the file, or the defaults written to it.
  State& s = state();
  s.contestMacros = DefaultMacros();
  if (!LoadMacroFile(s.contestMacros)) SaveMacroFile(s.contestMacros);

  CwSender& sender = Sender();
  // Progress arrives from the keying thread, queued onto this (the window's) thread.
  sender.disconnect(this);
  connect(&sender, &CwSender::runStarted, this, [this] {
    if (c_.Label10) c_.Label10->clear();
    setPortControlsEnabled(false);
  });
  connect(&sender, &CwSender::runEnded, this, [this] { setPortControlsEnabled(!Sender().isRunning()); });
  connect(&sender, &CwSender::characterTaken, this, [this](QChar ch) {
    if (c_.Label10) c_.Label10->setText(c_.Label10->text() + QString(ch).toUpper());
  });
  connect(&sender, &CwSender::speedChanged, this, [this](int ppm) {
    // The sender has the speed already: the scroll bar only follows it.
    speedFromSender_ = true;
    if (c_.HScroll1) c_.HScroll1->setValue(ppm);
    speedFromSender_ = false;
    if (c_.LabelVel) c_.LabelVel->setText(QStringLiteral("Vel=%1 ppm").arg(ppm));
  });
  // The lamp may be switched from the keying thread: the widget is changed on its own thread.
  // (The port drops this hook, under its lock, before the keyer goes.)
  lamp_ = c_.Image1;
  KeyerPort().setLamp([this](bool on) {
    QMetaObject::invokeMethod(this, [this, on] {
      if (lamp_) lamp_->setVisible(on);
    });
  });
  if (c_.Image1) c_.Image1->setVisible(KeyerPort().isDown());

  // Port and line from varCW.cfg; a port that the list lacks (a device path) is added to it.
  const CwPortSettings ports = ReadCwPortSettings();
  if (c_.Check3) c_.Check3->setChecked(ports.dtr);
  if (c_.Check4) c_.Check4->setChecked(!ports.dtr);
  KeyerPort().setUseDtr(ports.dtr);
  if (c_.Combo3) {
    if (c_.Combo3->count() == 0) {
      c_.Combo3->addItem(kNoKeyerPort);
      c_.Combo3->addItems(platform::AvailableSerialPorts());
    }
    if (!ports.port.isEmpty() && c_.Combo3->findText(ports.port) < 0) c_.Combo3->addItem(ports.port);
    c_.Combo3->setCurrentText(ports.port);
  }
  if (!ports.port.isEmpty() && (!KeyerPort().isOpen() || KeyerPort().portText() != ports.port)) {
    KeyerPort().choosePort(ports.port);
  }
  showPortStatus();

  if (c_.HScroll1) c_.HScroll1->setValue(20);
  if (c_.LabelVel) c_.LabelVel->setText(QStringLiteral("Vel 20 ppm"));
  sender.setSpeed(20);
}

void ContestKeyer::closing() {
  Sender().stopNow();
  releaseManualKey();
  voice_->stop();
  savePortSettings();
  KeyerPort().close();
}

void ContestKeyer::savePortSettings() {
  const QString port = c_.Combo3 ? c_.Combo3->currentText() : KeyerPort().portText();
  SaveCwPortSettings(port, c_.Check3 && c_.Check3->isChecked() ? 1 : 0);
}

bool ContestKeyer::keyPressed(QKeyEvent* event) {
  const int key = event->key();
  // An arrow sent on to the list of its run is the list's.
  if (forwarding_) return false;
  if (key != Qt::Key_Up && key != Qt::Key_Down) arrows_.end();
  // Ctrl is read from the event itself: a Ctrl released elsewhere must not make "W" a command.
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  switch (key) {
    case Qt::Key_F8:
      if (c_.ListView2) {
        c_.ListView2->hide();
        c_.ListView2->show();
      }
      return true;
    case Qt::Key_Control:
      return false;
    case Qt::Key_PageDown:
      if (c_.HScroll1 && c_.HScroll1->value() < kMaxSpeed) c_.HScroll1->setValue(c_.HScroll1->value() + 1);
      return true;
    case Qt::Key_PageUp:
      if (c_.HScroll1 && c_.HScroll1->value() > kMinSpeed) c_.HScroll1->setValue(c_.HScroll1->value() - 1);
      return true;
    case Qt::Key_W:
      if (!ctrl) return false;
      if (c_.Corresponsal) {
        c_.Corresponsal->clear();
        c_.Corresponsal->setFocus();
      }
      return true;
    case Qt::Key_F:
      if (!ctrl) return false;
      if (c_.Check7) c_.Check7->click();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      return arrowPressed(event);
    case Qt::Key_Escape:
      StopTransmitting();
      return false;  // the window hides its worked-before frame too
    default:
      break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F7) {
    // A held key repeats its press: one call or one macro text per press, not one per repeat.
    if (platform::IsRepeatPress(event)) return true;
    if (Visible(c_.Label13)) {
      if (key == Qt::Key_F1) StartVoiceCq();
    } else {
      macros_Click(key - Qt::Key_F1);
    }
    return true;
  }
  return false;
}

bool ContestKeyer::arrowPressed(QKeyEvent* event) {
  QWidget* focus = c_.window ? c_.window->focusWidget() : nullptr;
  // In a band, mode or port list the arrows choose there; keying the transmitter while choosing
  // would go out on the wrong band.
  // A run begins only in a list that the arrows step while closed; one that opens on them gives
  // its keys to the open list.
  QComboBox* list = nullptr;
  for (QWidget* p = focus; p && !p->isWindow() && !list; p = p->parentWidget()) list = qobject_cast<QComboBox*>(p);
  if (list && !platform::ArrowsStepIn(list)) return false;
  const bool inList = list != nullptr;
  const bool repeat = event->isAutoRepeat() || platform::IsRepeatPress(event);
  switch (arrows_.press(event->timestamp(), inList, repeat)) {
    case ListArrowRun::Owner::List:
      arrowsList_ = list;
      return false;
    case ListArrowRun::Owner::RunsList: {
      // Stepping the mode list put the focus in the callsign box; the arrows that followed were
      // meant for the list.
      list = arrowsList_;
      if (list && list->isVisible() && list->isEnabled() &&
          (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QKeyEvent step(QEvent::KeyPress, event->key(), event->modifiers(), event->nativeScanCode(),
                       event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat());
        step.setTimestamp(event->timestamp());
        forwarding_ = true;
        QCoreApplication::sendEvent(list, &step);
        forwarding_ = false;
      }
      return true;
    }
    case ListArrowRun::Owner::Free:
      break;
  }
  if (event->key() != Qt::Key_Down || !Visible(c_.Frame1)) return false;
  // Only a fresh press keys. A repeat with no run under way repeats a press that went elsewhere
  // (to a box since answered, or before the window lost the keyboard), or whose key is down already.
  if (!manualDown_ && !repeat) {
    manualDown_ = true;
    KeyerPort().keyDown();
  }
  return true;
}

bool ContestKeyer::keyReleased(QKeyEvent* event) {
  // Auto-repeat arrives as release and press pairs: only the real release lifts the key.
  if (event->key() != Qt::Key_Down || !manualDown_ || platform::IsRepeatRelease(event)) return false;
  releaseManualKey();
  return true;
}

void ContestKeyer::releaseManualKey() {
  if (!manualDown_) return;
  manualDown_ = false;
  KeyerPort().keyUp();
}

void ContestKeyer::panelChanged() {
  if (!Visible(c_.Frame1)) releaseManualKey();
}

bool ContestKeyer::eventFilter(QObject* watched, QEvent* event) {
  // The release of the manual key is taken wherever it arrives, an open list included: a key
  // held down must never stay down.
  if (event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
      arrows_.release(key->timestamp(), key->isAutoRepeat() || platform::IsRepeatRelease(key));
    return keyReleased(key);
  }
  if (watched == c_.window) {
    // A key held while the window loses the keyboard would never see its release.
    if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Hide) {
      releaseManualKey();
      arrows_.end();
    }
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    for (int i = 0; i < int(c_.macros.size()); ++i)
      if (watched == c_.macros[size_t(i)]) {
        macros_Click(i);
        return true;
      }
  }
  return false;
}

void ContestKeyer::macros_Click(int index) {
  if (index < 0 || index >= kMacroCount) return;
  MacroContext ctx;
  ctx.ownCall = c_.Text2 ? c_.Text2->text() : QString();
  ctx.otherCall = c_.Corresponsal ? c_.Corresponsal->text() : QString();
  ctx.sentSerial = c_.RSE ? c_.RSE->text() : QString();
  ctx.receivedSerial = c_.RSR ? c_.RSR->text() : QString();
  ctx.serialIncremental = c_.serialIncremental ? c_.serialIncremental() : true;
  ctx.cutNumbers = c_.Check5 && c_.Check5->isChecked();
  const ExpandedMacro m = ExpandMacro(index, state().contestMacros[size_t(index)], ctx);
  // The QSO is stored first; the text already holds the call taken before.
  if (m.storeQso && c_.logQso) c_.logQso();
  Sender().send(m.text);
}

void ContestKeyer::setPortControlsEnabled(bool enabled) {
  for (QWidget* w : {static_cast<QWidget*>(c_.Combo3), static_cast<QWidget*>(c_.Check3), static_cast<QWidget*>(c_.Check4)})
    if (w) w->setEnabled(enabled);
}

void ContestKeyer::HScroll1_Change(int value) {
  if (c_.LabelVel) c_.LabelVel->setText(QStringLiteral("Vel %1 ppm").arg(value));
  if (!speedFromSender_) Sender().setSpeed(value);
  if (c_.Corresponsal) c_.Corresponsal->setFocus();
}

void ContestKeyer::Combo3_Click() {
  if (!c_.Combo3) return;
  const QString port = c_.Combo3->currentText();
  // The port in use picked again stays as it is: closing and opening it would pulse its lines.
  if (port != KeyerPort().portText() || !KeyerPort().isOpen()) KeyerPort().choosePort(port);
  showPortStatus();
  if (c_.Corresponsal) c_.Corresponsal->setFocus();
}

void ContestKeyer::showPortStatus() {
  if (!c_.Combo3) return;
  const QString status = KeyerPort().status();
  // A port that did not open stays marked, without a box in the middle of a contest.
  c_.Combo3->setToolTip(status);
  c_.Combo3->setStyleSheet(status.isEmpty() ? QString() : QStringLiteral("QComboBox { color: #C00000; }"));
}

void ContestKeyer::Check3_Click() {
  if (c_.Check3 && c_.Check3->isChecked() && c_.Check4) c_.Check4->setChecked(false);
  KeyerPort().setUseDtr(c_.Check3 && c_.Check3->isChecked());
  if (c_.Corresponsal) c_.Corresponsal->setFocus();
}

void ContestKeyer::Check4_Click() {
  if (c_.Check4 && c_.Check4->isChecked() && c_.Check3) c_.Check3->setChecked(false);
  KeyerPort().setUseDtr(c_.Check3 && c_.Check3->isChecked());
  if (c_.Corresponsal) c_.Corresponsal->setFocus();
}

void ContestKeyer::Check6_Click() {
  if (c_.Corresponsal) c_.Corresponsal->setFocus();
}

void ContestKeyer::Command5_Click() { ShowMacroEditor(c_.window); }

void ContestKeyer::StartVoiceCq() { voice_->start(c_.audioFile ? c_.audioFile() : QString()); }

void ContestKeyer::StopTransmitting() {
  Sender().abort();
  releaseManualKey();
  voice_->stop();
  if (c_.sPorcentaje) c_.sPorcentaje->resize(1, c_.sPorcentaje->height());
}

void ContestKeyer::showTx(bool on) {
  if (!c_.Label8) return;
  c_.Label8->setStyleSheet(on ? QStringLiteral("background: #FF0000; color: #FFFFFF;")
                              : QStringLiteral("background: #400000; color: #FFFFFF;"));
}

ContestKeyer& ContestKeyerOf(const ContestKeyerControls& controls) {
  if (auto* k = controls.window ? controls.window->findChild<ContestKeyer*>(QStringLiteral("ContestKeyer"),
                                                                            Qt::FindDirectChildrenOnly)
                                : nullptr)
    return *k;
  return *new ContestKeyer(controls);
}

}  // namespace keyer
