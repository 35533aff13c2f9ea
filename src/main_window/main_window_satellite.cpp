// Satellite mode of the main window: the satellite frame, the chosen satellite's uplink as the
// QSO's frequency and its mode as the QSO's mode.
#include "dialogs/satellite_list_editor.h"
#include "dialogs/satellite_list_file.h"
#include "main_window/main_window.h"
#include "main_window/satellite_entry.h"
#include "main_window/state.h"
#include "platform/program_folder.h"
#include "platform/shell.h"
#include "store/bands.h"
#include "store/numeric_text.h"

namespace main_window {
namespace {

bool selectItem(QComboBox* combo, const QString& text) {
  const int i = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (i < 0) return false;
  combo->setCurrentIndex(i);
  return true;
}

}  // namespace

// Selects the uplink's MHz in the MHz list. A whole MHz that names a band but is no item (the
// 23 cm uplink, 1267) is added to the list, so the QSO gets its real frequency and band.
bool Form1::selectUplinkMhz(const QString& mhzText) {
  if (selectItem(mhz, mhzText)) return true;
  bool whole = false;
  const int value = mhzText.toInt(&whole);
  if (!whole || store::BandOfWholeMHz(value).isEmpty()) return false;
  int pos = 0;
  while (pos < mhz->count() && store::Val(mhz->itemText(pos)) < value) ++pos;
  mhz->insertItem(pos, mhzText);
  mhz->setCurrentIndex(pos);
  return true;
}

// The locked MHz list, kHz box and band show the uplink of the satellite in the frame. An uplink
// that cannot be stored leaves them empty rather than showing another band; storing says why.
void Form1::showSatelliteUplink() {
  const SatelliteUplink up = UplinkOfSatellite(Combo3->currentText(), Subida->text());
  if (up.problem.isEmpty()) {
    // The kHz before the MHz: the band check of the MHz list must not judge the old kHz.
    const QString oldKhz = Text1->text();
    Text1->setText(up.khz);
    if (selectUplinkMhz(up.mhz)) {
      Label7->setText(up.band);
      return;
    }
    Text1->setText(oldKhz);
  }
  mhz->setCurrentIndex(-1);
  Text1->clear();
  Label7->clear();
}

void Form1::Check2_Click() {
  if (Check2->isChecked()) {
    Combo1->setEnabled(false);
    mhz->setEnabled(false);
    Text1->setEnabled(false);
    SavedModeText = Combo1->currentText();
    SavedBandText = mhz->currentText();
    SavedKhzText = Text1->text();
    SavedBandLabel = Label7->text();
    Frame2->show();
    Command15->show();
    showSatelliteUplink();
    // The locked mode list and its reports show the satellite's mode, which the QSO is stored
    // with; the operator's own mode is kept for leaving satellite mode (also across restarts).
    if (Combo3->currentIndex() >= 0) selectItem(Combo1, SatelliteModeFromLabel(Modo->text()));
    focusCallsign();
  } else {
    // The kHz before the MHz: the band check of the MHz list must not judge the satellite's kHz.
    // An entry that is not known leaves the boxes empty: no QSO goes out on the satellite's
    // frequency, or on one the operator never chose.
    selectItem(Combo1, SavedModeText);
    Text1->setText(SavedKhzText);
    if (!selectItem(mhz, SavedBandText)) mhz->setCurrentIndex(-1);
    Label7->setText(mhz->currentIndex() < 0 ? QString() : SavedBandLabel);
    Combo1->setEnabled(true);
    mhz->setEnabled(true);
    Text1->setEnabled(true);
    Frame2->hide();
    Command15->hide();
    Image2->hide();
    Timer9->stop();
    focusCallsign();
  }
}

OwnEntry Form1::ownEntry() const {
  if (Check2->isChecked()) return {SavedModeText, SavedBandText, SavedKhzText, SavedBandLabel};
  return {Combo1->currentText(), mhz->currentText(), Text1->text(), Label7->text()};
}

void Form1::Combo3_Click() {
  const QString name = Combo3->currentText();
  if (Combo3->currentIndex() < 0) return;
  QString satelliteMode;
  if (const auto entries = dialogs::ReadSatelliteFile(platform::ProgramFile(dialogs::kSatelliteFileName))) {
    for (const dialogs::SatelliteEntry& e : *entries) {
      if (e.name != name) continue;
      const SatelliteLabels l = LabelsForSatellite(e.uplinkBand, e.downlinkBand, e.mode, e.subTone, e.uplinkFreq);
      Subida->setText(l.subida);
      Bajada->setText(l.bajada);
      Modo->setText(l.modo);
      Subtono->setText(l.subtono);
      SaveSatelliteMemory(name);
      satelliteMode = e.mode;
      break;
    }
  }
  if (!MainState().MainClockStarted) return;
  showSatelliteUplink();
  selectItem(Combo1, satelliteMode.isEmpty() ? SatelliteModeFromLabel(Modo->text()) : satelliteMode);
  focusCallsign();
}

// Refreshes the list, then shows the satellite list editor.
void Form1::Command1_Click() { dialogs::ShowSatelliteEditor(); }

void Form1::Command15_Click() { platform::ShellOpen(QStringLiteral("http://www.amsat.org.ar/pass.htm")); }

void Form1::Timer9_Timer() {
  if (Image2->x() <= -67) Image2->move(272, Image2->y());
  Image2->move(Image2->x() - 2, Image2->y());
}

}  // namespace main_window
