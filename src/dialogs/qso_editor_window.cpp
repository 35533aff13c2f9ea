/*
 * Shows one stored QSO in a modal dialog and saves or deletes it through the row functions. An
 * opener calls FillFromRow and then shows the window: filling raises the shared flag
 * EditFormFilling, and showing or activating the window lowers it, so control changes made in
 * between do not recompute the band. FillFromRow also keeps the row and the box texts as a
 * baseline, which Command1_Click compares with the boxes at save time. Leaving the date, time or
 * kHz box is caught by eventFilter, and fieldCheckPending_ holds back further checks and the save
 * while a report is due. After a save or an answered delete question the window closes and the
 * caller's refresh hook receives the id.
 */
#include "dialogs/qso_editor_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/entry_filters.h"
#include "dialogs/main_window_link.h"
#include "dialogs/qsl_request.h"
#include "dialogs/qso_editor.h"
#include "platform/enter_keys.h"
#include "platform/closed_lists.h"
#include "platform/dialogs.h"
#include "store/bands.h"
#include "store/callsign_rules.h"
#include "store/database.h"
#include "store/date_time_rules.h"
#include "platform/text_limit.h"

namespace dialogs {
namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Design limits of the boxes; they limit typing only, never a value that an opener puts in.
struct BoxLimit {
  // A pointer to member, not to a widget, so one constant table serves every instance and can be
  // built before any window exists.
  QLineEdit* Form5::*box;
  int max;
};
// Text1, Text2, Text3, Text9's neighbours mhz and Combo2, and Text12 have no entry here; for a
// line edit without one, FillFromRow falls back to a wide limit.
const BoxLimit kLimits[] = {
    {&Form5::Text4, 10}, {&Form5::Text5, 5},   {&Form5::Text6, 3},   {&Form5::Text7, 3},
    {&Form5::Text8, 50}, {&Form5::Text9, 3},   {&Form5::Text10, 6},  {&Form5::Text11, 6},
    {&Form5::SOTA, 15},  {&Form5::POTA, 15},   {&Form5::MYSOTA, 15}, {&Form5::IOTA, 15},
};

// The parent owns the box and deletes it; the object name repeats the member name so the box can
// be found by name.
QLineEdit* MakeBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  return e;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name = nullptr) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(QLatin1String(name));
  return l;
}

// The limit is widened before the text goes in, because a line edit cuts text longer than its
// limit. With a design limit of 3 and a stored report of 5 characters the limit becomes max(3, 5)
// = 5; a text of 2 characters leaves it at 3. The cursor goes to the start so that a long text
// shows its beginning.
void SetStoredText(QLineEdit* box, const QString& text, int designMax) {
  platform::SetTextLimit(box, std::max<int>(designMax, int(text.size())));
  box->setText(text);
  box->setCursorPosition(0);
}

// A stored value that the list lacks is appended, so the combo can still show it. An empty value
// that is not in the list gives index -1, which leaves nothing selected. Clearing and adding emit
// index changes, so a caller with a connected combo has to silence its handler, as FillFromRow
// does with EditFormFilling.
void FillCombo(QComboBox* combo, QStringList items, const QString& value) {
  if (!value.isEmpty() && !items.contains(value)) items << value;
  combo->clear();
  combo->addItems(items);
  combo->setCurrentIndex(int(items.indexOf(value)));
}
}  // namespace

// Builds the controls first, then attaches limits and filters, lays them out, connects the signals
// and ends with ResetToDesign. The controls must exist before the later steps, which use the
// member pointers directly.
Form5::Form5(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form5"));
  setModal(true);
  Text1 = MakeBox(this, "Text1");
  Text2 = MakeBox(this, "Text2");
  Text3 = MakeBox(this, "Text3");
  Text4 = MakeBox(this, "Text4");
  Text5 = MakeBox(this, "Text5");
  Text6 = MakeBox(this, "Text6");
  Text7 = MakeBox(this, "Text7");
  Text8 = MakeBox(this, "Text8");
  Text9 = MakeBox(this, "Text9");
  Text10 = MakeBox(this, "Text10");
  Text11 = MakeBox(this, "Text11");
  Text12 = MakeBox(this, "Text12");
  SOTA = MakeBox(this, "SOTA");
  POTA = MakeBox(this, "POTA");
  MYSOTA = MakeBox(this, "MYSOTA");
  IOTA = MakeBox(this, "IOTA");
  Combo2 = new QComboBox(this);
  Combo2->setObjectName(QStringLiteral("Combo2"));
  mhz = new QComboBox(this);
  mhz->setObjectName(QStringLiteral("mhz"));
  Label6 = MakeLabel(this, QStringLiteral("Banda"), "Label6");
  Label11 = MakeLabel(this, {}, "Label11");
  Label11->setFrameShape(QFrame::Panel);
  Label11->setFrameShadow(QFrame::Sunken);
  Label11->setAlignment(Qt::AlignCenter);
  Label5_1 = MakeLabel(this, QStringLiteral("Satélite"), "Label5_1");
  Label20 = MakeLabel(this, QStringLiteral("P2P"), "Label20");
  Label21 = MakeLabel(this, QStringLiteral("S2S"), "Label21");
  for (QLabel* badge : {Label20, Label21}) {
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral(
        "QLabel { background: #006400; color: white; font-weight: bold; padding: 2px 8px; border-radius: 3px; }"));
  }
  Check1 = new QCheckBox(this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Frame1 = new QGroupBox(QStringLiteral("Log de Argentina"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  subidoALda = MakeLabel(Frame1, {}, "subidoALda");
  ConfALda = MakeLabel(Frame1, {}, "ConfALda");
  Command1 = new QPushButton(QStringLiteral("Guardar"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command2 = new QPushButton(QStringLiteral("Eliminar"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  // Makes a lookup or card button with its text beside a standard icon of the current style; this
  // window owns it.
  auto tool = [this](const char* name, const QString& text, const QString& tip, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setIcon(style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
  };
  Command4 = tool("Command4", QStringLiteral("QSL"), QStringLiteral("Pedir tarjeta QSL"),
                  QStyle::SP_FileDialogDetailedView);
  Command13 = tool("Command13", QStringLiteral("HamQTH"), QStringLiteral("Buscar Corresponsal en HamQTH"),
                   QStyle::SP_FileDialogContentsView);
  Command3 = tool("Command3", QStringLiteral("LdA"), QStringLiteral("Buscar Corresponsal en LdA"),
                  QStyle::SP_FileDialogContentsView);
  for (QPushButton* b : {Command1, Command2}) {
    b->setAutoDefault(false);  // Enter in a box has no meaning of its own in the editor
    b->setDefault(false);
  }
  platform::EnterPressesFocusedButtons(this);
  platform::ChooseOnlyInOpenLists(this);
  for (const auto& l : kLimits) platform::SetTextLimit((this->*l.box), l.max);
  for (QLineEdit* call : {Text1, Text2, Text3}) InstallEntryFilter(call, FilterKind::Callsign);
  InstallEntryFilter(Text4, FilterKind::Date);
  InstallEntryFilter(Text5, FilterKind::Time);
  for (QLineEdit* ref : {SOTA, POTA, MYSOTA}) InstallEntryFilter(ref, FilterKind::Reference);
  InstallGridRule(Text10, kOwnGridLengths);
  InstallGridRule(Text11, kOtherGridLengths);

  buildLayout();

  // Reacts to the index, not to a user's click, so changes made by the program arrive here too;
  // mhz_Click sorts them out.
  connect(mhz, &QComboBox::currentIndexChanged, this, [this] { mhz_Click(); });
  connect(Check1, &QCheckBox::clicked, this, &Form5::Check1_Click);
  connect(Command1, &QPushButton::clicked, this, &Form5::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form5::Command2_Click);
  connect(Command4, &QToolButton::clicked, this, &Form5::Command4_Click);
  connect(Command13, &QToolButton::clicked, this, &Form5::Command13_Click);
  connect(Command3, &QToolButton::clicked, this, &Form5::Command3_Click);
  // These are the three boxes whose leaving is handled by eventFilter; a further box needs both
  // this installation and a branch there.
  for (QLineEdit* box : {Text4, Text5, Text9}) box->installEventFilter(this);

  // Each call places its second widget right after its first, so the calls form one chain and must
  // stay in sequence. A new control has to be linked to both neighbours. The chain follows the
  // first row from own call to operator to other station, and passes Guardar and Eliminar before
  // it reaches the frequency.
  setTabOrder(Text1, Text3);
  setTabOrder(Text3, Text2);
  setTabOrder(Text2, Text4);
  setTabOrder(Text4, Text5);
  setTabOrder(Text5, Combo2);
  setTabOrder(Combo2, Text6);
  setTabOrder(Text6, Text7);
  setTabOrder(Text7, Text8);
  setTabOrder(Text8, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, mhz);
  setTabOrder(mhz, Text9);
  setTabOrder(Text9, Text10);
  setTabOrder(Text10, Text11);
  setTabOrder(Text11, Text12);
  setTabOrder(Text12, Command13);
  setTabOrder(Command13, Command3);
  setTabOrder(Command3, Check1);
  setTabOrder(Check1, Command4);
  setTabOrder(Command4, SOTA);
  setTabOrder(SOTA, POTA);
  setTabOrder(POTA, MYSOTA);
  setTabOrder(MYSOTA, IOTA);

  ResetToDesign();
}

// Arranges everything on a grid of four equal columns in which a captioned field takes two rows.
// Rows 2, 5, 8 and 11 are spacers, so moving a group means shifting its row numbers and its gap
// together.
void Form5::buildLayout() {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(2);
  // The caption goes in the given row and the control in the next: field(3, 0, ...) fills rows 3
  // and 4 of column 0. A span widens both, as for the remarks over three columns.
  auto field = [&](int row, int col, const QString& caption, QWidget* w, int span = 1) {
    grid->addWidget(MakeLabel(this, caption), row, col, 1, span);
    grid->addWidget(w, row + 1, col, 1, span);
  };
  auto gap = [&](int row) { grid->setRowMinimumHeight(row, 8); };

  field(0, 0, QStringLiteral("Mi Señal Distintiva"), Text1);
  field(0, 1, QStringLiteral("Operador"), Text3);
  field(0, 2, QStringLiteral("Corresponsal"), Text2);
  auto* lookups = new QHBoxLayout;
  lookups->addWidget(Command13);
  lookups->addWidget(Command3);
  lookups->addStretch();
  grid->addLayout(lookups, 1, 3);
  gap(2);

  field(3, 0, QStringLiteral("Fecha UTC"), Text4);
  field(3, 1, QStringLiteral("Hora UTC"), Text5);
  auto* modeCaption = new QHBoxLayout;
  modeCaption->addWidget(MakeLabel(this, QStringLiteral("Modo")));
  modeCaption->addWidget(Check1);
  modeCaption->addStretch();
  grid->addLayout(modeCaption, 3, 2);
  grid->addWidget(Combo2, 4, 2);
  auto* reports = new QGridLayout;
  reports->setHorizontalSpacing(10);
  reports->setVerticalSpacing(2);
  reports->addWidget(MakeLabel(this, QStringLiteral("RSe")), 0, 0);
  reports->addWidget(MakeLabel(this, QStringLiteral("RSr")), 0, 1);
  reports->addWidget(Text6, 1, 0);
  reports->addWidget(Text7, 1, 1);
  // Spanning rows 3 and 4 lines up the two report captions and boxes with the date and time beside
  // them.
  grid->addLayout(reports, 3, 3, 2, 1);
  gap(5);

  auto* freq = new QGridLayout;
  freq->setHorizontalSpacing(10);
  freq->setVerticalSpacing(2);
  freq->addWidget(MakeLabel(this, QStringLiteral("MHz")), 0, 0);
  freq->addWidget(MakeLabel(this, QStringLiteral("KHz")), 0, 1);
  freq->addWidget(mhz, 1, 0);
  freq->addWidget(Text9, 1, 1);
  freq->setColumnStretch(0, 3);
  freq->setColumnStretch(1, 2);
  mhz->setMinimumWidth(80);
  grid->addLayout(freq, 6, 0, 2, 1);
  grid->addWidget(Label6, 6, 1);
  grid->addWidget(Label11, 7, 1);
  field(6, 2, QStringLiteral("Mi Grilla"), Text10);
  field(6, 3, QStringLiteral("Su Grilla"), Text11);
  gap(8);

  field(9, 0, QStringLiteral("Observaciones"), Text8, 3);
  grid->addWidget(Label5_1, 9, 3);
  grid->addWidget(Text12, 10, 3);
  gap(11);

  field(12, 0, QStringLiteral("SOTA"), SOTA);
  field(12, 1, QStringLiteral("POTA"), POTA);
  field(12, 2, QStringLiteral("MY_SOTA_REF"), MYSOTA);
  field(12, 3, QStringLiteral("MY_POTA_REF"), IOTA);

  auto* badges = new QHBoxLayout;
  badges->addWidget(Label21);
  badges->addWidget(Label20);
  badges->addStretch();

  auto* frameLayout = new QGridLayout(Frame1);
  frameLayout->addWidget(MakeLabel(Frame1, QStringLiteral("Subido:")), 0, 0);
  frameLayout->addWidget(subidoALda, 0, 1);
  frameLayout->addWidget(MakeLabel(Frame1, QStringLiteral("Confirmado:")), 1, 0);
  frameLayout->addWidget(ConfALda, 1, 1);
  Frame1->hide();  // kept for the LdA status; never shown

  auto* buttons = new QHBoxLayout;
  buttons->addLayout(badges);
  buttons->addStretch();
  buttons->addWidget(Command4);
  buttons->addSpacing(12);
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);

  for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 1);
  for (QPushButton* b : {Command1, Command2}) b->setMinimumWidth(100);
  for (QToolButton* b : {Command4, Command13, Command3}) b->setIconSize(QSize(16, 16));

  // The grid and the button row are created without a parent; adding them to this layout hands
  // them to the window, which then owns them.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(14, 12, 14, 12);
  outer->addLayout(grid);
  outer->addSpacing(12);
  outer->addLayout(buttons);
  setMinimumWidth(640);
}

// Clears the texts before restoring the design limits, since FillFromRow may have widened a limit
// for a long stored value. It also drops the id and the baseline, so nothing of the previous QSO
// is left to compare with.
void Form5::ResetToDesign() {
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
  for (const auto& l : kLimits) platform::SetTextLimit((this->*l.box), l.max);
  Combo2->clear();
  {
    // Emptying the combo changes its index, and without the block mhz_Click could work out a band
    // from half-cleared boxes.
    QSignalBlocker block(mhz);
    mhz->clear();
  }
  Label11->setText(QStringLiteral("Banda"));
  Check1->setChecked(false);
  Text12->hide();
  Label5_1->hide();
  Label20->hide();
  Label21->hide();
  subidoALda->clear();
  ConfALda->clear();
  editId_ = 0;
  storedRow_ = QsoRow();
  filled_ = EditorTexts();
  fieldCheckPending_ = false;
  setWindowTitle(QStringLiteral("Edición de QSO #"));
}

// Has to run before the window is shown, because the flag raised here is lowered by Form_Activate
// and not at the end of this method. The order inside matters too: the badges and the satellite
// box read texts already filled in, and the baseline is taken after the last control is set.
void Form5::FillFromRow(const QsoRow& row, EditorOpener opener) {
  EditorContract().EditFormFilling = true;
  editId_ = row.id;
  fieldCheckPending_ = false;

  // Finds the design limit by comparing member pointers; 32767 is the default maximum length of a
  // QLineEdit, so boxes outside the table keep that.
  auto limitOf = [](QLineEdit* Form5::*box) {
    for (const auto& l : kLimits)
      if (l.box == box) return l.max;
    return 32767;
  };
  // Some texts are reshaped for display: a time of 14:05:33 appears as 14:05, the own SOTA
  // reference in capitals and the satellite name without outer spaces. The IOTA box shows
  // row.iota, which this editor labels as the own POTA reference.
  const std::pair<QLineEdit* Form5::*, QString> texts[] = {
      {&Form5::Text2, row.estacion}, {&Form5::Text6, row.rse},     {&Form5::Text7, row.rsr},
      {&Form5::Text4, row.fecha},    {&Form5::Text5, row.hora.left(5)}, {&Form5::Text1, row.myCall},
      {&Form5::Text3, row.operador}, {&Form5::Text8, row.obs},     {&Form5::Text10, row.miGrid},
      {&Form5::Text11, row.suGrid},  {&Form5::SOTA, row.sota},     {&Form5::IOTA, row.iota},
      {&Form5::POTA, row.pota},      {&Form5::MYSOTA, row.mysota.toUpper()},
      {&Form5::Text12, row.nombreSat.trimmed()},
  };
  for (const auto& [box, text] : texts) SetStoredText(this->*box, text, limitOf(box));

  // The badges are the main list's; the search window's opener leaves them as they are.
  if (opener != EditorOpener::SearchList) {
    // Reads the boxes, so it must follow the loop that fills them.
    Label21->setVisible(ShowS2S(SOTA->text(), MYSOTA->text()));
    Label20->setVisible(ShowP2P(POTA->text(), IOTA->text()));
  }
  // The satellite box and its caption appear when the stored name has something left after
  // trimming.
  const bool sat = !Text12->text().isEmpty();
  Text12->setVisible(sat);
  Label5_1->setVisible(sat);

  setWindowTitle(EditorCaption(row.id));
  FillCombo(Combo2, EditorModeList(opener), row.modo);

  // One stored frequency feeds two controls: the MHz part goes to the combo, which accepts a value
  // outside its list, and the kHz part to Text9.
  const FrequencyParts parts = SplitFrequency(row.frecuencia);
  FillCombo(mhz, EditorMhzList(opener), parts.mhz);
  SetStoredText(Text9, parts.khz, limitOf(&Form5::Text9));

  Label11->setText(row.banda);
  storedRow_ = row;
  // Taken from the controls and not from the row, because the boxes may show a shortened or
  // reshaped value. Comparing with the row would make an untouched 14:05 look edited against
  // 14:05:33.
  filled_ = boxTexts();
  Text1->setFocus();  // every opening starts at the first box, whatever had the focus last
  if (const auto lda = LdaStatusCaptions(row.lda)) {
    subidoALda->setText(lda->subido);
    ConfALda->setText(lda->confirmado);
  }
}

// Ends the filling phase; from here on a change of MHz or kHz recomputes the band.
void Form5::Form_Activate() { EditorContract().EditFormFilling = false; }

// Lowers the flag on showing as well, so it does not depend on an activation event arriving.
void Form5::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

// Activation also comes back after a message box closes; lowering the flag again then changes
// nothing. The event still goes on to QDialog.
bool Form5::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Form_Activate();
  return QDialog::event(event);
}

// Guardar and Eliminar close through done(), which does not pass through here, so after them the
// controls and the baseline stay until the next filling or reset.
void Form5::reject() {
  ResetToDesign();
  QDialog::reject();
}

// Works out the band from the MHz and kHz texts and shows it in Label11. The fallback holds just
// while the MHz is the one filled in: with 0.136 stored, a new kHz keeps the stored band, but
// choosing another MHz without a band leaves the label empty.
void Form5::applyEditBand() {
  store::SetEditFormBand(store::BandControls{mhz, Text9, Label11}, mhz->currentText(), Text9->text());
  // A stored MHz that names no band of ours (0.136, a microwave band we do not list) keeps the
  // stored band while only its kHz changes.
  if (Label11->text().isEmpty() && mhz->currentText() == filled_.mhz) Label11->setText(filled_.banda);
}

void Form5::mhz_Click() {
  // FillCombo triggers this handler while the editor is being filled; without the guard a computed
  // band would compete with the stored one.
  if (EditorContract().EditFormFilling) return;
  applyEditBand();
}

// The kHz text is completed first, so the band is worked out from the completed value and not from
// what was typed.
void Form5::Text9_LostFocus() {
  Text9->setText(CompleteKhz(Text9->text()));
  if (!EditorContract().EditFormFilling) applyEditBand();
}

// The date is checked on leaving even when it was not changed, unlike the time.
void Form5::Text4_LostFocus() {
  const QString error = EditorDateError(Text4->text());
  if (!error.isEmpty()) reportFieldError(Text4, error, platform::vbExclamation);
}

void Form5::Text5_LostFocus() {
  // A stored time the operator never touched goes back as it is, whatever its form.
  if (Text5->text() == filled_.hora) return;
  const QString error = EditorTimeError(Text5->text());
  if (!error.isEmpty()) reportFieldError(Text5, error, platform::vbExclamation);
}

// Reports a bad box from the event loop, not from inside the focus event that found it: a focus
// set at that point would compete with the change still under way. The flag goes up at once, so
// the box losing focus next is not checked in the meantime and Command1_Click does not save.
void Form5::reportFieldError(QLineEdit* box, const QString& message, int icon) {
  // The box takes the focus back first; other boxes' checks wait until the report is read.
  fieldCheckPending_ = true;
  // A zero delay runs the call once control is back in the event loop. Naming this window as
  // context drops the call if the window is destroyed first.
  QTimer::singleShot(0, this, [this, box, message, icon] {
    box->setFocus();
    platform::MsgBox(message, icon);
    fieldCheckPending_ = false;
  });
}

// Watches without consuming: the event goes on to the box whatever the check finds. Nothing is
// checked while the window is hidden, for instance while an opener fills it.
bool Form5::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && isVisible() && !fieldCheckPending_) {
    // The cast relies on the type test above. A popup, such as the box's own context menu, does
    // not count as leaving either.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Another window taking the focus (a message box, a switch of windows) is no leaving.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == Text4) Text4_LostFocus();
      else if (watched == Text5) Text5_LostFocus();
      else if (watched == Text9) Text9_LostFocus();
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Changes visibility alone. A satellite name in the hidden box stays there, and boxTexts still
// reads it when saving.
void Form5::Check1_Click() {
  Text12->setVisible(Check1->isChecked());
  Label5_1->setVisible(Check1->isChecked());
}

// Checks the date, then the time, and stops at the first error with the focus on that box. It can
// show the message directly because it runs from a click on Guardar and not within a focus change.
bool Form5::checkDateAndTime() {
  QString error = EditorDateError(Text4->text());
  if (!error.isEmpty()) {
    platform::MsgBox(error, platform::vbExclamation);
    Text4->setFocus();
    return false;
  }
  error = Text5->text() == filled_.hora ? QString() : EditorTimeError(Text5->text());
  if (!error.isEmpty()) {
    platform::MsgBox(error, platform::vbExclamation);
    Text5->setFocus();
    return false;
  }
  return true;
}

// Serves both the baseline and the save, so the two snapshots are read in the same way and differ
// just where a control changed. A new control must be added here to take part in that comparison.
EditorTexts Form5::boxTexts() const {
  EditorTexts t;
  t.myCall = Text1->text();
  t.estacion = Text2->text();
  t.operador = Text3->text();
  t.fecha = Text4->text();
  t.hora = Text5->text();
  t.rse = Text6->text();
  t.rsr = Text7->text();
  t.obs = Text8->text();
  t.miGrid = Text10->text();
  t.suGrid = Text11->text();
  t.modo = Combo2->currentText();
  t.mhz = mhz->currentText();
  t.khz = Text9->text();
  t.banda = Label11->text();
  t.nombreSat = Text12->text();
  t.sota = SOTA->text();
  t.iota = IOTA->text();
  t.pota = POTA->text();
  t.mysota = MYSOTA->text();
  return t;
}

// Runs the checks one after another and stops at the first refusal, leaving the window open with
// the texts as typed. Nothing reaches the database until they have passed and the band is settled.
void Form5::Command1_Click() {
  // A field check already reports a bad box; the save waits for the user to correct it.
  if (fieldCheckPending_) return;
  // Returns nothing, so "return refuse(...)" shows the message, moves the focus and leaves the
  // save in one statement.
  auto refuse = [](QLineEdit* box, const QString& text, int icon) {
    platform::MsgBox(text, icon);
    box->setFocus();
  };
  // The name is required for the mode Sat alone; spaces do not count as a name.
  if (Combo2->currentText() == QLatin1String("Sat") && Text12->text().trimmed().isEmpty())
    return refuse(Text12, QStringLiteral("Debe agregar el nombre del Satélite"), platform::vbCritical);
  // Compares the texts exactly, so two empty boxes are equal as well and are refused here.
  if (Text1->text() == Text2->text())
    return refuse(Text2, QStringLiteral("QSO con la propia estación???"), platform::vbCritical);
  if (Text3->text() == Text2->text())
    return refuse(Text2, QStringLiteral("QSO con el Operador???"), platform::vbCritical);
  // A blank report is caught before the rule is asked, and a result of 1 from the rule means
  // invalid. The received report below follows the same test.
  if (Text6->text().trimmed().isEmpty() || store::IsEditReportInvalid(Text6->text()) == 1)
    return refuse(Text6, QStringLiteral("Reporte incorrecto!"), platform::vbExclamation);
  if (Text7->text().trimmed().isEmpty() || store::IsEditReportInvalid(Text7->text()) == 1)
    return refuse(Text7, QStringLiteral("Reporte incorrecto!"), platform::vbExclamation);
  // A date or time that an opener put in and the user never left is checked here.
  if (!checkDateAndTime()) return;
  // A grid typed and saved before its check on leaving ran is checked here; a stored one the user
  // never touched goes back as it was.
  for (const auto& [box, filled] : {std::pair{Text10, filled_.miGrid}, std::pair{Text11, filled_.suGrid}})
    if (auto* rule = box->findChild<GridRule*>(); rule && box->text() != filled && !rule->checkLength()) return;

  const EditorTexts now = boxTexts();
  // Needs all three states: what is stored, what was shown and what is shown now. A time of
  // 14:05:33 shown as 14:05 and left alone is thus saved with its seconds.
  const QsoEdit e = EditToSave(storedRow_, filled_, now);
  // An edited frequency is stored with its band, or not at all.
  if (e.banda.trimmed().isEmpty() && !storedRow_.banda.trimmed().isEmpty()) {
    platform::MsgBox(QStringLiteral("La frecuencia ") + e.frecuencia +
                         QStringLiteral(" no está en ninguna banda: el QSO no se guardó."),
                     platform::vbExclamation);
    mhz->setFocus();
    return;
  }

  // One local copy is used for the update, the re-read, the messages and the hook, so they all
  // concern the same row.
  const int64_t id = editId_;
  int changed = 0;
  try {
    // A database error leaves the editor open with the user's texts, so the save can be tried
    // again.
    changed = UpdateQsoRow(id, e);
  } catch (const store::DbError& err) {
    platform::MsgBox(QStringLiteral("No se pudo guardar el QSO #") + QString::number(id) + kCrLf + kCrLf +
                         err.message(),
                     platform::vbCritical);
    return;
  }
  // No row changed means that the id no longer exists, for example because the QSO was deleted in
  // the meantime; the texts stay on screen.
  if (changed == 0) {
    platform::MsgBox(QStringLiteral("El QSO #") + QString::number(id) +
                         QStringLiteral(" no está en la base de datos; no se guardó."),
                     platform::vbExclamation);
    return;
  }
  try {
    if (const auto saved = ReadQsoRow(id)) storedRow_ = *saved;
  } catch (const store::DbError&) {
    // Saved; the next opener reads the row again anyway.
  }
  // Moves on together with storedRow_, as the two form one baseline for the next comparison.
  filled_ = now;
  // The window is closed before the hook runs, so the caller refreshes with the editor already
  // hidden.
  done(QDialog::Accepted);
  refreshCaller(id);
}

void Form5::Command2_Click() {
  const int64_t id = editId_;
  // The second button, No, is the default, so pressing Enter does not delete.
  const int answer = platform::MsgBox(QStringLiteral("Elimina el QSO #") + QString::number(id) +
                                          QStringLiteral("?") + kCrLf + kCrLf +
                                          QStringLiteral("Los datos no se podrán recuperar!"),
                                      platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
  if (answer == platform::vbYes) {
    QString logName;
    int removed = 0;
    try {
      // The log name is read before the delete, since afterwards the row is gone and the count of
      // its log could not be adjusted. Both steps share one try, so a failed read also prevents
      // the delete.
      if (const auto row = ReadQsoRow(id)) logName = row->nombreLog;
      removed = DeleteQsoRow(id);
    } catch (const store::DbError& err) {
      platform::MsgBox(QStringLiteral("No se pudo eliminar el QSO #") + QString::number(id) + kCrLf + kCrLf +
                           err.message(),
                       platform::vbCritical);
      return;
    }
    // With one row removed the log's count changes by -1; with none removed the user is told and
    // the count stays as it is.
    if (removed == 0)
      platform::MsgBox(QStringLiteral("El QSO #") + QString::number(id) +
                           QStringLiteral(" no está en la base de datos."),
                       platform::vbExclamation);
    else
      MainLink().qsoCountChanged(logName, -removed);
    MainLink().clearMainList();
  }
  // Reached after a No as well, so that answer also closes the editor and refreshes the caller.
  done(QDialog::Rejected);
  refreshCaller(id);
}

// Looks up the hook by the form that opened the editor and does nothing when there is none. After
// a delete the id names a row that is gone, so a hook must not count on finding it.
void Form5::refreshCaller(int64_t id) {
  if (auto hook = EditorRefreshHookFor(EditorContract().EditCallerForm)) hook(id);
}

// Builds the card request from the boxes as they stand, including changes not yet saved, and
// writes nothing to the QSO itself.
void Form5::Command4_Click() {
  QslRequestFields f;
  f.ownCall = Text1->text();
  f.otherCall = Text2->text();
  f.date = Text4->text();
  f.time = Text5->text();
  f.mode = Combo2->currentText();
  f.band = Label11->text();
  f.reportSent = Text6->text();
  f.satellite = Text12->text().toUpper();
  f.remarks = Text8->text();
  RequestQslCard(f);
}

// Passes on the other station's call as typed; without a registered hook the button does nothing.
void Form5::Command13_Click() {
  if (auto hook = EditorQrzLookup()) hook(Text2->text());
}

void Form5::Command3_Click() {
  if (auto hook = EditorLdaLookup()) hook(Text2->text());
}

}  // namespace dialogs
