/*
 * Connects the contest window to its keyer by filling in the window's hooks. Each hook set here
 * gathers the window's controls afresh, has ContestKeyerOf find or make that window's keyer, and
 * hands the event on to it. The keyer reaches back through those controls and a few callbacks, and
 * nothing is connected until InstallContestKeyer has stored the hooks.
 */
#include "keyer/contest_window_link.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTreeWidget>
#include <QLabel>

#include "contest/contest_window.h"
#include "dialogs/settings_dialog.h"
#include "keyer/contest_keyer.h"
#include "keyer/cw_sender.h"
#include "keyer/state.h"
#include "platform/form_registry.h"

namespace keyer {
namespace {

ContestKeyerControls ControlsOf(contest::Form4& f) {
  ContestKeyerControls c;
  c.window = &f;
  c.Frame1 = f.Frame1;
  c.macros = f.macros;
  c.HScroll1 = f.HScroll1;
  c.LabelVel = f.LabelVel;
  c.Label10 = f.Label10;
  c.Combo3 = f.Combo3;
  c.Check3 = f.Check3;
  c.Check4 = f.Check4;
  c.Check5 = f.Check5;
  c.Check6 = f.Check6;
  c.Image1 = f.Image1;
  c.Command5 = f.Command5;
  c.Label13 = f.Label13;
  c.Label8 = f.Label8;
  c.sFondo = f.sFondo;
  c.sPorcentaje = f.sPorcentaje;
  c.Corresponsal = f.Corresponsal;
  c.Text2 = f.Text2;
  c.RSE = f.RSE;
  c.RSR = f.RSR;
  c.Frame4 = f.Frame4;
  c.Label7 = f.Label7;
  c.ListView2 = f.ListView2;
  c.Check7 = f.Check7;
  // These two callbacks hold the window by reference, so they must not run once it is gone; the
  // keyer, being owned by the window, keeps to that.
  c.serialIncremental = [&f] { return f.SerialType == QLatin1String("Incremental"); };
  c.logQso = [&f] { f.LogContestQso(); };
  c.audioFile = [] { return platform::SingleForm<dialogs::Form2>().Label6->text(); };
  c.pttPin = [] {
    return platform::SingleForm<dialogs::Form2>().RTS->isChecked() ? QStringLiteral("RTS") : QStringLiteral("DTR");
  };
  return c;
}

ContestKeyer& KeyerOf(contest::Form4& f) { return ContestKeyerOf(ControlsOf(f)); }

}  // namespace

void InstallContestKeyer() {
  // Works on a copy of the current hooks and stores it whole: starting from an empty set would
  // wipe out the ones set elsewhere.
  contest::ContestWindowHooks hooks = contest::ContestHooks();
  hooks.keyPressed = [](contest::Form4& f, QKeyEvent* e) { return KeyerOf(f).keyPressed(e); };
  hooks.opened = [](contest::Form4& f) { KeyerOf(f).opened(); };
  hooks.closing = [](contest::Form4& f) { KeyerOf(f).closing(); };
  hooks.saving = [](contest::Form4& f) { KeyerOf(f).savePortSettings(); };
  hooks.modeChanged = [](contest::Form4& f, const QString&) { KeyerOf(f).panelChanged(); };
  hooks.stopTransmitting = [](contest::Form4& f) {
    // At once, not after the character being sent as with Esc.
    if (CwSender* sender = SenderIfMade()) sender->stopNow();
    KeyerOf(f).StopTransmitting();
  };
  contest::SetContestWindowHooks(std::move(hooks));
}

}  // namespace keyer
