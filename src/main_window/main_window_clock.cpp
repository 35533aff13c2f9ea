// The entry's UTC clock and manual date and time ("QTR manual").
#include "main_window/entry_clock.h"
#include "main_window/main_window.h"
#include "main_window/state.h"
#include "platform/clock.h"

namespace main_window {

QString UtcOffsetText();

// The offset is read again on each call, so an edited offset counts from the next tick.
DateTimeTexts UtcClockNow() { return ClockTexts(platform::NowLocal(), UtcOffsetHours(UtcOffsetText())); }

void Form1::fillDateTime(int correctionHours) {
  const DateTimeTexts t = ClockTexts(platform::NowLocal(), correctionHours);
  Fecha->setText(t.date);
  Hora->setText(t.time);
}

void Form1::Timer1_Timer() {
  // Set even in manual mode; until this first tick, Check1_Click and Text1_Change leave the focus
  // alone.
  MainState().MainClockStarted = true;
  // Manual mode returns before the texts are written, so a typed date and time survive the ticks.
  if (Check1->isChecked()) {
    Fecha->setEnabled(true);
    Hora->setEnabled(true);
    return;
  }
  Fecha->setEnabled(false);
  Hora->setEnabled(false);
  const DateTimeTexts t = UtcClockNow();
  Fecha->setText(t.date);
  Hora->setText(t.time);
}

void Form1::Check1_Click() {
  if (Check1->isChecked()) {
    Timer3->start();
    Label11->show();
    // The label keeps its text while hidden, so manual mode resumes in the zone last chosen.
    fillDateTime(Label11->text() == QLatin1String("LU") ? 0 : UtcOffsetHours(UtcOffsetText()));
  } else {
    Label11->hide();
    Timer3->stop();
  }
  if (MainState().MainClockStarted) {
    focusCallsign();
    SaveFrequencyMemory();
  }
}

void Form1::Label11_Click() {
  if (Label11->isHidden()) return;
  // Swapped before the refill, which reads the new text: "UTC" becomes "LU", so the correction is
  // 0. Typed values are overwritten.
  Label11->setText(Label11->text() == QLatin1String("UTC") ? QStringLiteral("LU") : QStringLiteral("UTC"));
  fillDateTime(Label11->text() == QLatin1String("LU") ? 0 : UtcOffsetHours(UtcOffsetText()));
}

void Form1::Timer3_Timer() {}

}  // namespace main_window
