// Start-up (load step and deferred start) and the two ways out of the program.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QMenuBar>
#include <QTimer>
#include <QTreeWidget>
#include <QHeaderView>

#include "main_window/config_io.h"
#include "main_window/main_window.h"
#include "main_window/satellite_entry.h"
#include "main_window/log_columns.h"
#include "store/log_pages.h"
#include "main_window/reference_files.h"
#include "main_window/startup_lists.h"
#include "main_window/state.h"
#include "main_window/state_files.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "store/bands.h"
#include "store/database.h"
#include "store/numeric_text.h"
#include "store/schema.h"

namespace main_window {
namespace {

std::function<void()>& endHook() {
  static std::function<void()> h;
  return h;
}

// Selects the item with exactly this text; a text that is not in the list leaves the selection.
void selectText(QComboBox* combo, const QString& text) {
  const int i = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (i >= 0) combo->setCurrentIndex(i);
}

void fillCombo(QComboBox* combo, const QStringList& items, const QString& text) {
  combo->clear();
  combo->addItems(items);
  selectText(combo, text);
}

const QString kExitQuestion = QStringLiteral("Sale de Rev Ureve Dorudiz?");
constexpr int kStartRetryMs = 100;

}  // namespace

void SetEndProgramHook(std::function<void()> hook) { endHook() = std::move(hook); }

void EndProgram() {
  MainState().Ending = true;
  if (endHook()) {
    endHook()();
    return;
  }
  // Leaves every event loop, modal dialogs included; main() then returns.
  QCoreApplication::exit(0);
}

void Form1::Form_Load() {
  State& s = MainState();
  layout_ = platform::CaptureLayout(this);
  platform::FitFormToScreen(this, height(), width(), x(), y(), true);
  StartupTrace trace;
  trace.begin();
  trace.point(1);

  s.StartingUp = true;
  s.ProgramVersion = kProgramVersion;
  s.FirstRunPending = false;
  SetFileMenuEnabled(QStringLiteral("0"));

  setWindowTitle(QStringLiteral("Tolvaran Dorudiz V") + s.ProgramVersion);

  fillCombo(Combo1, MainModes(), QStringLiteral("SSB"));
  Label7->setText(QStringLiteral("80m"));
  fillCombo(mhz, MainMhzItems(), QStringLiteral("3"));
  trace.point(2);
  fillCombo(Combo2, MainBands(), QStringLiteral("80m"));

  ListView2->clear();
  ListView2->setColumnCount(store::kLogColumns);
  ListView2->setHeaderLabels(LogColumnHeaders());
  for (int c = 0; c < store::kLogColumns; ++c) {
    const int px = LogColumnWidthsTwips()[size_t(c)] / 15;
    ListView2->setColumnWidth(c, px);
    // The two zero-width columns hold the row marker and the id.
    ListView2->setColumnHidden(c, px == 0);
  }

  Label11->setText(QStringLiteral("LU"));

  // Frequency, band and manual-time flag of the last QSO.
  if (auto mem = ReadLines(QStringLiteral("mem.ini"))) {
    const QString l1 = mem->value(0), l2 = mem->value(1), l3 = mem->value(2);
    const FrequencyLine f = SplitFrequencyLine(l1);
    if (f.mhz) selectText(mhz, *f.mhz);
    Text1->setText(f.khz);
    Label7->setText(l2);
    if (LeadingNumber(l3) == 0) {
      Check1->setChecked(false);
    } else {
      Check1->setChecked(true);
      const QDateTime now = platform::NowLocal();
      Fecha->setText(now.toString(QStringLiteral("dd/MM/yyyy")));
      Hora->setText(now.toString(QStringLiteral("hh:mm")));
    }
  } else {
    Text1->setText(QStringLiteral("650"));
  }

  LoadSatelliteList();
  const QString sat = LoadSatelliteMemory();
  if (!sat.isEmpty()) selectText(Combo3, sat);

  sPorcentaje->resize(0, sPorcentaje->height());
  trace.point(3);

  if (auto v = ReadFirstLine(QStringLiteral("memModo.cfg"))) selectText(Combo1, *v);
  if (auto v = ReadFirstLine(QStringLiteral("memMhz.cfg"))) selectText(mhz, *v);
  if (auto v = ReadFirstLine(QStringLiteral("memKhz.cfg"))) Text1->setText(v->left(Text1->maxLength()));
  if (auto v = ReadFirstLine(QStringLiteral("memqSat.cfg")); v && qRound(LeadingNumber(*v)) != 0) {
    // Files of the previous release kept the satellite's uplink here instead of the operator's
    // own entry: such an entry, or a MHz the list does not hold, is not known, and leaving
    // satellite mode then leaves the boxes empty.
    const auto memMhz = ReadFirstLine(QStringLiteral("memMhz.cfg"));
    const SatelliteUplink up = UplinkOfSatellite(Combo3->currentText(), Subida->text());
    const bool uplinkKept = up.problem.isEmpty() && mhz->currentText() == up.mhz && Text1->text() == up.khz;
    const bool mhzLost = memMhz && mhz->currentText() != *memMhz;
    if (uplinkKept || mhzLost || mhz->currentIndex() < 0) {
      mhz->setCurrentIndex(-1);
      Text1->clear();
      Label7->clear();
    }
    Check2->setChecked(true);
  }

  if (auto lines = ReadLines(QStringLiteral("master.txt"))) {
    MasterList m = ParseMasterList(*lines);
    s.MasterCalls = std::move(m.calls);
    s.MasterCallCount = int(s.MasterCalls.size());
    if (m.date.isValid()) s.MasterFileDate = m.date;
  }
  trace.point(4);

  LoadPrefixTable();

  s.StartingUp = false;
  // While starting, 1267 MHz names no band; now that the MHz list holds its final value (a 23 cm
  // satellite's uplink after a restart in satellite mode), the band label follows it.
  if (const QString band = store::BandOfWholeMHz(store::Val(mhz->currentText())); !band.isEmpty())
    Label7->setText(band);
  try {
    store::EnsureSchemaUpToDate();
  } catch (const store::DbError& e) {
    // Without its database the program can store nothing: one clear message, then it ends,
    // rather than a message at every later step. The file is left as it is. Nothing of the start
    // runs while the message is up: its timers stop, and the program is already ending.
    for (QTimer* timer : findChildren<QTimer*>()) timer->stop();
    s.Ending = true;
    platform::MsgBox(QStringLiteral("No se pudo abrir la base de datos ") + store::DatabasePath() +
                         QStringLiteral("\r\n\r\n") + e.message() +
                         QStringLiteral("\r\n\r\nEl programa se cerrará sin modificar el archivo."),
                     platform::vbCritical);
    store::CloseDb();
    EndProgram();
  }
}

void Form1::Timer2_Timer() {
  Timer2->stop();
  State& s = MainState();
  if (s.Ending) return;
  // A box of the load step still up: the start goes on once it is answered, not under it.
  if (platform::ModalBoxOpen()) {
    Timer2->start(kStartRetryMs);
    return;
  }
  if (!QFile::exists(platform::ProgramFile(QStringLiteral("config.ini")))) {
    s.FirstRunPending = true;
    RunFirstRunSettings();
    if (s.Ending) return;
    // The folder may already hold a log (someone moving theirs): the log book in use is shown.
    LoadLogPage(s.CurrentLogName, 1);
    SetFileMenuEnabled(QStringLiteral("1"));
    return;
  }
  LoadConfig();
  SetFileMenuEnabled(QStringLiteral("0"));
  LoadLogPage(s.CurrentLogName, 1);
  SetFileMenuEnabled(QStringLiteral("1"));
}

void Form1::Timer7_Timer() {
  Timer7->stop();
  Command9_Click();
}

void Form1::closeEvent(QCloseEvent* event) {
  State& s = MainState();
  if (s.Ending) {
    event->accept();
    return;
  }
  event->ignore();
  const int answer = platform::MsgBox(
      kExitQuestion, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
  if (answer != platform::vbYes) return;
  // Until the settings were read (or first saved) the dialog holds only empty design values.
  // Settings that cannot be written never keep the program open: the operator is told why, once,
  // and leaves without them or stays to put them right.
  QString why;
  if (s.SettingsLoaded && !s.FirstRunPending && !SaveConfig(&why) &&
      platform::MsgBox(why + QStringLiteral("\r\n\r\nSale sin guardar la configuración?"),
                       platform::vbYesNo | platform::vbExclamation) != platform::vbYes)
    return;
  // No turn of the event loop here: a second close or "Salir" waiting in it would ask again.
  SaveEntryMemoryFiles();
  event->accept();
  EndProgram();
}

void Form1::salir_Click() {
  const int answer = platform::MsgBox(
      kExitQuestion, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
  if (answer != platform::vbYes) return;
  SaveEntryMemoryFiles();
  EndProgram();
}

// The memory files keep the operator's own entry, never the satellite's uplink that the locked
// boxes show in satellite mode: a restart then gives it back when satellite mode is left.
void SaveFrequencyMemory() {
  Form1& f = MainForm();
  const OwnEntry own = f.ownEntry();
  FrequencyMemory m;
  m.mhz = own.mhz;
  m.khz = own.khz;
  m.band = own.band;
  m.manualTime = f.Check1->isChecked() ? 1 : 0;
  QString error;
  if (!WriteFrequencyMemory(m, &error))
    platform::MsgBox(QStringLiteral("No se pudo guardar ") + error, platform::vbExclamation);
}

void SaveEntryMemoryFiles() {
  Form1& f = MainForm();
  const OwnEntry own = f.ownEntry();
  EntryMemory m;
  m.mode = own.mode;
  m.mhz = own.mhz;
  m.khz = own.khz;
  m.satellite = f.Check2->isChecked() ? 1 : 0;
  QString error;
  if (!WriteEntryMemory(m, &error))
    platform::MsgBox(QStringLiteral("No se pudo guardar ") + error,
                     platform::vbExclamation);
}

void SaveSatelliteMemory(const QString& name) {
  QString error;
  if (!WriteSatelliteMemory(name, &error))
    platform::MsgBox(QStringLiteral("No se pudo guardar ") + error, platform::vbExclamation);
}

QString LoadSatelliteMemory() { return ReadFirstLine(QStringLiteral("memsat.ini")).value_or(QString()); }

}  // namespace main_window
