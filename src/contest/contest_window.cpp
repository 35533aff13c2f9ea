// The contest window: its controls, its life (open, activation, closing) and its colours.
#include "contest/contest_window.h"

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "contest/contest_rules.h"
#include "contest/contest_state.h"
#include "contest/main_link.h"
#include "contest_exchange/contest_commands.h"
#include "platform/closed_lists.h"
#include "platform/enter_keys.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "platform/readable_rows.h"
#include "platform/serial_line.h"
#include "platform/text_file.h"
#include "platform/text_limit.h"
#include "platform/typed_ahead.h"
#include "store/database.h"
#include "store/numeric_text.h"

namespace contest {
namespace {

// The keyer's way into this window: it is called on opening, mode change, saving and closing, so
// the window does not depend on the keyer's code.
ContestWindowHooks g_hooks;

// The parent owns the widget, so nothing here deletes controls one by one. The object name lets a
// control be found by name.
template <class W>
W* make(QWidget* parent, const char* name) {
  W* w = new W(parent);
  w->setObjectName(QLatin1String(name));
  return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h = 18) {
  QLabel* l = make<QLabel>(parent, name);
  l->setText(text);
  l->setGeometry(x, y, w, h);
  return l;
}

QLineEdit* box(QWidget* parent, const char* name, int x, int y, int w, int h = 24) {
  QLineEdit* e = make<QLineEdit>(parent, name);
  e->setGeometry(x, y, w, h);
  return e;
}

// Widths come in twips, 15 to a pixel: 1500 gives 100 pixels and 1000 gives 66, as the division
// drops the fraction. A width of 0 hides the column but keeps its index, so it can still carry
// data.
QStringList twipsHeaders(QTreeWidget* list, const QList<QPair<QString, int>>& cols) {
  QStringList names;
  for (const auto& c : cols) names << c.first;
  list->setHeaderLabels(names);
  for (int i = 0; i < cols.size(); ++i) {
    list->setColumnWidth(i, cols[i].second / 15);
    list->setColumnHidden(i, cols[i].second == 0);
  }
  return names;
}

const QColor kGrey(0x80, 0x80, 0x80);
const QColor kWhite(0xFF, 0xFF, 0xFF);

// The system's face colour of windows and their controls.
QColor buttonFace() { return QApplication::palette().color(QPalette::Window); }

}  // namespace

// Replaces the whole set. A hook may be left empty, because the code below tests it before
// calling.
void SetContestWindowHooks(ContestWindowHooks hooks) { g_hooks = std::move(hooks); }
const ContestWindowHooks& ContestHooks() { return g_hooks; }

namespace {
// QPointer turns null by itself when the window is deleted, so no one has to clear the slot after
// a normal close.
QPointer<Form4>& windowSlot() {
  static QPointer<Form4> w;
  return w;
}
}  // namespace

// Creates the window on first use and again after it has been deleted. The reset callback goes
// through the slot instead of holding the pointer, so it does nothing harmful when the window is
// already gone: deleting null has no effect.
Form4& ContestWindow() {
  QPointer<Form4>& w = windowSlot();
  if (!w) {
    w = new Form4();
    platform::RegisterFormForReset([] {
      delete windowSlot().data();
      windowSlot() = nullptr;
    });
  }
  return *w;
}

bool ContestWindowExists() { return !windowSlot().isNull(); }

// Tests for the window first, because ContestWindow() would create one just to answer the
// question.
OpenContestInfo OpenContest() {
  if (!ContestWindowExists()) return {};
  Form4& f = ContestWindow();
  return {f.ContestName, f.SerialType};
}

// Gives an empty list both when there is no window and when the window has no contest yet.
std::vector<ContestRow> OpenContestQsos() {
  const OpenContestInfo c = OpenContest();
  if (c.name.isEmpty()) return {};
  return ContestQsosInTimeOrder(c.name);
}

// Writes a single line, " 1" or " 0", which replaces the former content; LoadDarkBackground
// compares its number with 1.
void SaveDarkBackground(bool dark) {
  platform::WriteTextLines(platform::ProgramFile(QStringLiteral("varOsc.cfg")),
                           {dark ? QStringLiteral(" 1") : QStringLiteral(" 0")});
}

bool LoadDarkBackground() {
  const auto lines = platform::ReadTextLines(platform::ProgramFile(QStringLiteral("varOsc.cfg")));
  // A file that cannot be read or has no lines counts as the light background.
  return lines && !lines->isEmpty() && store::Val(lines->first()) == 1;
}

// The order matters. build() makes the controls that the later steps use, and setCaptions() gives
// the lists their column widths, which have to exist before they are recorded. The layout is
// captured at design size, before FitFormToScreen may resize the window; taken afterwards, every
// later scaling would start from the wrong proportions.
Form4::Form4(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("Concurso"));
  build();
  connectHandlers();
  setCaptions();
  ApplyContestLightColors();
  ShowMasterCount(MainMasterCallCount());
  // Laid out for a 1366 x 768 screen: fitted to the screen in use, and scaled at every size.
  layout_ = platform::CaptureLayout(this);
  for (int c = 0; c < ListView2->columnCount(); ++c) listColumns_.push_back(ListView2->columnWidth(c));
  for (int c = 0; c < ListView1->columnCount(); ++c) workedColumns_.push_back(ListView1->columnWidth(c));
  platform::FitFormToScreen(this, height(), width(), x(), y(), true);
  platform::EnterPressesFocusedButtons(this);
  platform::WatchDesktopKeyTimes();
}

void Form4::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // A resize can arrive before the constructor has captured the layout; there is nothing to scale
  // from yet.
  if (layout_.empty()) return;
  platform::ResizeControls(this, layout_, true);
  // The menu bar spans the top whatever room the proportions leave at the sides.
  menuBar_->setGeometry(0, 0, width(), menuBar_->height());
  // The smaller ratio is used so that the columns do not outgrow a window stretched in one
  // direction. Widths are taken from the recorded design values, not from the current ones, so
  // rounding does not add up over many resizes: 66 pixels at 0.75 is 49.5, which becomes 50.
  const double scale = std::min(platform::LayoutHeightRatio, platform::LayoutWidthRatio);
  for (size_t c = 0; c < listColumns_.size(); ++c) ListView2->setColumnWidth(int(c), int(listColumns_[c] * scale + 0.5));
  for (size_t c = 0; c < workedColumns_.size(); ++c) ListView1->setColumnWidth(int(c), int(workedColumns_[c] * scale + 0.5));
}

// Places all controls in pixels of a 1010 x 620 design; positions inside a frame count from that
// frame's corner. It only creates and arranges: signals are connected in connectHandlers() and
// lists are filled in setCaptions().
void Form4::build() {
  resize(1010, 620);
  QFont entryFont = font();
  entryFont.setPointSize(13);
  entryFont.setBold(true);

  menuBar_ = make<QMenuBar>(this, "menuBar");
  menuBar_->setGeometry(0, 0, 1010, 24);
  opera = menuBar_->addMenu(QStringLiteral("Operaciones"));
  opera->setObjectName(QStringLiteral("opera"));
  // Makes a menu entry with an optional Ctrl shortcut; Qt::Key_unknown means none.
  auto item = [this](const char* name, const QString& text, Qt::Key key) {
    QAction* a = opera->addAction(text);
    a->setObjectName(QLatin1String(name));
    if (key != Qt::Key_unknown) {
      a->setShortcut(QKeySequence(Qt::CTRL | key));
      a->setShortcutContext(Qt::WindowShortcut);
    }
    // The action is added to the window as well as to the menu, so its shortcut is tied to the
    // window itself.
    addAction(a);
    return a;
  };
  eca = item("eca", QStringLiteral("Exportar Cabrillo"), Qt::Key_C);
  ead = item("ead", QStringLiteral("Exportar ADIF"), Qt::Key_A);
  // Ctrl+F belongs to the keyer, which switches the dark background with it.
  IMP_C_FT8 = item("IMP_C_FT8", QStringLiteral("Importar Cabrillo FT4/FT8"), Qt::Key_unknown);
  elo = item("elo", QStringLiteral("Eliminar Log"), Qt::Key_E);
  tbp = item("tbp", QStringLiteral("Transferir a Base Principal"), Qt::Key_T);
  amc = item("amc", QStringLiteral("Actualización MasterCheck"), Qt::Key_M);
  sdc = item("sdc", QStringLiteral("Salir de Concurso"), Qt::Key_S);

  // The contest.
  Frame3 = make<QGroupBox>(this, "Frame3");
  Frame3->setTitle(QStringLiteral("Log ..."));
  Frame3->setGeometry(10, 30, 420, 68);
  Label5[0] = label(Frame3, "Label5_0", QStringLiteral("Concurso:"), 10, 20, 80);
  Label5[1] = label(Frame3, "Label5_1", QStringLiteral("Serie Tipo:"), 10, 42, 80);
  Label2 = label(Frame3, "Label2", QStringLiteral("Label2"), 92, 20, 320);
  Label3 = label(Frame3, "Label3", QString(), 92, 42, 120);
  Label9 = label(Frame3, "Label9", QStringLiteral("0 QSOs "), 260, 42, 150);
  // Never shown: OpenContest() writes the fixed exchange into it.
  Label4 = label(Frame3, "Label4", QString(), 0, 0, 10);
  Label4->hide();
  QFont bold = font();
  bold.setBold(true);
  for (QLabel* l : {Label2, Label3, Label9}) l->setFont(bold);
  Label2->setStyleSheet(QStringLiteral("color: #C00000;"));
  Label9->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  Check7 = make<QCheckBox>(this, "Check7");
  Check7->setText(QStringLiteral("&Fondo Oscuro"));
  Check7->setGeometry(445, 40, 130, 22);
  Check2 = make<QCheckBox>(this, "Check2");
  Check2->setText(QStringLiteral("QTR Manual"));
  Check2->setGeometry(445, 66, 130, 22);
  // Red text through the palette: a style sheet would hide the palette's background, and with it
  // the blink.
  QPalette red = Check2->palette();
  red.setColor(Check2->foregroundRole(), QColor(0xFF, 0, 0));
  red.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
  Check2->setPalette(red);
  Check2->setAutoFillBackground(true);
  Check8 = make<QCheckBox>(this, "Check8");
  Check8->setText(QStringLiteral("MasterCheck"));
  Check8->setChecked(true);
  Check8->hide();

  // The indexes have gaps: no label is made for 7 or 9, and those entries stay null. Code that
  // walks the array has to expect that.
  Label1.fill(nullptr);
  Label1[3] = label(this, "Label1_3", QStringLiteral("Mi Señal Distintiva"), 590, 30, 140);
  Text2 = box(this, "Text2", 590, 50, 130);
  Label1[4] = label(this, "Label1_4", QStringLiteral("Fecha y Hora UTC"), 735, 30, 160);
  Fecha = box(this, "Fecha", 735, 50, 95);
  Hora = box(this, "Hora", 835, 50, 60);
  // Disabled until the operator ticks manual time; Check2_Click() switches both boxes.
  Fecha->setEnabled(false);
  Hora->setEnabled(false);

  // The QSO being entered.
  Label1[0] = label(this, "Label1_0", QStringLiteral("Corresponsal"), 10, 108, 170);
  Corresponsal = box(this, "Corresponsal", 10, 128, 170, 32);
  Label1[1] = label(this, "Label1_1", QStringLiteral("Serie Enviada"), 190, 108, 100);
  RSE = box(this, "RSE", 190, 128, 100, 32);
  Label1[2] = label(this, "Label1_2", QStringLiteral("Serie Recibida"), 300, 108, 100);
  RSR = box(this, "RSR", 300, 128, 100, 32);
  Label1[6] = label(this, "Label1_6", QStringLiteral("Banda"), 410, 108, 80);
  Combo2 = make<QComboBox>(this, "Combo2");
  Combo2->setGeometry(410, 128, 80, 32);
  Label1[8] = label(this, "Label1_8", QStringLiteral("Modo"), 500, 108, 80);
  Combo1 = make<QComboBox>(this, "Combo1");
  Combo1->setGeometry(500, 128, 80, 32);
  // The casts give the list one element type, as a braced list of different widget pointers would
  // not compile.
  for (QWidget* w : {static_cast<QWidget*>(Corresponsal), static_cast<QWidget*>(RSE), static_cast<QWidget*>(RSR),
                     static_cast<QWidget*>(Combo2), static_cast<QWidget*>(Combo1)})
    w->setFont(entryFont);

  // These frequency controls are hidden and have no place in the layout, but they exist and get
  // starting values in setCaptions(), so code can read them.
  Label1[5] = label(this, "Label1_5", QStringLiteral("MHz"), 0, 0, 30);
  Label1[10] = label(this, "Label1_10", QStringLiteral("KHz"), 0, 0, 30);
  mhz = make<QComboBox>(this, "mhz");
  Label6 = label(this, "Label6", QString(), 0, 0, 40);
  Text1 = box(this, "Text1", 0, 0, 50);
  for (QWidget* w : {static_cast<QWidget*>(Label1[5]), static_cast<QWidget*>(Label1[10]), static_cast<QWidget*>(mhz),
                     static_cast<QWidget*>(Label6), static_cast<QWidget*>(Text1)})
    w->hide();

  Label7 = label(this, "Label7", QStringLiteral("DUPLICADO"), 10, 166, 120, 24);
  Label7->setAlignment(Qt::AlignCenter);
  Label7->setStyleSheet(QStringLiteral("background: #FF0000; color: #FFFFFF; font-weight: bold;"));
  Label7->hide();
  Label11 = label(this, "Label11", QString(), 140, 166, 420, 24);
  Label11->setStyleSheet(QStringLiteral("background: #000080; color: #FFFFFF; padding-left: 4px;"));

  Frame4 = make<QGroupBox>(this, "Frame4");
  Frame4->setTitle(QStringLiteral("Trabajado antes"));
  Frame4->setGeometry(10, 196, 560, 130);
  ListView1 = make<QTreeWidget>(Frame4, "ListView1");
  ListView1->setGeometry(8, 20, 544, 102);
  ListView1->setRootIsDecorated(false);
  platform::KeepRowsReadable(ListView1);
  Frame4->hide();
  Frame5 = make<QGroupBox>(this, "Frame5");
  Frame5->setTitle(QStringLiteral("Multiplicador CAHF"));
  Frame5->hide();

  // Keyer and voice caller panels (their behaviour belongs to the keyer).
  Frame1 = make<QGroupBox>(this, "Frame1");
  Frame1->setTitle(QStringLiteral("Macros CW"));
  Frame1->setGeometry(590, 100, 230, 226);
  const char* macroNames[] = {"F1-CQ", "F2-Serie", "F3-TU", "F4-Mi Call", "F5-SuCall", "F6-AGN?", "F7- NR?"};
  // The first four labels form the left column and the other three the right one: index 5 gives x
  // 118 and y 40. The temporary name text lives until the call ends, and make() copies it into the
  // object name.
  for (int i = 0; i < 7; ++i) {
    macros[i] = label(Frame1, QStringLiteral("macros_%1").arg(i).toLatin1().constData(), QLatin1String(macroNames[i]),
                      i < 4 ? 10 : 118, 20 + (i % 4) * 20, 106);
  }
  HScroll1 = make<QScrollBar>(Frame1, "HScroll1");
  HScroll1->setOrientation(Qt::Horizontal);
  HScroll1->setRange(10, 40);
  // Matches the "20" that the speed label starts with; change both together.
  HScroll1->setValue(20);
  // The speed label reads "Vel=28 ppm" once the keyer runs: room for it beside the bar.
  HScroll1->setGeometry(10, 108, 96, 18);
  LabelVel = label(Frame1, "LabelVel", QStringLiteral("20"), 110, 108, 74);
  Label10 = label(Frame1, "Label10", QStringLiteral("PPM"), 186, 108, 38);
  Combo3 = make<QComboBox>(Frame1, "Combo3");
  // Wide enough for "NINGUNO" beside the arrow.
  Combo3->setGeometry(10, 134, 102, 24);
  Check3 = make<QCheckBox>(Frame1, "Check3");
  Check3->setText(QStringLiteral("DTR"));
  Check3->setGeometry(118, 134, 52, 24);
  Check4 = make<QCheckBox>(Frame1, "Check4");
  Check4->setText(QStringLiteral("RTS"));
  Check4->setGeometry(172, 134, 52, 24);
  Check5 = make<QCheckBox>(Frame1, "Check5");
  Check5->setText(QStringLiteral("0T-9N"));
  Check5->setGeometry(10, 162, 70, 24);
  Check6 = make<QCheckBox>(Frame1, "Check6");
  Check6->setText(QStringLiteral("Peso"));
  Check6->setGeometry(86, 162, 60, 24);
  Image1 = label(Frame1, "Image1", QString(), 160, 166, 16, 16);
  Image1->setStyleSheet(QStringLiteral("background: #400000; border-radius: 8px;"));
  Picture1 = label(Frame1, "Picture1", QStringLiteral("Keyer"), 184, 164, 40, 20);
  Picture1->setToolTip(QStringLiteral("Keyer Manual (flecha abajo)"));
  Command5 = make<QPushButton>(Frame1, "Command5");
  Command5->setText(QStringLiteral("Editar Macros"));
  Command5->setGeometry(10, 192, 120, 26);
  // Lies over the same area as the voice caller's controls made next. applyPanelForMode() shows
  // one group or the other, never both.
  Frame1->hide();

  Label13 = label(this, "Label13", QStringLiteral("Llamador CQ (F1)"), 600, 110, 200, 20);
  sFondo = make<QFrame>(this, "sFondo");
  sFondo->setGeometry(600, 134, 200, 14);
  sFondo->setStyleSheet(QStringLiteral("background: #FFFFFF; border: 1px solid #808080;"));
  sPorcentaje = make<QFrame>(this, "sPorcentaje");
  // The filled part of the progress bar, laid over sFondo at the same spot and starting with no
  // width.
  sPorcentaje->setGeometry(600, 134, 0, 14);
  sPorcentaje->setStyleSheet(QStringLiteral("background: #0000FF;"));
  Label8 = label(this, "Label8", QStringLiteral("Tx"), 600, 156, 40, 22);
  Label8->setAlignment(Qt::AlignCenter);
  Label8->setStyleSheet(QStringLiteral("background: #400000; color: #FFFFFF;"));

  // The contest's QSOs.
  ListView2 = make<QTreeWidget>(this, "ListView2");
  ListView2->setGeometry(10, 336, 810, 274);
  ListView2->setRootIsDecorated(false);
  // Lets Qt measure one row instead of all of them, which matters in a long log; it requires that
  // the rows really are equally high.
  ListView2->setUniformRowHeights(true);
  ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView2->setAlternatingRowColors(false);
  platform::KeepRowsReadable(ListView2);

  // MasterCheck.
  Frame2 = make<QGroupBox>(this, "Frame2");
  Frame2->setTitle(QStringLiteral("MasterCheck"));
  Frame2->setGeometry(830, 100, 170, 510);
  MCheck = make<QTextEdit>(Frame2, "MCheck");
  MCheck->setGeometry(8, 22, 154, 480);
  MCheck->setReadOnly(true);
  QFont mono(QStringLiteral("Monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  mono.setPointSize(11);
  mono.setBold(true);
  MCheck->setFont(mono);
  List1 = make<QListWidget>(this, "List1");
  List2 = make<QListWidget>(this, "List2");
  List1->hide();
  List2->hide();

  Command1 = make<QPushButton>(this, "Command1");
  Command1->setText(QStringLiteral("Cabrillo"));
  Command2 = make<QPushButton>(this, "Command2");
  Command2->setText(QStringLiteral("ADIF"));
  Command3 = make<QPushButton>(this, "Command3");
  Command3->setText(QStringLiteral("Eliminar"));
  Command4 = make<QPushButton>(this, "Command4");
  Command4->setText(QStringLiteral("LogPPal"));
  // In a dialog, push buttons are auto-default, so Enter in an entry box could press one of them.
  // These four stay hidden, and their work is reached through the menu too.
  for (QPushButton* b : {Command1, Command2, Command3, Command4}) {
    b->hide();
    b->setAutoDefault(false);
  }
  Command5->setAutoDefault(false);

  // None of the timers runs yet. connectHandlers() starts Timer1, the one-second tick, and
  // Check2_Click() starts Timer3, whose 250 ms make a full blink of half a second.
  Timer1 = make<QTimer>(this, "Timer1");
  Timer1->setInterval(1000);
  Timer2 = make<QTimer>(this, "Timer2");
  Timer2->setInterval(500);
  Timer2->setSingleShot(true);
  Timer3 = make<QTimer>(this, "Timer3");
  Timer3->setInterval(250);
  Timer4 = make<QTimer>(this, "Timer4");
  Timer4->setInterval(5000);

  // Tab follows the order in which a QSO is entered: callsign, serial sent, serial received, band,
  // mode.
  setTabOrder(Corresponsal, RSE);
  setTabOrder(RSE, RSR);
  setTabOrder(RSR, Combo2);
  setTabOrder(Combo2, Combo1);
}

void Form4::setCaptions() {
  // The two lists do not share column numbers: this one has report columns, so the callsign worked
  // is column 9 here and column 8 in ListView1.
  twipsHeaders(ListView2, {{QStringLiteral("Indice"), 0},
                           {QStringLiteral("ID"), 0},
                           {QStringLiteral("Frec"), 750},
                           {QStringLiteral("Modo"), 750},
                           {QStringLiteral("Fecha"), 1500},
                           {QStringLiteral("Hora"), 1000},
                           {QStringLiteral("Estación"), 1500},
                           {QStringLiteral("RSe"), 750},
                           {QStringLiteral("SerieE"), 1500},
                           {QStringLiteral("Corresponsal"), 2000},
                           {QStringLiteral("RSr"), 750},
                           {QStringLiteral("SerieR"), 1500}});
  // The first two columns have width 0 and are hidden, as in the list above.
  twipsHeaders(ListView1, {{QStringLiteral("Indice"), 0},
                           {QStringLiteral("ID"), 0},
                           {QStringLiteral("Frec"), 750},
                           {QStringLiteral("Modo"), 750},
                           {QStringLiteral("Fecha"), 1500},
                           {QStringLiteral("Hora"), 750},
                           {QStringLiteral("Estación"), 1000},
                           {QStringLiteral("SerieE"), 750},
                           {QStringLiteral("Corresponsal"), 2000},
                           {QStringLiteral("SerieR"), 750}});
  // "PH" is not among the modes, so a stored "PH" has to be read as "SSB" before it can be
  // selected.
  Combo1->addItems({QStringLiteral("SSB"), QStringLiteral("FM"), QStringLiteral("CW"), QStringLiteral("DG")});
  Combo2->addItems({QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("40m"), QStringLiteral("20m"),
                    QStringLiteral("15m"), QStringLiteral("10m"), QStringLiteral("6m"), QStringLiteral("2m")});
  Combo2->setCurrentText(QStringLiteral("80m"));
  // Runs in the same order as the bands in Combo2: "80m" and "3" are both at index 1, so the
  // starting values agree.
  mhz->addItems({"1", "3", "7", "14", "21", "28", "6", "2"});
  mhz->setCurrentText(QStringLiteral("3"));
  Text1->setText(QStringLiteral("650"));
  // "NINGUNO" first, the default until the operator chooses the port that keys the transmitter.
  Combo3->addItem(QStringLiteral("NINGUNO"));
  // The ports present when the window is built; one plugged in later appears when the window is
  // next created.
  Combo3->addItems(platform::AvailableSerialPorts());
}

void Form4::connectHandlers() {
  connect(Timer1, &QTimer::timeout, this, &Form4::Timer1_Timer);
  connect(Timer3, &QTimer::timeout, this, &Form4::Timer3_Timer);
  connect(Timer4, &QTimer::timeout, this, &Form4::Timer4_Timer);
  // clicked comes from the operator alone, whereas toggled on the next line also comes from
  // setChecked(). Form_Activate() relies on that to apply the stored dark background.
  connect(Check2, &QCheckBox::clicked, this, &Form4::Check2_Click);
  connect(Check7, &QCheckBox::toggled, this, &Form4::Check7_Click);
  // activated is not sent when code sets the list, so the presets in presetFromStore() do not run
  // these two handlers.
  connect(Combo1, &QComboBox::activated, this, &Form4::Combo1_Click);
  connect(Combo2, &QComboBox::activated, this, &Form4::Combo2_Click);
  // textChanged is also sent when code sets the text, so filling or clearing the box runs this
  // handler too.
  connect(Corresponsal, &QLineEdit::textChanged, this, &Form4::Corresponsal_Change);
  connect(Text2, &QLineEdit::textChanged, this, &Form4::Text2_Change);
  connect(ListView2, &QTreeWidget::itemDoubleClicked, this, &Form4::ListView2_DblClick);
  connect(elo, &QAction::triggered, this, &Form4::Command3_Click);
  connect(Command3, &QPushButton::clicked, this, &Form4::Command3_Click);
  connect(tbp, &QAction::triggered, this, &Form4::Command4_Click);
  connect(Command4, &QPushButton::clicked, this, &Form4::Command4_Click);
  connect(amc, &QAction::triggered, this, &Form4::amc_Click);
  connect(sdc, &QAction::triggered, this, &Form4::sdc_Click);
  // The name and own callsign are read when the command runs, not when it is connected, because no
  // contest is open at this point.
  auto cabrillo = [this] { contest_exchange::ExportCabrillo(ContestName, Text2->text()); };
  auto adif = [this] { contest_exchange::ExportContestAdif(ContestName, Text2->text()); };
  connect(eca, &QAction::triggered, this, cabrillo);
  connect(Command1, &QPushButton::clicked, this, cabrillo);
  connect(ead, &QAction::triggered, this, adif);
  connect(Command2, &QPushButton::clicked, this, adif);
  connect(IMP_C_FT8, &QAction::triggered, this, [this] {
    // The list is rebuilt only when at least one QSO came in; a cancelled or empty import leaves
    // it as it is.
    if (contest_exchange::ImportCabrilloFt8(ContestName, Text2->text(), SerialType) > 0) LoadContestLog(ContestName);
  });
  // Qt calls the filter installed last first, so the order of installation from here on decides
  // who sees a key first.
  installEntryFilters();
  platform::ChooseOnlyInOpenLists(this);
  // Band and mode change by the arrows while the operator types on; the keying port only by a pick.
  platform::ArrowsStepClosedList(Combo2);
  platform::ArrowsStepClosedList(Combo1);
  // After the entry filters and the lists' own: the window sees every key before them (Enter, the
  // keyer's keys).
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  MCheck->viewport()->installEventFilter(this);
  Timer1->start();
}

void Form4::ShowMasterCount(int count) { Frame2->setTitle(QStringLiteral("MasterCheck (%1)").arg(count)); }

// Puts a contest into the window: first its name, serial type and limits, then its QSOs, then the
// presets in Form_Activate(). A contest just created skips the reading and starts with an empty
// list.
void Form4::OpenContest(const QString& name, const QString& serialType, const QString& fixedExchange, bool created) {
  // Stays set until the end of Form_Activate(), so the whole filling of the form counts as
  // loading.
  State().ContestFormLoading = true;
  ContestName = name;
  SerialType = serialType;
  FixedExchange = fixedExchange;
  Label2->setText(name);
  Label3->setText(serialType);
  Label4->setText(fixedExchange);
  // Set before the presets write to the boxes. A running serial and a fixed exchange have
  // different limits.
  for (QLineEdit* box : {RSE, RSR}) platform::SetTextLimit(box, ContestExchangeLimit(serialType == kIncremental));
  if (created) {
    ListView2->clear();
    QsoCount = 0;
    Label9->setText(QStringLiteral("0 QSOs "));
    RSE->setText(serialType == kIncremental ? QStringLiteral("1") : QString());
  } else {
    LoadContestLog(name);
  }
  // Called directly so that its work is done at once instead of after the first second.
  Timer1_Timer();
  Form_Activate();
}

// Brings the form to its starting state. The mode is preset before the panel is chosen, since the
// panel depends on it, and the opened hook runs when both are in place.
void Form4::Form_Activate() {
  const QString band = Combo2->currentText();
  Combo2->setCurrentText(band.isEmpty() ? QStringLiteral("80m") : band);
  sPorcentaje->resize(0, sPorcentaje->height());
  // This can only switch dark on; a new window is already light from the constructor. setChecked()
  // triggers Check7_Click(), which paints the window.
  if (LoadDarkBackground()) Check7->setChecked(true);
  presetFromStore();
  applyPanelForMode();
  if (g_hooks.opened) g_hooks.opened(*this);
  // Read after the opened hook, so the label shows the own callsign as the hook leaves it.
  macros[3]->setText(QStringLiteral("F4-") + Text2->text());
  // Last on purpose: clearing it earlier would let the mode list take clicks while the form is
  // still being set.
  State().ContestFormLoading = false;
}

// Continues where the contest left off: band and mode of the latest QSO, and the exchange to send.
// Without QSOs the band keeps its present choice.
void Form4::presetFromStore() {
  if (ContestName.isEmpty()) return;
  try {
    const QString mode = LastContestMode(ContestName);
    const QString band = LastContestBand(ContestName);
    if (!band.isEmpty()) Combo2->setCurrentText(band);
    if (SerialType == kFija) {
      platform::SetStoredText(RSE, FixedExchange, kContestExchangeLength);
      // With a fixed exchange the mode is reduced to three choices: "PH" becomes "SSB", and a
      // stored "FT8" becomes "DG". A contest without QSOs has an empty mode and so starts in "DG"
      // too.
      QString m = mode == QLatin1String("PH") ? QStringLiteral("SSB") : mode;
      if (m != QLatin1String("SSB") && m != QLatin1String("CW")) m = QStringLiteral("DG");
      Combo1->setCurrentText(m);
    } else {
      // Has to precede the serial, which is counted per mode and reads the mode back from the
      // list.
      if (!mode.isEmpty()) Combo1->setCurrentText(mode);
      platform::SetStoredText(RSE, NextContestSerial(ContestName, Combo1->currentText()), kContestSerialLength);
    }
  } catch (const store::DbError& e) {
    platform::MsgBox(e.message(), platform::vbCritical);
  }
}

// Qt sends this change both when the window gains and when it loses activation, so
// isActiveWindow() picks the gain. The loading flag then means that an editor was opened from here
// and the operator has come back.
void Form4::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && State().ContestFormLoading) ReturnFromEditor();
}

// The editor may have changed or removed a QSO, so the highest serial is looked up again; clearing
// the flag makes the mode list respond to clicks once more.
void Form4::ReturnFromEditor() {
  State().ContestFormLoading = false;
  showNextSerial();
}

void Form4::showNextSerial() {
  // A fixed exchange does not count up, so the box is left alone.
  if (SerialType == kFija || ContestName.isEmpty()) return;
  try {
    platform::SetStoredText(RSE, NextContestSerial(ContestName, Combo1->currentText()), kContestSerialLength);
  } catch (const store::DbError&) {
    // The serial in the box stays; the operator can still type one.
  }
}

// QDialog answers Esc with reject(); this empty override keeps the window open.
void Form4::reject() {
  // Esc belongs to the key handling; the window closes through its close box or "Salir de Concurso".
}

// Asks before dropping a callsign that is typed but not logged. A refusal returns before the
// closing hook and the save, so the window goes on working as before. With leaving_ set, the
// question, the hook and the save are all skipped.
void Form4::closeEvent(QCloseEvent* event) {
  if (!leaving_ && !Corresponsal->text().isEmpty()) {
    // "No" is the default button, so a stray Enter keeps the QSO.
    const int r = platform::MsgBox(Corresponsal->text() + QStringLiteral(" sin registrar, lo descarta?"),
                                   platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
    if (r != platform::vbYes) {
      event->ignore();
      return;
    }
  }
  if (!leaving_) {
    if (g_hooks.closing) g_hooks.closing(*this);
    SaveDarkBackground(Check7->isChecked());
  }
  event->accept();
  // The deletion is deferred until control returns to the event loop, so the timers are stopped
  // now to keep them from ticking in a closed window.
  Timer1->stop();
  Timer3->stop();
  // Closing unloads the window: the next opening starts from its design state.
  deleteLater();
}

void Form4::sdc_Click() {
  // The files first, as the operator may still keep the window for a call not logged; the port
  // stays open until the window really closes, so the key still works if it stays.
  if (g_hooks.saving) g_hooks.saving(*this);
  SaveDarkBackground(Check7->isChecked());
  // Goes through closeEvent(), so the question about an unlogged callsign is asked here as well.
  close();
}

// Changes a copy of the widget's palette and sets it back, so its other colours, such as the red
// text of Check2, survive.
void Form4::setBackground(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  // A list paints the area behind its rows with the Base role, unlike the other widgets here.
  if (w == ListView2) {
    p.setColor(QPalette::Base, c);
  } else {
    p.setColor(QPalette::Window, c);
    // A check box fills its background with the button role, not the window role.
    p.setColor(w->backgroundRole(), c);
  }
  w->setPalette(p);
  // Without this, Qt leaves the background of a plain child widget unpainted and the parent shows
  // through.
  w->setAutoFillBackground(true);
}

void Form4::applyScheme(const QColor& back, const QColor& list) {
  setBackground(this, back);
  setBackground(ListView2, list);
  // Labels are named one by one because Label1 has null entries, and the hidden MHz and KHz labels
  // need no colour. A new visible label has to be added here to follow the scheme.
  const QList<QWidget*> painted = {Check7,   Check8,    Check2,    Frame2,    Frame3,    Frame5,
                                   Label5[0], Label5[1], Label2,    Label3,    Label1[0], Label1[1],
                                   Label1[2], Label1[3], Label1[4], Label1[6], Label1[8]};
  for (QWidget* w : painted) setBackground(w, back);
}

void Form4::ApplyContestDarkColors() { applyScheme(kGrey, kGrey); }

void Form4::ApplyContestLightColors() { applyScheme(buttonFace(), kWhite); }

void Form4::Check7_Click() {
  if (Check7->isChecked())
    ApplyContestDarkColors();
  else
    ApplyContestLightColors();
  // Returns the keyboard to the callsign box, so the operator can type on after switching.
  Corresponsal->setFocus();
}

void Form4::Timer3_Timer() {
  // The colour itself holds the blink state: white turns to the face colour, and anything else
  // turns to white. This works because setBackground() writes the same role that is read here.
  const QColor now = Check2->palette().color(QPalette::Window);
  setBackground(Check2, now == kWhite ? buttonFace() : kWhite);
}

// Manual time enables the date and time boxes, stops Timer1 and makes the check box blink as a
// reminder. Unticking reverses each of these.
void Form4::Check2_Click() {
  if (Check2->isChecked()) {
    Timer3->start();
    Fecha->setEnabled(true);
    Hora->setEnabled(true);
    Timer1->stop();
  } else {
    Timer3->stop();
    Fecha->setEnabled(false);
    Hora->setEnabled(false);
    // The blink may have stopped on white, so the background is put back explicitly.
    setBackground(Check2, buttonFace());
    Timer1->start();
  }
}

// "CW" shows the macro panel; any other mode, "DG" and "FM" included, shows the voice caller. The
// hook comes last and so finds the panels already switched.
void Form4::applyPanelForMode() {
  const bool cw = Combo1->currentText() == QLatin1String("CW");
  Frame1->setVisible(cw);
  Command5->setVisible(cw);
  for (QWidget* w : {static_cast<QWidget*>(sFondo), static_cast<QWidget*>(sPorcentaje), static_cast<QWidget*>(Label8),
                     static_cast<QWidget*>(Label13)})
    w->setVisible(!cw);
  if (g_hooks.modeChanged) g_hooks.modeChanged(*this, Combo1->currentText());
}

}  // namespace contest
