/*
 * Turns frequency texts into band names and back by table lookup, and drives the band label of the
 * QSO forms. Free frequency texts go through a table that accepts fractions, while the forms go
 * through a second table that accepts whole MHz only. For the forms, one function decides the
 * label and the warning from the texts alone, and a shared helper then applies that decision to
 * the controls. The main window and the editor differ only in the startup flag they pass to it.
 */
#include "store/bands.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/dialogs.h"
#include "store/numeric_text.h"

namespace store {

QString GetBandFromMHz(const QString& mhzText) {
  struct Range { double from, to; const char* band; };
  static constexpr Range kRanges[] = {
      {1, 2, "160m"},  {3, 4, "80m"},   {5, 6, "60m"},   {7, 8, "40m"},    {10, 11, "30m"},
      {14, 15, "20m"}, {18, 19, "17m"}, {21, 22, "15m"}, {24, 25, "12m"},  {28, 30, "10m"},
      {50, 55, "6m"},  {144, 148, "2m"}, {220, 225, "1.25m"}, {430, 443.999, "70cm"},
      {902, 928, "33cm"}, {1240, 1300, "23cm"}, {2300, 2450, "13cm"}, {3300, 3500, "9cm"},
      {5650, 5925, "6cm"}, {10000, 10500, "3cm"},
  };
  // The first range that holds the number wins, and both ends count: 29.7 lies within 28 to 30 and
  // gives "10m", while 2.5 falls between two ranges and gives an empty string.
  const double mhz = Val(mhzText);
  for (const auto& r : kRanges)
    if (mhz >= r.from && mhz <= r.to) return QLatin1String(r.band);
  return {};
}

QString GetDefaultFrequencyForBand(const QString& band) {
  struct Default { double number; const char* frequency; };
  static constexpr Default kDefaults[] = {
      {160, "1.820"},  {80, "3.600"},  {60, "5.100"},  {40, "7.100"}, {30, "10.100"},
      {20, "14.100"},  {17, "18.100"}, {15, "21.100"}, {12, "24.900"}, {10, "28.500"},
      {6, "52.000"},   {2, "145.000"}, {70, "435.100"},
  };
  // The band is matched by number, not by name: "70cm" reads as 70 and gives "435.100", while
  // "1.25m" equals no row and gives an empty string.
  const double number = Val(band);
  for (const auto& d : kDefaults)
    if (number == d.number) return QLatin1String(d.frequency);
  return {};
}

QString BandOfWholeMHz(double mhz, bool includeMicrowave) {
  struct Row { int from, to; const char* band; };
  static constexpr Row kRows[] = {
      {1, 1, "160m"},   {3, 3, "80m"},    {5, 5, "60m"},    {7, 7, "40m"},
      {10, 10, "30m"},  {14, 14, "20m"},  {18, 18, "17m"},  {21, 21, "15m"},
      {24, 24, "12m"},  {28, 29, "10m"},  {50, 54, "6m"},   {144, 147, "2m"},
      {220, 224, "1.25m"}, {430, 443, "70cm"},
      // Above the MHz list: satellite uplinks (1267, QO-100's 2400) are added to it when chosen.
      {902, 927, "33cm"}, {1240, 1299, "23cm"}, {2300, 2449, "13cm"}, {3300, 3499, "9cm"},
      {5650, 5924, "6cm"}, {10000, 10499, "3cm"},
  };
  // The cast drops the fraction, so 7.1 becomes 7, differs from the input and names no band; 7
  // passes.
  if (mhz != static_cast<double>(static_cast<int>(mhz))) return {};
  for (const auto& r : kRows) {
    // Stopping at the first high row is enough because the rows ascend; a new row must keep that
    // order.
    if (!includeMicrowave && r.from > 900) break;
    if (mhz >= r.from && mhz <= r.to) return QLatin1String(r.band);
  }
  return {};
}

FormBandDecision DecideFormBand(const QString& mhzText, const QString& khzText, bool startingUp) {
  const double mhz = Val(mhzText);
  const double khz = Val(khzText);
  FormBandDecision d;
  d.band = BandOfWholeMHz(mhz, !startingUp);
  if (startingUp) return d;
  // Limits are in kHz above the whole MHz, and the limit itself is accepted: 3 MHz with 499 warns,
  // with 500 it does not; 10 MHz with 250 passes, with 251 it warns. The band name is kept in both
  // cases.
  d.outOfBand = (d.band == QLatin1String("80m") && khz < 500) ||
                (d.band == QLatin1String("30m") && khz > 250) ||
                (d.band == QLatin1String("12m") && khz < 890);
  return d;
}

QString OutOfBandMessage(const QString& mhzText, const QString& khzText) {
  return mhzText + u'.' + khzText + QStringLiteral(" KHz\r\n\r\nFuera de banda!");
}

namespace {
void applyFormBand(const BandControls& form, const QString& mhzText, const QString& khzText,
                   bool startingUp) {
  const FormBandDecision d = DecideFormBand(mhzText, khzText, startingUp);
  if (d.outOfBand) {
    // The box shows what the form's controls hold at this moment.
    const QString mhzShown = form.mhz ? form.mhz->currentText() : mhzText;
    const QString khzShown = form.khz ? form.khz->text() : khzText;
    platform::MsgBox(OutOfBandMessage(mhzShown, khzShown), platform::vbOKOnly | platform::vbExclamation);
    if (form.khz) form.khz->setFocus();
  }
  // Reached after a warning as well, so the label still names the band; a MHz value without a band
  // clears it.
  if (form.bandLabel) form.bandLabel->setText(d.band);
}
}  // namespace

void SetMainWindowBand(const BandControls& form, const QString& mhzText, const QString& khzText,
                       bool startingUp) {
  applyFormBand(form, mhzText, khzText, startingUp);
}

void SetEditFormBand(const BandControls& form, const QString& mhzText, const QString& khzText) {
  applyFormBand(form, mhzText, khzText, false);
}

}  // namespace store
