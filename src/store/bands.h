#pragma once
// Bands from frequencies: the band of a frequency in MHz, a typical frequency of a band, and the
// band label of the QSO forms from their MHz list and kHz box, with the out-of-band warnings.
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

namespace store {

// The band whose range (MHz, both ends included) holds the numeric value of the text; empty
// when none does. "7.100" -> "40m".
QString GetBandFromMHz(const QString& mhzText);

// A typical frequency text for the band, chosen by its leading number ("40m" -> "7.100");
// empty for a band without one.
QString GetDefaultFrequencyForBand(const QString& band);

// The band label of a whole-MHz value of the forms' MHz lists and of the bands above them (1267 and
// 2400 among them); empty for a value that names no band, fractions included. Without
// includeMicrowave nothing above 900 MHz names a band.
QString BandOfWholeMHz(double mhz, bool includeMicrowave = true);

// What a QSO form does with its MHz and kHz texts.
struct FormBandDecision {
  QString band;            // the caption for the form's band label
  bool outOfBand = false;  // warn and move the focus to the kHz box
};
// startingUp: the main window's load step is running (nothing above 900 MHz, no warning).
FormBandDecision DecideFormBand(const QString& mhzText, const QString& khzText, bool startingUp);

// The warning text: "<mhz>.<khz> KHz", two line breaks, "Fuera de banda!".
QString OutOfBandMessage(const QString& mhzText, const QString& khzText);

// The controls that a QSO form's band twin reads and writes. A null pointer is passed over.
struct BandControls {
  QComboBox* mhz = nullptr;     // MHz list (Form1.mhz, Form5.mhz)
  QLineEdit* khz = nullptr;     // kHz box (Form1.Text1, Form5.Text9)
  QLabel* bandLabel = nullptr;  // band label (Form1.Label7, Form5.Label11)
};

// Main window: sets the band label from the MHz and kHz texts; may warn "Fuera de banda!" and move
// the focus to the kHz box. While startingUp is set it never warns and nothing above 900 MHz names a band.
void SetMainWindowBand(const BandControls& form, const QString& mhzText, const QString& khzText,
                       bool startingUp);
// QSO editor: the same, always with the warning and 23 cm.
void SetEditFormBand(const BandControls& form, const QString& mhzText, const QString& khzText);

}  // namespace store
