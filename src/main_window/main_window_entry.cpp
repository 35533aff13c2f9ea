// QSO entry of the main window: the fields' filters, focus colours and checks on leaving, and
// storing the QSO ("Ingresar QSO").
#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "dialogs/entry_filters.h"
#include "dialogs/settings_dialog.h"
#include "main_window/entry_clock.h"
#include "main_window/entry_rules.h"
#include "main_window/main_window.h"
#include "store/log_pages.h"
#include "main_window/qso_entry.h"
#include "main_window/state.h"
#include "main_window/voice_caller.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/leave_checks.h"
#include "platform/program_folder.h"
#include "platform/shell.h"
#include "store/bands.h"
#include "store/database.h"
#include "store/date_time_rules.h"
#include "store/dxcc_table.h"
#include "store/main_log_ops.h"

namespace main_window {
namespace {

const QColor kFocusColour(192, 192, 255);
const QColor kBoxColour(Qt::white);

void setBoxColour(QLineEdit* box, const QColor& c) {
  QPalette p = box->palette();
  p.setColor(QPalette::Base, c);
  box->setPalette(p);
}

}  // namespace

QString UtcOffsetText() { return platform::SingleForm<dialogs::Form2>().Text3->text(); }

// ---- Wiring -------------------------------------------------------------------------------

void Form1::setupEntryHandlers() {
  dialogs::InstallEntryFilter(Corresponsal, dialogs::FilterKind::Callsign);
  dialogs::InstallEntryFilter(Fecha, dialogs::FilterKind::Date);
  dialogs::InstallEntryFilter(Hora, dialogs::FilterKind::Time);
  dialogs::InstallEntryFilter(Text1, dialogs::FilterKind::Khz);
  dialogs::InstallGridRule(Text2, dialogs::kOtherGridLengths);
  for (QLineEdit* ref : {SOTA, POTA_IN}) dialogs::InstallEntryFilter(ref, dialogs::FilterKind::Reference);
  // The own references are kept in config.ini: only what it can store gets in.
  for (QLineEdit* ref : {MYSOTA, MY_POTA}) dialogs::InstallEntryFilter(ref, dialogs::FilterKind::OwnReference);

  connect(Corresponsal, &QLineEdit::textChanged, this, &Form1::Corresponsal_Change);
  connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
  connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
  connect(Combo1, &QComboBox::currentIndexChanged, this, &Form1::Combo1_Click);
  connect(Combo2, &QComboBox::currentIndexChanged, this, &Form1::Combo2_Click);
  connect(mhz, &QComboBox::currentIndexChanged, this, &Form1::mhz_Click);
  connect(Check3, &QCheckBox::clicked, this, &Form1::Check3_Click);
  connect(Check4, &QCheckBox::toggled, this, &Form1::Check4_Click);
  connect(Check1, &QCheckBox::toggled, this, &Form1::Check1_Click);
  connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
  connect(Timer3, &QTimer::timeout, this, &Form1::Timer3_Timer);
  connect(Check2, &QCheckBox::toggled, this, &Form1::Check2_Click);
  // Refilling the list selects its first item on the way; that is no choice of a satellite.
  connect(Combo3->model(), &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { fillingSatellites_ = true; });
  connect(Combo3->model(), &QAbstractItemModel::rowsInserted, this, [this] { fillingSatellites_ = false; });
  connect(Combo3, &QComboBox::currentIndexChanged, this, [this] {
    if (!fillingSatellites_) Combo3_Click();
  });
  connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
  connect(Command15, &QPushButton::clicked, this, &Form1::Command15_Click);
  connect(Timer9, &QTimer::timeout, this, &Form1::Timer9_Timer);
  connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
  connect(Command13, &QPushButton::clicked, this, &Form1::Command13_Click);
  connect(Command14, &QPushButton::clicked, this, &Form1::Command14_Click);

  setupVoiceCaller();

  // Every key goes to the window first (key preview): our filter is put in front of the others,
  // also of the boxes' character filters, which drop some Ctrl keys.
  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

bool Form1::entryKeyPreview(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      return entryFocusEvent(watched, static_cast<QFocusEvent*>(event));
    case QEvent::KeyPress: {
      // A key is delivered to the focused control and may travel up to its parents: act once.
      auto* w = qobject_cast<QWidget*>(watched);
      auto* key = static_cast<QKeyEvent*>(event);
      if (w && w->window() == this && keyPress_.firstSight(w, key)) Form_KeyDown(key);
      return false;  // the control still receives the key
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyRelease:
      keyPress_.forget();
      return false;
    case QEvent::MouseButtonPress:
      if (watched == Label11 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Label11_Click();
      return false;
    case QEvent::MouseButtonDblClick:
      for (int i = 0; i < int(Label19.size()); ++i) {
        if (watched == Label19[size_t(i)]) Label19_DblClick(i);
      }
      return false;
    default:
      return false;
  }
}

// The eight entry boxes in the order of their field numbers.
std::array<QLineEdit*, 8> Form1::entryBoxes() const {
  return {Corresponsal, Fecha, Hora, RSE, RSR, Text1, Text2, Obs};
}

bool Form1::entryFocusEvent(QObject* watched, QFocusEvent* event) {
  const auto boxes = entryBoxes();
  auto* box = qobject_cast<QLineEdit*>(watched);
  const auto it = std::find(boxes.begin(), boxes.end(), box);
  if (!box || it == boxes.end()) return false;
  const int field = int(it - boxes.begin()) + 1;

  // Switching to another window (a message box, another program) and back, or opening a list,
  // is neither leaving nor entering the box; the first activation of the window enters it.
  const Qt::FocusReason reason = event->reason();
  if ((reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) &&
      (event->type() == QEvent::FocusOut || enteredBox_ == box))
    return false;

  if (event->type() == QEvent::FocusIn) {
    // The box takes the focus first (it may select its text), then the field's own selection.
    static_cast<QObject*>(box)->event(event);
    // A box left while another window had the keyboard (a message box that then put the focus
    // elsewhere) saw no leaving of its own: it loses the focus colour now.
    if (enteredBox_ && enteredBox_ != box) setBoxColour(enteredBox_, kBoxColour);
    enteredBox_ = box;
    MainState().FocusedEntryField = field;
    setBoxColour(box, kFocusColour);
    switch (field) {
      case kFieldDate: box->setSelection(0, 2); break;
      case kFieldTime: box->setSelection(3, 2); break;
      case kFieldRse: case kFieldRsr: case kFieldKhz: box->selectAll(); break;
      default: box->deselect(); break;
    }
    return true;
  }

  setBoxColour(box, kBoxColour);
  const bool entered = enteredBox_ == box;
  enteredBox_ = nullptr;
  if (!entered || refocusing_) return false;
  // The check runs once the focus has settled, so that putting the focus back is not undone by
  // the move that is still going on; and on the text the box was left with, which keys typed
  // ahead may already have changed.
  // Keys typed on come after it. Storing makes every check again: one still to run after it is
  // not made twice.
  QPointer<QLineEdit> left(box);
  platform::CheckAfterLeaving(this, [this, left, field, text = box->text(), checks = storingChecks_] {
    if (!left || left->hasFocus() || !isVisible() || left->text() != text || checks != storingChecks_) return false;
    leaveField(field);
    // A refused box has the window's focus back (the window may not have the keyboard yet).
    return focusWidget() == left;
  });
  return false;
}

void Form1::leaveField(int field) {
  switch (field) {
    case kFieldCall: Corresponsal_LostFocus(); break;
    case kFieldDate: Fecha_LostFocus(); break;
    case kFieldTime: Hora_LostFocus(); break;
    case kFieldRse: RSE_LostFocus(); break;
    case kFieldRsr: RSR_LostFocus(); break;
    case kFieldKhz: Text1_LostFocus(); break;
    default: break;  // the grid has its own rule; the remarks only change colour
  }
}

void Form1::refocus(QWidget* w) {
  if (!w || !w->isEnabled() || !w->isVisible()) return;
  refocusing_ = true;
  w->setFocus(Qt::OtherFocusReason);
  refocusing_ = false;
}

// ---- Fields ---------------------------------------------------------------------------------

void Form1::Corresponsal_Change() {
  const QString call = Corresponsal->text();
  const bool any = !call.isEmpty();
  Command7->setEnabled(any);
  Command13->setEnabled(any);
  Command14->setEnabled(any);
  if (!any) {
    Label18->clear();
  } else if (call.size() > 2) {
    const QString country = store::CountryFromCall(call);
    Label18->setText(country.isEmpty() ? QStringLiteral("Argentina") : country);
  }
}

void Form1::Corresponsal_LostFocus() {
  const QString call = Corresponsal->text();
  if (call.isEmpty()) return;
  if (const QString w = CallsignWarning(call); !w.isEmpty()) {
    platform::MsgBox(w, platform::vbExclamation);
    refocus(Corresponsal);
    return;
  }
  if (call.contains(u'/') || !Text2->text().isEmpty()) return;
  try {
    Text2->setText(store::FindStationGrid(MainState().CurrentLogName, call));
  } catch (const store::DbError&) {
    // The grid is only a help while typing; the store reports database trouble itself.
  }
}

void Form1::Fecha_LostFocus() {
  if (Fecha->text().isEmpty()) {
    platform::MsgBox(BadDateMessage(QString()), platform::vbExclamation);
    refocus(Fecha);
    return;
  }
  const QString date = CompleteTypedDate(Fecha->text());
  Fecha->setText(date);
  if (store::IsDateInvalid(date)) {
    platform::MsgBox(BadDateMessage(date), platform::vbExclamation);
    refocus(Fecha);
  }
}

void Form1::Hora_LostFocus() {
  const QString time = CompleteTypedTime(Hora->text());
  Hora->setText(time);
  if (store::IsTimeInvalid(time)) {
    platform::MsgBox(BadTimeMessage(time), platform::vbExclamation);
    refocus(Hora);
  }
}

void Form1::leaveReport(QLineEdit* box) {
  const QString mode = Combo1->currentText();
  if (!IsReportInvalid(box->text(), mode)) return;
  platform::MsgBox(BadReportMessage(box->text()), platform::vbExclamation);
  // Back to a report the mode accepts ("599" in CW), not one the same check refuses.
  box->setText(DefaultReportForMode(mode));
  refocus(box);
  box->selectAll();
}

void Form1::RSE_LostFocus() { leaveReport(RSE); }
void Form1::RSR_LostFocus() { leaveReport(RSR); }

void Form1::Text1_Change() {
  if (Text1->text().size() >= 3 && MainState().MainClockStarted && Obs->isEnabled() && Obs->isVisible())
    Obs->setFocus(Qt::OtherFocusReason);
}

void Form1::Text1_LostFocus() {
  const QString khz = PadKhz(Text1->text());
  Text1->setText(khz);
  store::SetMainWindowBand({mhz, Text1, Label7}, mhz->currentText(), khz, MainState().StartingUp);
}

void Form1::Label19_DblClick(int /*index*/) {
  const QString path = platform::ProgramFile(QStringLiteral("summitslist_Arg.csv"));
  if (!QFileInfo::exists(path)) {
    platform::MsgBox(QStringLiteral("No se encuentra la lista de referencias summitslist_Arg.csv en la carpeta ") +
                         platform::ProgramFolder(),
                     platform::vbExclamation);
    return;
  }
  platform::ShellOpen(path);
}

// ---- Small handlers of the entry frame ----------------------------------------------------------

void Form1::focusCallsign() {
  if (Corresponsal->isVisible() && Corresponsal->isEnabled()) Corresponsal->setFocus(Qt::OtherFocusReason);
}

void Form1::Combo1_Click() {
  const QString report = DefaultReportForMode(Combo1->currentText());
  RSE->setText(report);
  RSR->setText(report);
  focusCallsign();
}

void Form1::Combo2_Click() { focusCallsign(); }

void Form1::mhz_Click() {
  if (!Text1->text().isEmpty())
    store::SetMainWindowBand({mhz, Text1, Label7}, mhz->currentText(), Text1->text(), MainState().StartingUp);
  focusCallsign();
}

void Form1::Check3_Click() { focusCallsign(); }

void Form1::Check4_Click() { activador->setVisible(Check4->isChecked()); }

// ---- Storing -----------------------------------------------------------------------------------

EntryValues Form1::readEntry() const {
  EntryValues v;
  v.call = Corresponsal->text();
  v.band = Label7->text();
  v.mode = Combo1->currentText();
  v.rse = RSE->text();
  v.rsr = RSR->text();
  v.date = Fecha->text();
  v.time = Hora->text();
  v.myCall = Label2->text();
  v.operador = Label3->text();
  v.obs = Obs->text();
  v.mhz = mhz->currentText();
  v.khz = Text1->text();
  v.myGrid = Label8->text();
  v.grid = Text2->text();
  v.satelliteMode = Check2->isChecked();
  v.satellite = Combo3->currentText();
  v.modoLabel = Modo->text();
  v.subidaLabel = Subida->text();
  v.sota = SOTA->text();
  v.potaIn = POTA_IN->text();
  v.myPota = MY_POTA->text();
  v.mySota = MYSOTA->text();
  v.activation = Check4->isChecked();
  v.localTime = !Label11->isHidden() && Label11->text() == QLatin1String("LU");
  v.offsetText = UtcOffsetText();
  return v;
}

void Form1::showEntryProblem(const EntryProblem& p) {
  platform::MsgBox(p.message, p.critical ? platform::vbCritical : platform::vbExclamation);
  QWidget* target = nullptr;
  switch (p.focus) {
    case EntryFocus::Call: target = Corresponsal; break;
    case EntryFocus::Date: target = Fecha; break;
    case EntryFocus::Time: target = Hora; break;
    case EntryFocus::Rse: target = RSE; break;
    case EntryFocus::Rsr: target = RSR; break;
    case EntryFocus::Satellite: target = Combo3; break;
    case EntryFocus::None: break;
  }
  refocus(target);
}

bool Form1::checkBoxesBeforeStoring() {
  // Keys typed ahead may store the QSO before the checks of the boxes left have run (they wait
  // for the focus to settle): what a box refuses when left is refused here too.
  ++storingChecks_;
  if (const QString w = CallsignWarning(Corresponsal->text()); !w.isEmpty()) {
    platform::MsgBox(w, platform::vbExclamation);
    refocus(Corresponsal);
    return false;
  }
  // The date and time as leaving their boxes writes them; the store's own checks then refuse
  // what is still no date or time.
  if (const QString date = CompleteTypedDate(Fecha->text()); !Fecha->text().isEmpty() && date != Fecha->text())
    Fecha->setText(date);
  if (const QString time = CompleteTypedTime(Hora->text()); time != Hora->text()) Hora->setText(time);
  if (auto* grid = Text2->findChild<dialogs::GridRule*>(); grid && !grid->checkLength()) return false;
  return true;
}

void Form1::Command2_Click() {
  if (!checkBoxesBeforeStoring()) return;
  const auto built = BuildQsoToStore(readEntry());
  if (const auto* problem = std::get_if<EntryProblem>(&built)) {
    showEntryProblem(*problem);
    return;
  }
  const store::QsoRecord& qso = std::get<store::QsoRecord>(built);
  State& s = MainState();
  int64_t id = 0;
  try {
    id = store::AddQsoToMainLog(s.CurrentLogName, qso);
  } catch (const store::DbError& e) {
    // Nothing was stored: every field keeps what was typed, so the QSO can be stored again.
    platform::MsgBox(QStringLiteral("No se pudo guardar el QSO con ") + qso.station +
                         QStringLiteral(" en la base de datos:\r\n\r\n") + e.message(),
                     platform::vbCritical);
    return;
  }
  store::ReportQsoCountChange(s.CurrentLogName, 1);
  s.LastStoredId = id;
  ShowLastStoredId();
  SOTA->clear();
  POTA_IN->clear();

  Corresponsal->clear();
  if (!Check3->isChecked()) Obs->clear();
  Text2->clear();
  // The remembered frequency is a convenience: a failure to write it (it warns) stores nothing less.
  SaveFrequencyMemory();

  ListView2->clear();
  LoadLogPage(s.CurrentLogName, 1);
  focusCallsign();
}

}  // namespace main_window
