/*
 * Builds the fixed-size settings window, checks what was entered and moves values between its
 * widgets and store::Settings. The rest of the program is reached through one shared set of
 * optional hooks, for saving, first-run state and the main window. "Guardar" and, outside the
 * first run, "Cancelar" both validate and save; Esc and the close box are refused until a save has
 * failed. FillForm2Lists has to run before ApplySettingsToForm2, which can only choose entries
 * that exist. The port and the dark display take effect as soon as they are changed, not on
 * saving.
 */
#include "dialogs/settings_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>

#include "dialogs/dark_scheme.h"
#include "dialogs/entry_filters.h"
#include "dialogs/ptt_line.h"
#include "platform/audio_player.h"
#include "platform/closed_lists.h"
#include "platform/dialogs.h"
#include "platform/enter_keys.h"
#include "platform/held_keys.h"
#include "platform/program_folder.h"
#include "platform/serial_line.h"
#include "store/callsign_rules.h"
#include "platform/text_limit.h"

namespace dialogs {
namespace {

// Positions are in twips, as the window was designed: 15 twips to the pixel.
int Px(int twips) { return twips / 15; }
// Each value is converted on its own and cut to whole pixels: Tw(4920, 120, 1095, 615) is 328, 8,
// 73, 41.
QRect Tw(int left, int top, int width, int height) { return {Px(left), Px(top), Px(width), Px(height)}; }

// The families are tried in order, so the later ones serve systems without the first.
QFont DialogFont(double points) {
  QFont f;
  f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
  f.setPointSizeF(points);
  f.setBold(true);
  return f;
}

// The parent owns the new widget, and the rectangle is relative to that parent's top left corner.
template <class W>
W* Make(QWidget* parent, const char* name, const QRect& r) {
  auto* w = new W(parent);
  w->setObjectName(QLatin1String(name));
  w->setGeometry(r);
  return w;
}

QLabel* Caption(QWidget* parent, const QString& text, const QRect& r) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(r);
  return l;
}

QPushButton* PlainButton(QWidget* parent, const char* name, const QString& text, const QRect& r) {
  auto* b = Make<QPushButton>(parent, name, r);
  b->setText(text);
  // Keeps Enter in a text box from pressing a button; keyPressEvent gives that key its meaning.
  b->setAutoDefault(false);
  return b;
}

// The eye drawn beside the password boxes.
QPixmap EyePixmap() {
  QPixmap pm(24, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  p.setBrush(Qt::white);
  QPainterPath outline;
  outline.moveTo(1, 8);
  // A quadratic curve goes only halfway to its control point, so the lids stay inside the 16-pixel
  // picture: the upper one peaks at y = (8 - 6 + 8) / 4 = 2.5, the lower at 13.5.
  outline.quadTo(12, -3, 23, 8);
  outline.quadTo(12, 19, 1, 8);
  p.drawPath(outline);
  p.setBrush(QColor(40, 90, 170));
  p.drawEllipse(QPointF(12, 8), 4, 4);
  p.setBrush(Qt::black);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(12, 8), 1.8, 1.8);
  return pm;
}

// The service's badge at the right of its frame.
QLabel* Badge(QWidget* parent, const char* name, const QString& text, const QColor& back, const QRect& r) {
  auto* l = Make<QLabel>(parent, name, r);
  l->setText(text);
  l->setAlignment(Qt::AlignCenter);
  l->setFont(DialogFont(11));
  // name() gives the "#rrggbb" form that style sheets accept: QColor(40, 110, 190) becomes
  // #286ebe.
  l->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: 6px; }").arg(back.name()));
  return l;
}

// Sits at x = 3720 / 15 = 248, just right of the password box that ends at 244. It only looks
// clickable here; Form2::eventFilter reacts to the mouse.
QLabel* EyeImage(QWidget* parent, const char* name) {
  auto* l = Make<QLabel>(parent, name, QRect(Px(3720), Px(750), 24, 16));
  l->setPixmap(EyePixmap());
  l->setCursor(Qt::PointingHandCursor);
  l->setToolTip(QStringLiteral("Mantenga presionado para ver la contraseña"));
  return l;
}

QLineEdit* PasswordBox(QWidget* parent, const char* name, const QRect& r) {
  auto* t = Make<QLineEdit>(parent, name, r);
  t->setEchoMode(QLineEdit::Password);
  return t;
}

// Maps the three states to the stored numbers 0, 1 and 2; SetCheckValue is the way back.
int CheckValue(const QCheckBox* c) {
  switch (c->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
  }
}

// Any value other than 0 and 2 counts as checked, so a stored 5 is read back as 1.
void SetCheckValue(QCheckBox* c, int value) {
  if (value == 2) {
    c->setTristate(true);
    c->setCheckState(Qt::PartiallyChecked);
  } else {
    c->setCheckState(value != 0 ? Qt::Checked : Qt::Unchecked);
  }
}

// Chooses `text` in a pick-only list; a text that is not an entry keeps the current one.
void ChooseEntry(QComboBox* combo, const QString& text) {
  if (text.isEmpty()) return;
  const int i = combo->findText(text);
  // A changed index emits currentIndexChanged, so choosing a port this way also runs Puerto_Click.
  if (i >= 0) combo->setCurrentIndex(i);
}

void Reveal(QLineEdit* box, bool clear) { box->setEchoMode(clear ? QLineEdit::Normal : QLineEdit::Password); }

}  // namespace

// One instance for the whole program, created on the first call. The hooks may be unset, so
// callers test each one before using it.
Form2Hooks& Form2Callbacks() {
  static Form2Hooks hooks;
  return hooks;
}

// Signals are connected after the widgets are built and given their starting values, so that
// building the window does not run the slots.
Form2::Form2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Configuración"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  setFont(DialogFont(9.75));
  // Gives 409 by 559 pixels. Widgets placed from 8760 twips on start at y = 584 and are therefore
  // out of sight.
  setFixedSize(Px(6135), Px(8385));
  setModal(true);

  // Station.
  Frame2 = Make<QGroupBox>(this, "Frame2", Tw(120, 0, 4335, 2295));
  const QFont big = DialogFont(14.25);
  Caption(Frame2, QStringLiteral("Estación"), QRect(8, 14, 110, 28));
  Text1 = Make<QLineEdit>(Frame2, "Text1", QRect(120, 12, 160, 30));
  Caption(Frame2, QStringLiteral("Operador"), QRect(8, 48, 110, 28));
  Text2 = Make<QLineEdit>(Frame2, "Text2", QRect(120, 46, 160, 30));
  Caption(Frame2, QStringLiteral("Grid Locator"), QRect(8, 82, 110, 28));
  Text4 = Make<QLineEdit>(Frame2, "Text4", QRect(120, 80, 160, 30));
  Caption(Frame2, QStringLiteral("Diferencia UTC"), QRect(8, 118, 110, 24));
  Text3 = Make<QLineEdit>(Frame2, "Text3", QRect(120, 116, 50, 26));
  for (QLineEdit* t : {Text1, Text2, Text4}) t->setFont(big);
  platform::SetTextLimit(Text1, 15);
  platform::SetTextLimit(Text2, 15);
  // Three characters are enough for a sign and two digits, such as "-12".
  platform::SetTextLimit(Text3, 3);
  Text3->setText(QStringLiteral("-3"));
  platform::SetTextLimit(Text4, 6);
  InstallEntryFilter(Text1, FilterKind::Callsign);
  InstallEntryFilter(Text2, FilterKind::Callsign);
  InstallEntryFilter(Text3, FilterKind::Offset);
  // Kept in a member because validateSettings runs the length check itself when Enter saves from
  // inside the box.
  Text4Rule = InstallGridRule(Text4, kOwnGridLengths);

  // Display.
  Frame3 = Make<QGroupBox>(this, "Frame3", Tw(4560, 1560, 1455, 735));
  Frame3->setTitle(QStringLiteral("Pantalla"));
  panta = Make<QCheckBox>(Frame3, "panta", QRect(10, 22, 80, 22));
  panta->setText(QStringLiteral("Oscura"));

  // Accounts: user and password rows, the eye, the service's badge.
  const auto account = [this](QGroupBox*& frame, const char* frameName, const QString& title, int top,
                              QLineEdit*& user, const char* userName, QLineEdit*& pass, const char* passName,
                              QLabel*& eye, const char* eyeName, QLabel*& badge, const char* badgeName,
                              const QString& badgeText, const QColor& badgeColor) {
    // The pointer parameters are references to members, so one call creates a frame and sets the
    // five members that belong to it.
    frame = Make<QGroupBox>(this, frameName, Tw(120, top, 5895, 1215));
    frame->setTitle(title);
    Caption(frame, QStringLiteral("Usuario"), QRect(8, 22, 95, 22));
    user = Make<QLineEdit>(frame, userName, QRect(104, 20, 140, 24));
    Caption(frame, QStringLiteral("Contraseña"), QRect(8, 50, 95, 22));
    pass = PasswordBox(frame, passName, QRect(104, 48, 140, 24));
    eye = EyeImage(frame, eyeName);
    // Centres the 16-pixel eye on the 24-pixel box beside it: 48 + (24 - 16) / 2 = 52.
    eye->move(eye->x(), 52);
    badge = Badge(frame, badgeName, badgeText, badgeColor, QRect(284, 22, 100, 48));
  };
  account(Frame6, "Frame6", QStringLiteral("Log de Argentina"), 2400, Text8, "Text8", Text7, "Text7", Image2, "Image2",
          Image4, "Image4", QStringLiteral("LdA"), QColor(40, 110, 190));
  account(Frame7, "Frame7", QStringLiteral("eQSL"), 3600, Text9, "Text9", Text10, "Text10", Image3, "Image3", Image6,
          "Image6", QStringLiteral("eQSL"), QColor(200, 120, 20));
  account(Frame4, "Frame4", QStringLiteral("HamQTH"), 4800, Text5, "Text5", Text6, "Text6", Image1, "Image1", Image5,
          "Image5", QStringLiteral("HamQTH"), QColor(30, 130, 70));

  // Voice CQ and PTT.
  Frame5 = Make<QGroupBox>(this, "Frame5", Tw(120, 6000, 5895, 2295));
  Frame5->setTitle(QStringLiteral("Llamador CQ ..."));
  // Holds the path of the audio file and not just its display: Command5_Click sets it,
  // Command6_Click plays it and SettingsFromForm2 saves it.
  Label6 = Make<QLabel>(Frame5, "Label6", QRect(8, 22, 286, 22));
  Label6->setAutoFillBackground(true);
  Label6->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #888; padding-left: 3px; }"));
  Label6->setFont(DialogFont(8.25));
  const auto tool = [this](const char* name, QStyle::StandardPixmap icon, const QString& tip, int x) {
    auto* b = PlainButton(Frame5, name, QString(), QRect(x, 20, 28, 26));
    b->setIcon(style()->standardIcon(icon));
    b->setToolTip(tip);
    return b;
  };
  Command5 = tool("Command5", QStyle::SP_DirOpenIcon, QStringLiteral("Elegir Archivo de audio"), 298);
  Command6 = tool("Command6", QStyle::SP_MediaPlay, QStringLiteral("Reproducir"), 327);
  Command7 = tool("Command7", QStyle::SP_MediaStop, QStringLiteral("Detener"), 356);
  sFondo = Make<QFrame>(Frame5, "sFondo", QRect(8, 50, 376, 6));
  sFondo->setStyleSheet(QStringLiteral("QFrame { background: #d0d0d0; }"));
  // Lies over sFondo, at the same place but created later and so drawn on top. Its width is the
  // playback progress, from 1 to 376 pixels.
  sPorcentaje = Make<QFrame>(Frame5, "sPorcentaje", QRect(8, 50, 1, 6));
  sPorcentaje->setStyleSheet(QStringLiteral("QFrame { background: #2a7ad0; }"));
  Caption(Frame5, QStringLiteral("Puerto"), QRect(8, 66, 56, 24));
  Puerto = Make<QComboBox>(Frame5, "Puerto", QRect(64, 64, 124, 26));
  DTR = Make<QCheckBox>(Frame5, "DTR", QRect(198, 66, 86, 22));
  DTR->setText(QStringLiteral("DTR (4)"));
  RTS = Make<QCheckBox>(Frame5, "RTS", QRect(290, 66, 90, 22));
  RTS->setText(QStringLiteral("RTS (7)"));
  Command8 = PlainButton(Frame5, "Command8", QStringLiteral("Prueba de PTT"), QRect(8, 94, 140, 26));
  Label7 = Make<QLabel>(Frame5, "Label7", QRect(8, 122, 376, 26));
  Label7->setText(QStringLiteral("Si no desea usar un puerto Serie para el PTT, puede usar el VOX del equipo de radio."));
  Label7->setWordWrap(true);
  Label7->setFont(DialogFont(7.5));
  Label7->setStyleSheet(QStringLiteral("QLabel { color: white; background: #c00000; padding: 0 3px; }"));

  Command1 = PlainButton(this, "Command1", QStringLiteral("Guardar"), Tw(4920, 120, 1095, 615));
  Command2 = PlainButton(this, "Command2", QStringLiteral("Cancelar"), Tw(4920, 840, 1095, 615));
  Command1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

  // The LdA account test, the delays and the test's status sit below the visible area.
  Frame1 = Make<QGroupBox>(this, "Frame1", Tw(960, 8760, 4935, 2055));
  Frame1->setTitle(QStringLiteral("LdA"));
  Caption(Frame1, QStringLiteral("Usuario (email):"), QRect(8, 22, 120, 22));
  user_lda = Make<QLineEdit>(Frame1, "user_lda", QRect(130, 20, 180, 24));
  Caption(Frame1, QStringLiteral("Contraseña:"), QRect(8, 50, 120, 22));
  pass_lda = PasswordBox(Frame1, "pass_lda", QRect(130, 48, 150, 24));
  Command3 = PlainButton(Frame1, "Command3", QStringLiteral("?"), QRect(284, 48, 26, 24));
  Command4 = PlainButton(Frame1, "Command4", QStringLiteral("Probar"), QRect(130, 80, 90, 26));
  // Only configured here, not started; while it runs it adds one to WebWaitTicks each second.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  Label3 = Make<QLabel>(this, "Label3", QRect(8, Px(8760) + 145, 390, 60));
  Label3->setText(QStringLiteral(" ..."));
  Label3->setWordWrap(true);
  ProgressBar1 = Make<QProgressBar>(this, "ProgressBar1", QRect(8, Px(8760) + 210, 390, 16));
  Caption(this, QStringLiteral("mseg. antes"), QRect(8, Px(8760) + 232, 100, 24));
  Combo1 = Make<QComboBox>(this, "Combo1", QRect(110, Px(8760) + 232, 80, 24));
  Caption(this, QStringLiteral("mseg. después"), QRect(200, Px(8760) + 232, 110, 24));
  Combo2 = Make<QComboBox>(this, "Combo2", QRect(310, Px(8760) + 232, 80, 24));
  viejo = Make<QLabel>(this, "viejo", QRect(8, Px(8760) + 262, 100, 20));
  viejo->setText(QStringLiteral("Label6"));
  viejo->hide();

  statusTimer_ = new QTimer(this);
  statusTimer_->setInterval(100);

  // Tab follows the screen from top to bottom: LdA, eQSL, HamQTH.
  QWidget* order[] = {Text1, Text2, Text4, Text3, panta, Text8, Text7, Text9, Text10, Text5, Text6,
                      Command5, Command6, Command7, Puerto, DTR, RTS, Command8, Command1, Command2,
                      user_lda, pass_lda, Command3, Command4, Combo1, Combo2};
  // setTabOrder links two widgets at a time, so the chain is built from front to back; the 26
  // widgets need 25 links, and i + 1 keeps the last one inside the array.
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
  // A widget that took no focus at all becomes reachable with Tab; the others keep their policy.
  for (QWidget* w : order) w->setFocusPolicy(w->focusPolicy() == Qt::NoFocus ? Qt::TabFocus : w->focusPolicy());
  Command7->setEnabled(false);
  platform::EnterPressesFocusedButtons(this);
  platform::ChooseOnlyInOpenLists(this);

  connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
  connect(Command4, &QPushButton::clicked, this, &Form2::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &Form2::Command5_Click);
  connect(Command6, &QPushButton::clicked, this, &Form2::Command6_Click);
  connect(Command7, &QPushButton::clicked, this, &Form2::Command7_Click);
  // Held with the space bar, the button sees one press and the real release.
  platform::OnlyFirstPressAndRealRelease(Command8);
  connect(Command8, &QPushButton::pressed, this, &Form2::Command8_MouseDown);
  connect(Command8, &QPushButton::released, this, &Form2::Command8_MouseUp);
  connect(DTR, &QCheckBox::stateChanged, this, &Form2::DTR_Click);
  connect(RTS, &QCheckBox::stateChanged, this, &Form2::RTS_Click);
  connect(Puerto, &QComboBox::currentIndexChanged, this, &Form2::Puerto_Click);
  connect(panta, &QCheckBox::stateChanged, this, &Form2::panta_Click);
  connect(Timer1, &QTimer::timeout, this, &Form2::Timer1_Timer);
  connect(statusTimer_, &QTimer::timeout, this, &Form2::MMControl1_StatusUpdate);
  // The eyes are labels and have no pressed or released signals, so their mouse events are caught
  // in eventFilter; Command3 uses the same path.
  for (QObject* reveal : {static_cast<QObject*>(Image1), static_cast<QObject*>(Image2),
                          static_cast<QObject*>(Image3), static_cast<QObject*>(Command3)})
    reveal->installEventFilter(this);

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

Form2::~Form2() = default;

// Creates the player on first use. Returns null without an audio output, so callers have to test
// the result. End and failure of a playback lead to the same slot, and the buttons recover either
// way.
platform::AudioPlayer* Form2::MMControl1() {
  if (!player_) {
    // The media library crashes when a player is built without an audio output.
    if (!platform::AudioOutputAvailable()) return nullptr;
    player_ = platform::CreateAudioPlayer(this);
    connect(player_.get(), &platform::AudioPlayer::done, this, &Form2::MMControl1_Done);
    connect(player_.get(), &platform::AudioPlayer::failed, this, &Form2::MMControl1_Done);
  }
  return player_.get();
}

// Stops at the first problem, shows its message and puts the focus where the correction belongs.
// The station call is required, the operator's may stay empty.
bool Form2::validateSettings() {
  if (Text1->text().isEmpty()) {
    platform::MsgBox(QStringLiteral("La Señal Distintiva de la Estación es obligatiria!"), platform::vbExclamation);
    // What is typed next goes where the missing call belongs.
    Text1->setFocus();
    return false;
  }
  for (QLineEdit* box : {Text1, Text2}) {
    if (box == Text2 && box->text().isEmpty()) continue;
    if (!store::IsValidCallsign(box->text())) {
      platform::MsgBox(box->text() + QStringLiteral(" no es una señal distintiva!"), platform::vbCritical);
      box->setFocus();
      return false;
    }
  }
  // Enter saves from inside the grid box, before it could check its length on leaving.
  if (!GridLengthAccepted(Text4->text(), kOwnGridLengths)) {
    Text4->setFocus();
    Text4Rule->checkLength();
    return false;
  }
  // Tests the values as they would be stored, after the checks that look at single boxes.
  if (const auto problem = store::ConfigSaveProblem(SettingsFromForm2(*this))) {
    platform::MsgBox(problem->message, platform::vbExclamation);
    // Indexed by the problem's field number: 4 is the grid box, 12 is Text5. Null marks a field
    // without a text box; for those, and for numbers from 19 up, the focus stays where it is.
    QLineEdit* const boxes[] = {Text1, Text2, Text3, nullptr, Text4, user_lda, pass_lda, nullptr, nullptr,
                                nullptr, nullptr, nullptr, Text5, Text6, nullptr, Text8, Text7, Text9, Text10};
    if (problem->field < int(std::size(boxes)) && boxes[problem->field]) boxes[problem->field]->setFocus();
    return false;
  }
  return true;
}

// done() hides the dialog directly and so passes by reject() and closeEvent(), which refuse to
// close it.
void Form2::finish() { done(QDialog::Accepted); }

// Without a save hook this counts as saved. A failure sets saveFailed_, which opens the way out
// through Esc and the close box.
bool Form2::save() {
  const Form2Hooks& h = Form2Callbacks();
  if (!h.saveConfig || h.saveConfig()) return true;
  saveFailed_ = true;
  return false;
}

// The first-run mark is cleared only after a successful save. If the write fails, the dialog stays
// open and the first run is still pending.
void Form2::Command1_Click() {
  if (!validateSettings()) return;
  const Form2Hooks& h = Form2Callbacks();
  if (!save()) return;
  if (h.clearFirstRunPending) h.clearFirstRunPending();
  if (h.setTimer7) h.setTimer7(true);
  finish();
}

void Form2::endFirstRun() {
  const Form2Hooks& h = Form2Callbacks();
  // The first run ends without settings: nothing is written. Hidden first, since the dialog
  // refuses every close request and would hold up the program's end.
  done(QDialog::Rejected);
  // Without a hook for ending the program, the event loop is left with exit code 0.
  if (h.endProgram)
    h.endProgram();
  else
    QCoreApplication::exit(0);
}

// During the first run this ends the program without saving. Later it validates and saves as
// "Guardar" does, but it also closes when the file could not be written.
void Form2::Command2_Click() {
  const Form2Hooks& h = Form2Callbacks();
  if (h.firstRunPending && h.firstRunPending()) {
    endFirstRun();
    return;
  }
  if (!validateSettings()) return;
  // While the program is starting up, the timer is left as it is.
  if (!(h.startingUp && h.startingUp()) && h.setTimer7) h.setTimer7(false);
  // A file that cannot be written (already reported) does not keep the user in the dialog.
  save();
  finish();
}

// The way out for Esc and the close box once a save has failed; during the first run it ends the
// program as well.
void Form2::leaveUnsaved() {
  const Form2Hooks& h = Form2Callbacks();
  if (h.firstRunPending && h.firstRunPending())
    endFirstRun();
  else
    done(QDialog::Rejected);
}

void Form2::Command4_Click() {
  if (Form2Callbacks().testLdaAccount) Form2Callbacks().testLdaAccount();
}

void Form2::Command5_Click() {
  const QString file = platform::GetOpenFileName(QStringLiteral("Abrir Archivo de Audio ..."),
                                                 QStringLiteral("Audio (*.mp3 *.wav)"), platform::ProgramFolder());
  if (!file.isEmpty()) Label6->setText(file);
}

// An empty path does nothing. Otherwise the buttons swap, stop on and play off, before the file is
// opened, and MMControl1_Done swaps them back if opening fails.
void Form2::Command6_Click() {
  if (Label6->text().isEmpty()) return;
  platform::AudioPlayer* player = MMControl1();
  if (!player) {
    platform::MsgBox(platform::NoAudioOutputMessage(), platform::vbExclamation);
    return;
  }
  Command6->setEnabled(false);
  Command7->setEnabled(true);
  // The same player serves every playback, so the previous file is closed before the next one is
  // opened.
  player->close();
  if (!player->open(Label6->text())) {
    // Nothing to play: the buttons return as after the end of a playback.
    MMControl1_Done();
    return;
  }
  player->play();
  statusTimer_->start();
}

void Form2::Command7_Click() {
  // Looks at player_ directly, since MMControl1() would create a player just to stop it.
  if (player_) {
    player_->stop();
    player_->close();
  }
  statusTimer_->stop();
  sPorcentaje->resize(1, sPorcentaje->height());
  Command6->setEnabled(true);
}

// Common end of a playback, whether it finished, failed or never started. The progress bar keeps
// its last width.
void Form2::MMControl1_Done() {
  statusTimer_->stop();
  Command6->setEnabled(true);
  Command7->setEnabled(false);
}

void Form2::MMControl1_StatusUpdate() {
  if (!player_ || !player_->isPlaying()) return;
  const qint64 length = player_->lengthMs();
  // Guards the division below while no length is known.
  if (length <= 0) return;
  // Multiplies before dividing, so the whole-number division does not cut the ratio to zero: 376 *
  // 30000 / 120000 = 94 pixels. The product is 64 bits wide, so long recordings fit.
  const qint64 width = sFondo->width() * player_->positionMs() / length;
  sPorcentaje->resize(int(std::clamp<qint64>(width, 1, sFondo->width())), sPorcentaje->height());
}

// DTR is the fallback, used also when neither box is ticked.
QString Form2::pttPin() const { return RTS->isChecked() ? QStringLiteral("RTS") : QStringLiteral("DTR"); }

// The guard object lives exactly as long as the button is held; releasing the button destroys it.
// The smart pointer also destroys it if the window goes away first.
void Form2::Command8_MouseDown() { testPtt_ = std::make_unique<PttGuard>(pttPin()); }
void Form2::Command8_MouseUp() { testPtt_.reset(); }

// Ticking one line clears the other, while unticking leaves both off. The slot that runs for the
// cleared box finds it unticked and does nothing, so the two slots do not call each other
// endlessly.
void Form2::DTR_Click() {
  if (DTR->isChecked()) RTS->setChecked(false);
}

void Form2::RTS_Click() {
  if (RTS->isChecked()) DTR->setChecked(false);
}

// Opens the chosen port at once, so a problem shows while the user is still at the list. Nothing
// happens during start-up or when no entry is chosen.
void Form2::Puerto_Click() {
  const Form2Hooks& h = Form2Callbacks();
  if (h.startingUp && h.startingUp()) return;
  const QString port = Puerto->currentText();
  if (port.isEmpty()) return;
  if (port == QLatin1String("NINGUNO")) {
    ClosePttPort();
    return;
  }
  QString error;
  if (!OpenPttPort(port, &error)) {
    platform::MsgBox(port + QStringLiteral("\r\n") + error, platform::vbExclamation);
    PttOff(QStringLiteral("RTS"));
    PttOff(QStringLiteral("DTR"));
    // The changed choice runs this slot once more, now with "NINGUNO", and that call closes the
    // port.
    ChooseEntry(Puerto, QStringLiteral("NINGUNO"));
    return;
  }
  // Both lines are switched off right after opening, so that choosing a port does not leave the
  // transmitter keyed.
  PttOff(QStringLiteral("RTS"));
  PttOff(QStringLiteral("DTR"));
}

// Takes effect on the main window immediately, before any save. A partly checked box counts as
// dark; without a hook the target is null.
void Form2::panta_Click() {
  QWidget* target = Form2Callbacks().mainWindow ? Form2Callbacks().mainWindow() : nullptr;
  ApplyDarkScheme(target, panta->checkState() != Qt::Unchecked);
}

void Form2::Timer1_Timer() {
  // Stops at 32767 instead of counting on, so a long wait cannot make the number wrap.
  if (WebWaitTicks < 32767) ++WebWaitTicks;
}

// Esc does nothing until a save has failed, because the dialog is meant to be left through its
// buttons.
void Form2::reject() {
  if (saveFailed_) leaveUnsaved();
}

void Form2::showEvent(QShowEvent* e) {
  // Each opening starts with the exits refused again, whatever happened the last time.
  saveFailed_ = false;
  QDialog::showEvent(e);
}

void Form2::closeEvent(QCloseEvent* e) {
  // The event is refused in both cases; after a failed save, leaveUnsaved closes the dialog
  // itself.
  e->ignore();
  if (saveFailed_) leaveUnsaved();
}

// Gets the keys that the focused widget did not use. Both Enter keys save, and Esc goes through
// reject() with its condition; neither reaches QDialog's own handling.
void Form2::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    Command1_Click();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Pairs each eye, and Command3, with its password box. The text is readable from press to release,
// and the event still goes on to the widget.
bool Form2::eventFilter(QObject* watched, QEvent* event) {
  QLineEdit* box = watched == Image1 ? Text6 : watched == Image2 ? Text7 : watched == Image3 ? Text10
                   : watched == Command3 ? pass_lda : nullptr;
  if (box) {
    if (event->type() == QEvent::MouseButtonPress) Reveal(box, true);
    if (event->type() == QEvent::MouseButtonRelease) Reveal(box, false);
  }
  return QDialog::eventFilter(watched, event);
}

// Refills the lists and leaves nothing chosen; ApplySettingsToForm2 then picks the stored entries.
void FillForm2Lists(Form2& f) {
  {
    // Without the blocker, clearing and filling would run Puerto_Click and could close or open a
    // port.
    const QSignalBlocker block(f.Puerto);
    f.Puerto->clear();
    f.Puerto->addItem(QStringLiteral("NINGUNO"));
    f.Puerto->addItems(platform::AvailableSerialPorts());
    // The first item added to an empty combo box becomes the current one, so the choice is taken
    // back.
    f.Puerto->setCurrentIndex(-1);
  }
  for (QComboBox* c : {f.Combo1, f.Combo2}) {
    const QSignalBlocker block(c);
    c->clear();
    // Offers 0, 100, 200, 300, 400 and 500.
    for (int ms = 0; ms <= 500; ms += 100) c->addItem(QString::number(ms));
    c->setCurrentIndex(-1);
  }
}

// The base comes in by value and only the fields shown in the window are overwritten, so settings
// without a widget keep the values the caller passed.
store::Settings SettingsFromForm2(const Form2& f, store::Settings base) {
  store::Settings& s = base;
  s.estacion = f.Text1->text();
  s.operador = f.Text2->text();
  s.diferUtc = f.Text3->text();
  s.gridLoca = f.Text4->text();
  s.userLda = f.user_lda->text();
  s.passLda = f.pass_lda->text();
  s.pantalla = CheckValue(f.panta);
  s.hamqUser = f.Text5->text();
  s.hamqPass = f.Text6->text();
  s.ldaqUser = f.Text8->text();
  s.ldaqPass = f.Text7->text();
  s.eqslUser = f.Text9->text();
  s.eqslPass = f.Text10->text();
  s.arcAudio = f.Label6->text();
  s.puerto = f.Puerto->currentText();
  // RTS is stored as 1; DTR, or neither line, as 0.
  s.pinPtt = f.RTS->isChecked() ? 1 : 0;
  s.tAntes = f.Combo1->currentText();
  s.tDespues = f.Combo2->currentText();
  return s;
}

// Runs with the signals active, so setting a value can also run its slot: the port may be opened
// and the dark scheme applied.
void ApplySettingsToForm2(Form2& f, const store::Settings& s) {
  f.Text1->setText(s.estacion);
  f.Text2->setText(s.operador);
  f.Text3->setText(s.diferUtc);
  f.user_lda->setText(s.userLda);
  f.pass_lda->setText(s.passLda);
  f.Text5->setText(s.hamqUser);
  f.Text6->setText(s.hamqPass);
  f.Text8->setText(s.ldaqUser);
  f.Text7->setText(s.ldaqPass);
  f.Text9->setText(s.eqslUser);
  f.Text10->setText(s.eqslPass);
  f.Label6->setText(s.arcAudio);
  // A stored port that this computer no longer offers is not in the list, and the current choice
  // stays.
  ChooseEntry(f.Puerto, s.puerto);
  // Any value other than 1 means DTR. Both boxes are set, so the result does not depend on what
  // was ticked before.
  if (s.pinPtt == 1) {
    f.RTS->setChecked(true);
    f.DTR->setChecked(false);
  } else {
    f.RTS->setChecked(false);
    f.DTR->setChecked(true);
  }
  ChooseEntry(f.Combo1, s.tAntes);
  ChooseEntry(f.Combo2, s.tDespues);
  f.Text4->setText(s.gridLoca);
  SetCheckValue(f.panta, s.pantalla);
}

}  // namespace dialogs
