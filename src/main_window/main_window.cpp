/*
 * Builds the main window by hand, fits it to size changes and lets other code reach it. The
 * constructor makes the frames and their controls, then the timers and the menu, sizes the window,
 * connects handlers and key filters, and last sets the links and runs Form_Load. The order
 * matters: the loose controls are placed from frames built earlier, and MainForm() has to answer
 * while construction is still going on. Controls belong to their Qt parents, and the members are
 * plain pointers to them. resizeEvent scales everything from the recorded layout, and the
 * destructor stops the voice caller before the links are undone.
 */
#include "main_window/main_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>

#include "dialogs/ptt_line.h"
#include "main_window/links.h"
#include "main_window/voice_caller.h"
#include "main_window/log_columns.h"
#include "store/log_pages.h"
#include "main_window/state.h"
#include "main_window/ui_font.h"
#include "platform/closed_lists.h"
#include "platform/enter_keys.h"
#include "platform/form_registry.h"
#include "platform/readable_rows.h"
#include "platform/web_browser.h"
#include "platform/text_limit.h"
#include "platform/typed_ahead.h"

namespace main_window {
namespace {

// Design sizes are in twips; 15 twips make one pixel.
constexpr int kTwipsPerPixel = 15;
// The log frame is this much taller than the classic layout (and the window with it), so that a
// page of 20 rows as tall as accented capitals over descenders shows whole in the list.
constexpr int kPageRoomTwips = 300;
// Integer division drops the rest: a width of 8900 twips gives 593 pixels, not 593.33. Frames are
// placed with this, while most controls inside them are given in pixels directly.
QRect tw(int left, int top, int width, int height) {
  return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}

// The parent goes last, after the widget's own arguments, as Qt's constructors expect:
// make<QLabel>(f, "Label7", text) calls QLabel(text, f). The parent then owns the widget, so no
// member made this way needs a delete.
template <class W, class... Args>
W* make(QWidget* parent, const char* name, Args&&... args) {
  W* w = new W(std::forward<Args>(args)..., parent);
  w->setObjectName(QLatin1String(name));
  return w;
}

// Three roles are set because labels draw with WindowText, edit boxes with Text and buttons with
// ButtonText; one helper then serves them all.
void setTextColor(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  p.setColor(QPalette::ButtonText, c);
  w->setPalette(p);
}

// A child widget does not paint its Window colour by itself, so without the auto fill the palette
// change would not show.
void setBackColor(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QLabel* caption(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h = 14) {
  QLabel* l = make<QLabel>(parent, name, text);
  l->setGeometry(x, y, w, h);
  return l;
}

QLineEdit* box(QWidget* parent, const char* name, int maxLength, int x, int y, int w, int h = 22) {
  QLineEdit* e = make<QLineEdit>(parent, name);
  platform::SetTextLimit(e, maxLength);
  e->setGeometry(x, y, w, h);
  return e;
}

// The colour goes into the style sheet in its #rrggbb form: QColor(255, 255, 0) becomes #ffff00.
// Disabled buttons keep this background and only their text turns grey.
QPushButton* coloredButton(QWidget* parent, const char* name, const QString& text, const QColor& c) {
  QPushButton* b = make<QPushButton>(parent, name, text);
  b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #7a7a7a; border-radius: 2px; "
                                  "font-weight: bold; }"
                                  "QPushButton:disabled { color: #6a6a6a; }")
                       .arg(c.name()));
  return b;
}

// Draws the picture afresh for the size given, so it stays sharp where a stretched pixmap would
// blur. At a height of 42 the unit is 0.5 and the mast's legs spread 5 pixels instead of 10; pen
// widths and the corner radius stay fixed.
QPixmap logo(const QSize& size) {
  const double unit = size.height() / 84.0;  // drawn for 84 pixels, scaled with the window
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(1, 1, size.width() - 2, size.height() - 2);
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, QColor(20, 60, 140));
  g.setColorAt(1, QColor(10, 30, 80));
  p.setBrush(g);
  p.setPen(QPen(QColor(200, 200, 220), 1));
  p.drawRoundedRect(r, 8, 8);
  // A mast with its waves.
  const double cx = r.center().x(), top = r.top() + r.height() * 0.18, bottom = r.top() + r.height() * 0.62;
  p.setPen(QPen(QColor(250, 210, 60), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(cx, top), QPointF(cx, bottom));
  p.drawLine(QPointF(cx, top + 6 * unit), QPointF(cx - 10 * unit, bottom));
  p.drawLine(QPointF(cx, top + 6 * unit), QPointF(cx + 10 * unit, bottom));
  p.setPen(QPen(QColor(250, 210, 60), 2));
  p.setBrush(Qt::NoBrush);
  for (int i = 1; i <= 2; ++i) {
    const double rad = 8.0 * i * unit;
    // Qt counts arc angles in sixteenths of a degree, so this runs from 30 degrees over a span of
    // 120, to 150: a wave above the mast's top.
    p.drawArc(QRectF(cx - rad, top - rad, 2 * rad, 2 * rad), 30 * 16, 120 * 16);
  }
  p.setPen(QColor(255, 255, 255));
  // The font size has a floor of 5, so the letters do not shrink away in a small window.
  p.setFont(UiFont(std::max(5.0, 10 * unit), true));
  p.drawText(QRectF(r.left(), bottom + 2, r.width(), r.bottom() - bottom - 2), Qt::AlignCenter,
             QStringLiteral("TD"));
  return pm;
}

// Set only while the constructor runs; it does not own the window.
Form1* g_building = nullptr;

}  // namespace

// During construction this gives the unfinished window, so that what the constructor calls, such
// as Form_Load, can use MainForm() too. Such code may rely only on the controls built by then.
Form1& MainForm() { return g_building ? *g_building : platform::SingleForm<Form1>(); }

// Looks without creating: unlike MainForm(), it returns null when no main window exists, which
// suits callers that must not bring one up. Hidden windows are found as well.
Form1* OpenMainForm() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<Form1*>(w)) return f;
  return nullptr;
}

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
  // Must come before anything that might call MainForm().
  g_building = this;
  setObjectName(QStringLiteral("Form1"));
  setFont(UiFont(8.25));
  setWindowTitle(QStringLiteral("Tolvaran Dorudiz"));
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  setCentralWidget(client_);

  // buildWindowControls reads the geometry of Frame1 and Frame3 and moves Command14 and Command7,
  // so the entry and log frames have to be built before it.
  buildEntryFrame(client_);
  buildStationFrame(client_);
  buildLogFrame(client_);
  buildPageBar(client_);
  buildWindowControls(client_);
  buildMergeTool(client_);
  buildTimers();
  buildMenu();

  // Design client area 13440 x 9990 twips, and the log frame's extra room below.
  const QRect area = tw(0, 0, 13440, 9990 + kPageRoomTwips);
  // The design area is 896 x 686 pixels, so the client may shrink to 448 x 343.
  client_->setMinimumSize(area.size() / 2);
  // The menu bar takes its height from the window, not from the client area, so it is added here;
  // without it the lowest controls would lose that much room.
  resize(area.width(), area.height() + menuBar()->sizeHint().height());

  connectHandlers();
  // Before the key preview, which then sees every key of a closed list first.
  platform::ChooseOnlyInOpenLists(this);
  setupEntryHandlers();
  // Message boxes tell keys typed ahead of them by the desktop's time of the keys.
  platform::WatchDesktopKeyTimes();
  // Enter on a focused button presses it, before the entry's own Enter (which stores or moves on)
  // sees the key.
  platform::EnterPressesFocusedButtons(this);
  // The hooks are in place before Form_Load, so whatever it starts can already reach this window
  // through them.
  WireMainWindowLinks();
  Form_Load();
  // Cleared last: from here on MainForm() goes through SingleForm again.
  g_building = nullptr;
}

Form1::~Form1() {
  // Before the children go: the voice call drops PTT and stops while what it reports to is whole.
  dialogs::SetPttIndicator({});
  // Deleted by hand because Qt would otherwise remove it along with the other children, in an
  // order not chosen here. Deleting null is harmless if no caller was made.
  delete voiceCaller_;
  voiceCaller_ = nullptr;
  // From here the dialog and the online panels hold no hook that would call MainForm() for a
  // window on its way out.
  UnwireMainWindowLinks();
}

// Frame1 is 593 x 217 pixels at (8, 0), and its children are placed relative to it. The entry
// fields keep to the left part: Obs ends at 416, short of the satellite panel that starts at 432.
void Form1::buildEntryFrame(QWidget* client) {
  Frame1 = make<QGroupBox>(client, "Frame1");
  Frame1->setGeometry(tw(120, 0, 8900, 3255));
  Frame1->setFont(UiFont(9.75, true));
  setTextColor(Frame1, QColor(0, 0, 128));
  QWidget* f = Frame1;
  const QFont normal = UiFont(8.25);

  // Index i is the place in Label1 and is also stored as the "Index" property. This frame fills 0
  // to 5 and 8 to 11; buildStationFrame adds 6 and 7. Font and colour are set on each caption
  // because children would otherwise take the frame's bold dark blue.
  auto label1 = [&](int i, const QString& text, int x, int y, int w) {
    Label1[i] = caption(f, "Label1", text, x, y, w);
    Label1[i]->setProperty("Index", i);
    Label1[i]->setFont(normal);
    setTextColor(Label1[i], QColor(0, 0, 0));
  };

  label1(0, QStringLiteral("Corresponsal"), 12, 22, 80);
  Corresponsal = box(f, "Corresponsal", 15, 12, 38, 150, 30);
  Corresponsal->setFont(UiFont(14.25, true));
  label1(4, QStringLiteral("        Fecha              Hora"), 170, 22, 170);
  Fecha = box(f, "Fecha", 10, 170, 40, 96, 26);
  Hora = box(f, "Hora", 5, 272, 40, 56, 26);
  for (QLineEdit* e : {Fecha, Hora}) e->setFont(UiFont(9.75, true));
  Label11 = make<QLabel>(f, "Label11", QStringLiteral("UTC"));
  Label11->setGeometry(332, 44, 30, 18);
  Label11->setAlignment(Qt::AlignCenter);
  Label11->setFont(UiFont(8.25, true));
  setBackColor(Label11, QColor(255, 0, 0));
  setTextColor(Label11, Qt::white);
  Label11->setToolTip(QStringLiteral("Clic para cambiar LU/UTC"));
  Label11->hide();

  label1(1, QStringLiteral("RS(e)"), 12, 78, 44);
  label1(2, QStringLiteral("RS(r)"), 62, 78, 44);
  label1(5, QStringLiteral("MHz"), 112, 78, 50);
  label1(10, QStringLiteral("KHz"), 170, 78, 44);
  label1(9, QStringLiteral("Banda"), 220, 78, 50);
  label1(8, QStringLiteral("Modo"), 280, 78, 80);
  RSE = box(f, "RSE", 3, 12, 94, 44, 24);
  RSR = box(f, "RSR", 3, 62, 94, 44, 24);
  for (QLineEdit* e : {RSE, RSR}) {
    // Both reports start at "59", so a usual contact needs no typing here.
    e->setText(QStringLiteral("59"));
    e->setFont(UiFont(9.75, true));
  }
  // The list is left empty here, as is Combo1 below; this function sets only place and font.
  mhz = make<QComboBox>(f, "mhz");
  mhz->setGeometry(112, 94, 54, 24);
  Text1 = box(f, "Text1", 3, 170, 94, 44, 24);
  Text1->setFont(UiFont(9.75, true));
  setTextColor(Text1, QColor(0, 128, 0));
  Label7 = make<QLabel>(f, "Label7", QStringLiteral("160m"));
  Label7->setGeometry(220, 94, 56, 24);
  Label7->setAlignment(Qt::AlignCenter);
  Label7->setFont(UiFont(9.75, true));
  Label7->setFrameShape(QFrame::StyledPanel);
  setTextColor(Label7, QColor(0, 128, 0));
  Combo1 = make<QComboBox>(f, "Combo1");
  Combo1->setGeometry(280, 94, 80, 24);
  for (QComboBox* c : {mhz, Combo1}) c->setFont(UiFont(9.75, true));

  label1(11, QStringLiteral("GridLoc"), 12, 126, 80);
  label1(3, QStringLiteral("Observaciones"), 100, 126, 120);
  Text2 = box(f, "Text2", 6, 12, 142, 80, 24);
  Obs = box(f, "Obs", 50, 100, 142, 316, 24);
  Text2->setFont(UiFont(9.75, true));

  Check1 = make<QCheckBox>(f, "Check1", QStringLiteral("QTR manual"));
  Check1->setGeometry(12, 180, 100, 20);
  setTextColor(Check1, QColor(255, 0, 0));
  Check2 = make<QCheckBox>(f, "Check2", QStringLiteral("Vía Satélite"));
  Check2->setGeometry(124, 180, 110, 20);
  setTextColor(Check2, QColor(0, 0, 128));
  Check3 = make<QCheckBox>(f, "Check3", QStringLiteral("No Borrar"));
  Check3->setGeometry(246, 180, 100, 20);
  setTextColor(Check3, QColor(0, 0, 255));
  for (QCheckBox* c : {Check1, Check2, Check3}) c->setFont(UiFont(8.25, true));

  Command14 = coloredButton(f, "Command14", QStringLiteral("L"), QColor(128, 255, 255));
  Command14->setGeometry(118, 20, 20, 17);
  Command14->setToolTip(QStringLiteral("Buscar Corresponsal en LdA (Ctrl+L)"));
  Command7 = coloredButton(f, "Command7", QStringLiteral("?"), QColor(255, 255, 0));
  Command7->setGeometry(141, 20, 20, 17);
  Command7->setToolTip(QStringLiteral("Buscar Corresponsal en log (Ctrl+X)"));
  for (QPushButton* b : {Command14, Command7}) {
    // Both searches start disabled, as does the "Q" button made in buildWindowControls.
    b->setEnabled(false);
    b->setFont(UiFont(8.25, true));
  }

  Combo2 = make<QComboBox>(f, "Combo2");
  Combo2->setGeometry(370, 94, 50, 24);
  Combo2->hide();
  Command4 = make<QPushButton>(f, "Command4", QStringLiteral("Command4"));
  Command4->setGeometry(370, 140, 50, 24);
  Command4->hide();

  // Satellite panel, over the right part of the entry frame.
  Frame2 = make<QGroupBox>(f, "Frame2", QStringLiteral("Satélite"));
  // A child of Frame1, so the place is relative to it: x 432, width 145, ending at 577 within the
  // frame's 593.
  Frame2->setGeometry(tw(6480, 150, 2175, 2775));
  Frame2->setFont(UiFont(8.25, true));
  setTextColor(Frame2, QColor(0, 0, 128));
  Combo3 = make<QComboBox>(Frame2, "Combo3");
  Combo3->setGeometry(8, 20, 100, 24);
  Combo3->setFont(UiFont(9, true));
  setTextColor(Combo3, QColor(0, 0, 192));
  Command1 = make<QPushButton>(Frame2, "Command1", QStringLiteral("Editar"));
  Command1->setFont(UiFont(7, false));
  Command1->setGeometry(110, 20, 30, 24);
  Subida = make<QLabel>(Frame2, "Subida", QStringLiteral("Subida:"));
  Bajada = make<QLabel>(Frame2, "Bajada", QStringLiteral("Bajada:"));
  Modo = make<QLabel>(Frame2, "Modo", QStringLiteral("Modo:"));
  Subtono = make<QLabel>(Frame2, "Subtono", QStringLiteral("SubTono:"));
  // The four lines land at 54, 76, 98 and 120; the last ends at 138, just above Command15 at 144.
  // A fifth line would need that button moved.
  int y = 54;
  for (QLabel* l : {Subida, Bajada, Modo, Subtono}) {
    l->setGeometry(10, y, 128, 18);
    l->setFont(UiFont(8.25, true));
    y += 22;
  }
  setTextColor(Subida, QColor(255, 0, 0));
  setTextColor(Bajada, QColor(0, 64, 0));
  setTextColor(Modo, QColor(0, 0, 0));
  setTextColor(Subtono, QColor(0, 0, 0));
  Command15 = make<QPushButton>(Frame2, "Command15");
  Command15->setGeometry(10, 144, 40, 32);
  Command15->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
  Command15->setToolTip(QStringLiteral("Pasos en AMSAT LU"));
  Command15->hide();
  // Hiding the frame hides all the controls in it, so showing or hiding the panel takes one call.
  // Command15 is hidden on its own and stays so when the panel is shown.
  Frame2->hide();
}

void Form1::buildStationFrame(QWidget* client) {
  Frame5 = make<QGroupBox>(client, "Frame5");
  Frame5->setGeometry(tw(9120, 0, 4215, 3255));
  QWidget* f = Frame5;

  Image1 = make<QLabel>(f, "Image1");
  Image1->setGeometry(10, 14, 84, 84);
  // Drawn at exactly the label's size; resizeEvent compares the two sizes to tell when a new
  // drawing is due.
  Image1->setPixmap(logo(Image1->size()));
  Image1->setToolTip(QStringLiteral("Ir a la web (doble clic)"));

  // Fills places 6 and 7 of the Label1 array that buildEntryFrame shares.
  auto stationLabel = [&](int i, const QString& text, int yCaption) {
    Label1[i] = caption(f, "Label1", text, 102, yCaption, 170);
    Label1[i]->setProperty("Index", i);
    Label1[i]->setAlignment(Qt::AlignHCenter);
  };
  stationLabel(6, QStringLiteral("Estación"), 10);
  Label2 = make<QLabel>(f, "Label2");
  Label2->setGeometry(102, 24, 170, 22);
  stationLabel(7, QStringLiteral("Operador"), 50);
  Label3 = make<QLabel>(f, "Label3");
  Label3->setGeometry(102, 64, 170, 22);
  for (QLabel* l : {Label2, Label3}) {
    l->setFont(UiFont(12, true));
    l->setAlignment(Qt::AlignCenter);
    setTextColor(l, QColor(0, 128, 0));
  }
  Label8 = make<QLabel>(f, "Label8");
  Label8->setGeometry(102, 90, 170, 18);
  Label8->setAlignment(Qt::AlignCenter);
  Label8->setFont(UiFont(9, true));
  setTextColor(Label8, QColor(0, 0, 192));

  Check4 = make<QCheckBox>(f, "Check4", QStringLiteral("Activación"));
  Check4->setGeometry(10, 124, 96, 20);
  Check4->setFont(UiFont(8.25, true));
  setTextColor(Check4, QColor(0, 0, 128));

  // The panel is 161 x 89 pixels; its lowest boxes end at 80 and the right ones at 154, so little
  // room is left for more.
  activador = make<QGroupBox>(f, "activador");
  activador->setGeometry(tw(1680, 1800, 2415, 1335));
  QWidget* a = activador;
  const QFont mono(QStringLiteral("DejaVu Sans Mono"));
  auto refLabel = [&](int i, const QString& text, const QColor& c, int x, int yy) {
    Label19[i] = caption(a, "Label19", text, x, yy, 76, 14);
    Label19[i]->setProperty("Index", i);
    QFont fm = mono;
    // A size in pixels, not points, keeps these captions within their 14-pixel rows whatever the
    // screen's resolution setting.
    fm.setPixelSize(11);
    Label19[i]->setFont(fm);
    setTextColor(Label19[i], c);
  };
  refLabel(0, QStringLiteral("SOTA_REF"), QColor(0, 128, 0), 6, 4);
  refLabel(1, QStringLiteral("POTA_INFO"), QColor(0, 0, 255), 84, 4);
  refLabel(2, QStringLiteral("MY_REF"), QColor(0, 128, 0), 6, 44);
  refLabel(3, QStringLiteral("MY_INFO"), QColor(0, 0, 255), 84, 44);
  Label19[0]->setToolTip(QStringLiteral("S2S"));
  Label19[1]->setToolTip(QStringLiteral("P2P"));
  Label19[0]->setCursor(Qt::PointingHandCursor);
  Label19[2]->setCursor(Qt::PointingHandCursor);
  SOTA = box(a, "SOTA", 10, 6, 18, 74, 22);
  POTA_IN = box(a, "POTA_IN", 8, 84, 18, 70, 22);
  MYSOTA = box(a, "MYSOTA", 10, 6, 58, 74, 22);
  MY_POTA = box(a, "MY_POTA", 8, 84, 58, 70, 22);
  SOTA->setToolTip(QStringLiteral("S2S"));
  POTA_IN->setToolTip(QStringLiteral("P2P"));
  // These two boxes take the button colour as background, which sets them apart from MYSOTA and
  // MY_POTA. The palette is read and changed as a copy, so it has to be set back to take effect.
  for (QLineEdit* e : {SOTA, POTA_IN}) {
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    e->setPalette(p);
  }
  activador->hide();

  Image2 = make<QLabel>(f, "Image2");
  Image2->setGeometry(240, 120, 32, 32);
  Image2->hide();
  Command9 = make<QPushButton>(f, "Command9", QStringLiteral("Command9"));
  Command10 = make<QPushButton>(f, "Command10", QStringLiteral("Command10"));
  Command12 = make<QPushButton>(f, "Command12", QStringLiteral("Command12"));
  Command16 = make<QPushButton>(f, "Command16", QStringLiteral("Command16"));
  // The four share one spot, which does no harm while they are hidden; showing more than one would
  // need places of their own.
  for (QPushButton* b : {Command9, Command10, Command12, Command16}) {
    b->setGeometry(200, 190, 60, 20);
    b->hide();
  }
}

// The frame is 881 x 373 pixels. The list starts 50 pixels down, leaving a strip for the button,
// progress bar and label that buildWindowControls lays over it, and measures 865 x 315.
void Form1::buildLogFrame(QWidget* client) {
  Frame3 = make<QGroupBox>(client, "Frame3", QStringLiteral("Log ..."));
  Frame3->setGeometry(tw(120, 3600, 13215, 5295 + kPageRoomTwips));
  QWidget* f = Frame3;
  ListView2 = make<QTreeWidget>(f, "ListView2");
  ListView2->setGeometry(8, 50, Frame3->width() - 16, Frame3->height() - 58);
  ListView2->setRootIsDecorated(false);
  // Lets the view measure one row and use that height for the rest, which holds only while no row
  // is made taller than the others.
  ListView2->setUniformRowHeights(true);
  ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView2->setAllColumnsShowFocus(true);
  // The view does not sort by itself, as it holds a single page of the log. The header stays
  // clickable so that a click can be handled by the window's own code.
  ListView2->setSortingEnabled(false);
  ListView2->header()->setSectionsClickable(true);
  ListView2->header()->setSortIndicatorShown(false);
  // Without a minimum of 0 the two columns with width 0 would still take up some pixels.
  ListView2->header()->setMinimumSectionSize(0);
  // Keeps the last column at its own width instead of stretching it to fill the view.
  ListView2->header()->setStretchLastSection(false);
  ListView2->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  ListView2->setFont(UiFont(8.25));
  platform::KeepRowsReadable(ListView2);

  // Receives the diagnostic text that WireMainWindowLinks directs here. It starts hidden, and the
  // text is still kept in it.
  Text4 = make<QPlainTextEdit>(f, "Text4");
  Text4->setGeometry(600, 16, 200, 30);
  Text4->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
  Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Text4->hide();
}

void Form1::buildPageBar(QWidget* client) {
  Frame4 = make<QGroupBox>(client, "Frame4");
  Frame4->setGeometry(tw(120, 9000 + kPageRoomTwips, 13215, 1095));
  QWidget* f = Frame4;
  // Holds the address of the window's pointer member, so that the loop can both create a button
  // and store it.
  struct PageButton {
    QPushButton** member;
    const char* name;
    const char* text;
    QStyle::StandardPixmap icon;
  };
  const PageButton buttons[] = {
      {&anterior, "anterior", "Primera", QStyle::SP_MediaSkipBackward},
      {&menos, "menos", "Anterior", QStyle::SP_MediaSeekBackward},
      {&mas, "mas", "Siguiente", QStyle::SP_MediaSeekForward},
      {&ultima, "ultima", "Ultima", QStyle::SP_MediaSkipForward},
  };
  // The buttons start at 10, 98, 186 and 274, each 84 wide with a gap of 4; the last ends at 358,
  // before the page box's caption at 374.
  int x = 10;
  for (const PageButton& pb : buttons) {
    QPushButton* b = make<QPushButton>(f, pb.name, QString::fromUtf8(pb.text));
    b->setIcon(style()->standardIcon(pb.icon));
    b->setGeometry(x, 10, 84, 26);
    // Disabled at the start, when txt_pagina and txt_total still read 0.
    b->setEnabled(false);
    *pb.member = b;
    x += 88;
  }
  // Right-to-left puts the icon after the text, so that on "Siguiente" and "Ultima" the arrow
  // stands at the side it points to.
  if (mas) mas->setLayoutDirection(Qt::RightToLeft);
  if (ultima) ultima->setLayoutDirection(Qt::RightToLeft);

  // Sets the place in Label10 and the "Index" property together, as is done for Label1.
  auto label10 = [&](int i, const QString& text, int lx, int ly, int w) {
    Label10[i] = caption(f, "Label10", text, lx, ly, w, 18);
    Label10[i]->setProperty("Index", i);
  };
  label10(0, QStringLiteral("Página:"), 12, 44, 46);
  txt_pagina = make<QLabel>(f, "txt_pagina", QStringLiteral("0"));
  txt_pagina->setGeometry(58, 44, 60, 18);
  label10(1, QStringLiteral("Total:"), 124, 44, 36);
  txt_total = make<QLabel>(f, "txt_total", QStringLiteral("0"));
  txt_total->setGeometry(160, 44, 70, 18);
  for (QLabel* l : {txt_pagina, txt_total}) {
    l->setFont(UiFont(8.25, true));
    setTextColor(l, QColor(0, 64, 0));
  }
  label10(2, QStringLiteral("Página"), 374, 14, 44);
  Label10[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Text3 = box(f, "Text3", 4, 422, 12, 48, 22);
  Text3->setText(QStringLiteral("1"));
  Text3->setAlignment(Qt::AlignRight);
  Command8 = make<QPushButton>(f, "Command8", QStringLiteral("Ir"));
  Command8->setGeometry(474, 10, 36, 26);

  Label12 = make<QLabel>(f, "Label12", QStringLiteral("Llamador CQ (F1)"));
  Label12->setGeometry(560, 8, 230, 30);
  Label12->setAlignment(Qt::AlignCenter);
  Label12->setFont(UiFont(15.75, false));
  setBackColor(Label12, QColor(0, 128, 0));
  setTextColor(Label12, Qt::white);
  Label13 = make<QLabel>(f, "Label13", QStringLiteral("Tx"));
  Label13->setGeometry(796, 8, 72, 30);
  Label13->setAlignment(Qt::AlignCenter);
  Label13->setFont(UiFont(12, true));
  setBackColor(Label13, QColor(128, 0, 0));
  setTextColor(Label13, Qt::white);

  sFondo = make<QFrame>(f, "sFondo");
  // The bar spans 560 to 868, exactly below Label12 and Label13 together.
  sFondo->setGeometry(560, 46, 308, 14);
  sFondo->setStyleSheet(QStringLiteral("background-color: rgb(192,192,192); border: 1px solid rgb(224,224,224);"));
  sPorcentaje = make<QFrame>(f, "sPorcentaje");
  // Lies over sFondo and starts with no width; at 154 of the 308 pixels it would cover half. It is
  // raised so that the grey background does not hide it.
  sPorcentaje->setGeometry(560, 46, 0, 14);
  sPorcentaje->setStyleSheet(QStringLiteral("background-color: rgb(0,0,255); border: none;"));
  sPorcentaje->raise();

  Command11 = make<QPushButton>(f, "Command11", QStringLiteral("Command11"));
  Command11->setGeometry(520, 40, 30, 20);
  Command11->hide();
}

// Places the controls that lie on the client area itself rather than in a frame. Their positions
// are worked out from Frame1 and Frame3, so they follow if a frame's design place changes.
void Form1::buildWindowControls(QWidget* client) {
  Command13 = coloredButton(client, "Command13", QStringLiteral("Q"), QColor(0, 255, 0));
  // Its parent is the client, so the frame's own position (8, 0) is added, which puts the button
  // at (172, 20).
  Command13->setGeometry(Frame1->x() + 164, Frame1->y() + 20, 20, 17);
  Command13->setFont(UiFont(8.25, true));
  Command13->setToolTip(QStringLiteral("Buscar Corresponsal en QRZ (Ctrl+Q)"));
  Command13->setEnabled(false);
  // The "Q" button sits over the entry frame, beside "L" and "?".
  Command14->move(Command13->x() - Frame1->x() - 46, Command14->y());
  // Taking off Frame1's x turns the place back into frame coordinates: 172 - 8 - 23 = 141, and 118
  // for Command14. With buttons 20 wide, that leaves 3 pixels between neighbours.
  Command7->move(Command13->x() - Frame1->x() - 23, Command7->y());
  // The button and Frame1 are siblings that overlap, so it must stay on top to be seen and
  // clicked.
  Command13->raise();

  // The row between the entry frames and the log frame.
  const int rowY = Frame1->geometry().bottom() + 3;
  Label18 = make<QLabel>(client, "Label18");
  // rowY is 219, as Frame1's bottom is 216. A row of 18 pixels ends at 237, just above the log
  // frame at 240.
  Label18->setGeometry(14, rowY, 330, 18);
  Label18->setFont(UiFont(9, true));
  setTextColor(Label18, QColor(0, 192, 0));
  Label5 = make<QLabel>(client, "Label5", QStringLiteral("F5 edita último QSO        <enter> tab"));
  Label5->setGeometry(350, rowY, 240, 18);
  setTextColor(Label5, QColor(0, 128, 0));
  Label6 = make<QLabel>(client, "Label6", QStringLiteral("Log conn."));
  // The width runs to 4 pixels short of the log frame's right edge: 888 - 560 - 4 = 324.
  Label6->setGeometry(560, rowY, Frame3->geometry().right() - 560 - 4, 18);
  Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label6->setFont(UiFont(9, true));
  setTextColor(Label6, QColor(128, 0, 0));

  // They sit on the window itself, over the log frame's strip above the list.
  const QPoint strip = Frame3->pos();
  Command2 = make<QPushButton>(client, "Command2", QStringLiteral("Ingresar QSO"));
  // At (18, 258) and 27 pixels high it ends at 285, above the list, which starts at 290 in client
  // coordinates.
  Command2->setGeometry(strip.x() + 10, strip.y() + 18, 1455 / kTwipsPerPixel, 375 / kTwipsPerPixel + 2);
  Command2->setFont(UiFont(8.25, true));
  ProgressBar1 = make<QProgressBar>(client, "ProgressBar1");
  ProgressBar1->setGeometry(strip.x() + Frame3->width() - 210, strip.y() + 22, 200, 18);
  // A full bar is 500, so progress has to be scaled to that before it is set.
  ProgressBar1->setRange(0, 500);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->hide();
  Label9 = make<QLabel>(client, "Label9");
  // Starts at 469 and ends at 669, 10 pixels left of the progress bar at 679.
  Label9->setGeometry(strip.x() + Frame3->width() - 420, strip.y() + 22, 200, 18);
  Label9->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label9->hide();

  // Starts hidden; ShowLastStoredId writes the id of the last stored contact into it.
  Label4 = make<QLabel>(client, "Label4");
  Label4->setGeometry(700, rowY, 60, 18);
  Label4->hide();
  Command3 = make<QPushButton>(client, "Command3", QStringLiteral("Command3"));
  Command5 = make<QPushButton>(client, "Command5", QStringLiteral("Hacer Tabla!"));
  Command6 = make<QPushButton>(client, "Command6", QStringLiteral("Command6"));
  for (QPushButton* b : {Command3, Command5, Command6}) {
    b->setGeometry(700, rowY, 80, 20);
    b->hide();
  }

  // The browsers get the window, not the client, as parent, and no geometry here. Their names are
  // set afterwards because they do not come from make().
  WebBrowser1 = platform::CreateWebBrowser(this);
  WebBrowser2 = platform::CreateWebBrowser(this);
  WebBrowser3 = platform::CreateWebBrowser(this);
  WebBrowser5 = platform::CreateWebBrowser(this);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  WebBrowser2->setObjectName(QStringLiteral("WebBrowser2"));
  WebBrowser3->setObjectName(QStringLiteral("WebBrowser3"));
  WebBrowser5->setObjectName(QStringLiteral("WebBrowser5"));
}

// At the design size the frame starts at x 928, beyond the 896 pixels of the client, and it is
// hidden as well.
void Form1::buildMergeTool(QWidget* client) {
  Frame6 = make<QGroupBox>(client, "Frame6", QStringLiteral("Frame6"));
  Frame6->setGeometry(tw(13920, 2520, 10575, 6615));
  QWidget* f = Frame6;
  // The five arrays go together by position: list i, its label, both names and the caption. The
  // columns start at 10, 180, 350 and 520, each 160 wide; a fifth would need the loop's bound
  // raised too.
  QListWidget** lists[] = {&List1, &List2, &List3, &List4};
  QLabel** labels[] = {&Label14, &Label15, &Label16, &Label17};
  const char* listNames[] = {"List1", "List2", "List3", "List4"};
  const char* labelNames[] = {"Label14", "Label15", "Label16", "Label17"};
  const char* captions[] = {"NUEVO", "ACTUAL", "AGREGA", "QUEDA"};
  for (int i = 0; i < 4; ++i) {
    *labels[i] = caption(f, labelNames[i], QString::fromLatin1(captions[i]), 10 + i * 170, 20, 160);
    *lists[i] = make<QListWidget>(f, listNames[i]);
    (*lists[i])->setGeometry(10 + i * 170, 40, 160, 300);
  }
  Command17 = make<QPushButton>(f, "Command17", QStringLiteral("Command17"));
  Command17->setGeometry(10, 350, 100, 26);
  Frame6->hide();
}

void Form1::buildTimers() {
  // Keeps the address of the timer member next to its name and its interval in milliseconds, so a
  // new timer takes one line in the table.
  struct T {
    QTimer** member;
    const char* name;
    int interval;
  };
  const T timers[] = {{&Timer1, "Timer1", 1000}, {&Timer2, "Timer2", 900},   {&Timer3, "Timer3", 250},
                      {&Timer4, "Timer4", 5000}, {&Timer5, "Timer5", 5000},  {&Timer6, "Timer6", 200},
                      {&Timer7, "Timer7", 20000}, {&Timer8, "Timer8", 1000}, {&Timer9, "Timer9", 150},
                      {&Timer10, "Timer10", 2}};
  for (const T& t : timers) {
    QTimer* timer = new QTimer(this);
    timer->setObjectName(QLatin1String(t.name));
    timer->setInterval(t.interval);
    *t.member = timer;
  }
  // Fires once, 900 ms after its start; the other timers repeat until stopped.
  Timer2->setSingleShot(true);
  // On at design: the clock, the deferred start and Timer7.
  Timer1->start();
  Timer2->start();
  // Runs from the start; the settings dialog can stop and restart it through the setTimer7 hook.
  Timer7->start();
}

// Ids above 0 are shown; 0 or less counts as none and empties the label.
void Form1::ShowLastStoredId() {
  const int64_t id = MainState().LastStoredId;
  Label4->setText(id > 0 ? QString::number(id) : QString());
}

void Form1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Until the design layout has been recorded there is nothing to scale from, so early size
  // events, such as one during construction, end here.
  if (layout_.empty()) return;
  // Comes before the steps below, which work from the new sizes: the logo is compared with its
  // resized label, and the captions are checked as they now stand.
  platform::ResizeControls(this, layout_, true);
  // The logo is drawn anew at its new size; captions scaled below their font's line grow to it.
  if (Image1->size() != Image1->pixmap().size()) Image1->setPixmap(logo(Image1->size()));
  platform::KeepLabelsReadable(this);
  // The list's columns keep their proportions too.
  const double scale = std::min(platform::LayoutHeightRatio, platform::LayoutWidthRatio);
  // Widths are worked out from the design values each time, so rounding does not add up over many
  // resizes. The smaller of the two ratios is used, and the 0.5 rounds to the nearest pixel: 700
  // twips at scale 1 is 46.67 and gives 47. The loop stops at the columns the list has, so it is
  // harmless before they are added.
  for (int c = 0; c < ListView2->columnCount() && c < store::kLogColumns; ++c)
    ListView2->setColumnWidth(c, int(LogColumnWidthsTwips()[size_t(c)] / double(kTwipsPerPixel) * scale + 0.5));
}

}  // namespace main_window
