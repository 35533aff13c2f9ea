/*
 * Builds the search window, keeps its filter panel consistent and fills its list when it opens.
 * The opening reads the log book's QSO ids and date order first and creates the window only if
 * there are ids; the model then gets the ids together with a reader and a sorter, so rows can be
 * read later. The row count goes into a caption, and the export and upload buttons follow that
 * caption. Signals and an event filter drive the panel's rules. Controls must exist before their
 * layout is captured and their signals are connected. Closing hands the screen back to the main
 * list and discards the window.
 */
#include "search_export/search_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <type_traits>

#include "dialogs/entry_filters.h"
#include "dialogs/qso_editor.h"
#include "online/search_upload.h"
#include "platform/enter_keys.h"
#include "platform/dialogs.h"
#include "platform/exception_text.h"
#include "platform/form_registry.h"
#include "platform/screen_fit.h"
#include "search_export/cell_text.h"
#include "search_export/main_link.h"
#include "search_export/pictures.h"
#include "search_export/result_view.h"
#include "store/database.h"
#include "platform/text_limit.h"

namespace search_export {
namespace {

// Positions in the design are in twips; 15 twips make one pixel.
QRect tw(int left, int top, int width, int height) { return QRect(left / 15, top / 15, width / 15, height / 15); }

const QColor kDarkBlue(0, 0, 192);

// The parent owns the new control, so the returned pointer must not be deleted by hand. The text
// reaches labels, buttons and group boxes only; given for another type, such as QLineEdit, it is
// dropped without an error.
template <class W>
W* make(QWidget* parent, const char* name, const QRect& where, const QString& text = {}) {
  W* w = new W(parent);
  w->setObjectName(QLatin1String(name));
  w->setGeometry(where);
  if constexpr (std::is_base_of_v<QLabel, W> || std::is_base_of_v<QAbstractButton, W>) w->setText(text);
  if constexpr (std::is_base_of_v<QGroupBox, W>) w->setTitle(text);
  return w;
}

// Three palette roles are set because Qt widgets draw their text with different ones: labels use
// WindowText, push buttons ButtonText and line edits Text. One call therefore works for whichever
// control is passed.
void setTextColour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::ButtonText, c);
  p.setColor(QPalette::Text, c);
  w->setPalette(p);
}

// Starts from the control's current font, so the family stays; a size of 0 keeps the current size
// as well.
void setBold(QWidget* w, double points = 0) {
  QFont f = w->font();
  f.setBold(true);
  if (points > 0) f.setPointSizeF(points);
  w->setFont(f);
}

}  // namespace

// The order matters here. The model exists before buildControls hands it to the list view, and the
// control pointers hold no valid value until buildControls has run. The layout is captured while
// the controls still have their design geometry, since fitToScreen scales from it. Handlers are
// connected last, so values set during building run no filter rule.
Form6::Form6(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("Exportar ..."));
  setWindowModality(Qt::ApplicationModal);
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  setFixedSize(16440 / 15, 8520 / 15);
  model_ = new ResultListModel(this);
  buildControls();
  layout_ = platform::CaptureLayout(this);
  connectHandlers();
  // The QSO editor opened from this list has its row re-read after a save or delete.
  dialogs::SetEditorRefreshHook(QStringLiteral("Form6"), [](int64_t id) { search_export::RefreshSearchRow(id); });
}

void Form6::buildControls() {
  // Set before any control is made, so children inherit 9 points unless they are given a size of
  // their own.
  QFont base = font();
  base.setPointSizeF(9);
  setFont(base);

  Frame2 = make<QGroupBox>(this, "Frame2", tw(120, 120, 1695, 1575), QStringLiteral("Mi estación"));
  Frame3 = make<QGroupBox>(this, "Frame3", tw(1920, 120, 8175, 3135), QStringLiteral("QSOs"));
  setBold(Frame2);
  setBold(Frame3);

  // Captions turn bold off explicitly because Frame2 and Frame3 are bold and Qt passes a parent's
  // font on to its children.
  auto label = [](QWidget* parent, const char* name, const QRect& r, const QString& text, Qt::Alignment a) {
    QLabel* l = make<QLabel>(parent, name, r, text);
    l->setAlignment(a | Qt::AlignVCenter);
    setTextColour(l, kDarkBlue);
    QFont f = l->font();
    f.setBold(false);
    l->setFont(f);
    return l;
  };
  auto box = [](QWidget* parent, const char* name, const QRect& r, double points) {
    QLineEdit* t = make<QLineEdit>(parent, name, r);
    setTextColour(t, DarkGreen());
    setBold(t, points);
    return t;
  };
  // Each filter box with its caption: container, caption, box and the box's font size.
  struct Field {
    QWidget* parent;
    QLabel** label;
    const char* labelName;
    QRect labelAt;
    const char* caption;
    Qt::Alignment align;
    QLineEdit** box;
    const char* boxName;
    QRect boxAt;
    double points;
  };
  // The label and box columns hold the addresses of the window's member pointers, and the loop
  // below stores the new controls through them. Frame2 and Frame3 are copied in by value, so they
  // must already exist. Example: tw(120, 480, 1455, 405) places Text3 at 8, 32 inside Frame2, 97
  // pixels wide and 27 high.
  const Field fields[] = {
      {Frame2, &Label1, "Label1", tw(120, 240, 1455, 255), "Señal Distintiva", Qt::AlignHCenter, &Text3, "Text3",
       tw(120, 480, 1455, 405), 10.5},
      {Frame2, &Label2, "Label2", tw(120, 840, 1455, 255), "Operador", Qt::AlignHCenter, &Text4, "Text4",
       tw(120, 1080, 1455, 405), 10.5},
      {Frame3, &Label8, "Label8", tw(240, 240, 1815, 255), "Corresponsal", Qt::AlignHCenter, &Text5, "Text5",
       tw(240, 480, 1815, 405), 11},
      {Frame3, &Label9, "Label9", tw(240, 960, 975, 255), "Modo", Qt::AlignHCenter, &Text6, "Text6",
       tw(240, 1200, 975, 405), 10.5},
      {Frame3, &Label10, "Label10", tw(1320, 960, 735, 255), "Banda", Qt::AlignHCenter, &Text7, "Text7",
       tw(1320, 1200, 735, 405), 10.5},
      {Frame3, &Label11, "Label11", tw(240, 1680, 3255, 255), "Observaciones", Qt::AlignHCenter, &Text8, "Text8",
       tw(240, 1920, 4215, 405), 10.5},
      {Frame3, &Label3, "Label3", tw(4560, 360, 735, 255), "Desde", Qt::AlignRight, &Text1, "Text1",
       tw(5520, 360, 1455, 405), 9},
      // Wider than the design so the caption is not cut; the right edge is the design's.
      {Frame3, &Label4, "Label4", tw(4560, 900, 735, 255), "Hasta", Qt::AlignRight, &Text2, "Text2",
       tw(5520, 840, 1455, 405), 9},
  };
  for (const Field& f : fields) {
    *f.label = label(f.parent, f.labelName, f.labelAt, QString::fromUtf8(f.caption), f.align);
    *f.box = box(f.parent, f.boxName, f.boxAt, f.points);
  }
  // Ten characters are enough for a full date such as 31/12/2024.
  for (QLineEdit* t : {Text1, Text2}) {
    platform::SetTextLimit(t, 10);
    t->setAlignment(Qt::AlignHCenter);
  }
  // Labels sit level with their boxes.
  Label3->move(Label3->x(), Text1->y() + (Text1->height() - Label3->height()) / 2);
  // Half the height difference is added to the box's top: Text2 starts at 56 and is 27 high, the
  // caption is 17 high, so Label4 moves to 56 + (27 - 17) / 2 = 61.
  Label4->move(Label4->x(), Text2->y() + (Text2->height() - Label4->height()) / 2);

  Image2 = make<QLabel>(Frame3, "Image2", tw(3240, 600, 360, 360));
  Image2->setPixmap(SatelliteIcon());
  Image2->hide();

  auto check = [](QWidget* parent, const char* name, const QRect& r, const QString& text, const QColor& colour) {
    QCheckBox* c = make<QCheckBox>(parent, name, r, text);
    setTextColour(c, colour);
    setBold(c);
    return c;
  };
  const QColor green(0, 128, 0);
  Check1 = check(Frame3, "Check1", tw(3240, 1200, 1095, 255), QStringLiteral("Satélite"), kDarkBlue);
  Frame4 = make<QGroupBox>(Frame3, "Frame4", tw(4800, 1320, 2175, 1335), QStringLiteral("Lda"));
  setBold(Frame4);
  setTextColour(Frame4, kDarkBlue);
  Check2 = check(Frame4, "Check2", tw(120, 240, 1935, 255), QStringLiteral("Solo Argentinos"), kDarkBlue);
  Option3 = make<QRadioButton>(Frame4, "Option3", tw(240, 615, 1575, 255), QStringLiteral("Confirmados"));
  Option4 = make<QRadioButton>(Frame4, "Option4", tw(240, 960, 1575, 255), QStringLiteral("Todos"));
  for (QRadioButton* o : {Option3, Option4}) {
    setTextColour(o, kDarkBlue);
    setBold(o);
    o->setEnabled(false);
  }
  // Both radio buttons sit in Frame4, so Qt keeps them exclusive, and this gives the pair a
  // defined choice even while Check2 leaves them disabled.
  Option4->setChecked(true);
  Image1 = make<QLabel>(Frame3, "Image1", tw(7080, 1680, 1005, 720));
  Image1->setPixmap(ArgentineFlag());
  Image1->hide();
  SOTA = check(Frame3, "SOTA", tw(360, 2400, 855, 255), QStringLiteral("SOTA"), green);
  MYSOTA = check(Frame3, "MYSOTA", tw(1680, 2400, 1455, 255), QStringLiteral("MY SOTA"), green);
  S2S = check(Frame3, "S2S", tw(3240, 2400, 855, 255), QStringLiteral("S2S"), green);
  POTA = check(Frame3, "POTA", tw(360, 2760, 855, 255), QStringLiteral("POTA"), kDarkBlue);
  IOTA = check(Frame3, "IOTA", tw(1680, 2760, 1215, 255), QStringLiteral("MY POTA"), kDarkBlue);
  P2P = check(Frame3, "P2P", tw(3240, 2760, 855, 255), QStringLiteral("P2P"), QColor(0, 0, 255));
  Check3 = check(Frame3, "Check3", tw(4800, 2760, 2295, 255), QStringLiteral("Distintas Provincias"), kDarkBlue);
  Check3->hide();
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // The timer is only prepared here; Check1_Click starts it. Each tick flips Image2, so a full on
  // and off cycle takes half a second.
  Timer1->setInterval(250);

  auto button = [this](const char* name, const QRect& r, const QString& text, QStyle::StandardPixmap icon) {
    QToolButton* b = make<QToolButton>(this, name, r, text);
    setBold(b);
    // A click takes the focus, so the box being left runs its rule first.
    b->setFocusPolicy(Qt::StrongFocus);
    b->setIcon(style()->standardIcon(icon));
    b->setIconSize(QSize(32, 32));
    // The shape decides where the text goes. Command1 is 233 by 65 pixels, and 233 > 130 puts the
    // text beside the icon. Command3 is 113 by 57, and 113 is not above 114, so its text goes
    // under the icon, as it does on the square upload buttons.
    b->setToolButtonStyle(r.width() > 2 * r.height() ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
    return b;
  };
  Command3 = button("Command3", tw(120, 1800, 1695, 855), QStringLiteral("Buscar"), QStyle::SP_FileDialogContentsView);
  Command4 = make<QPushButton>(this, "Command4", tw(120, 2880, 1695, 375), QStringLiteral("Borrar Filtros"));
  setBold(Command4);
  Command4->setAutoDefault(false);
  Command1 = button("Command1", tw(10200, 240, 3495, 975), QStringLiteral("Exportar ADIF"), QStyle::SP_DialogSaveButton);
  Command6 = button("Command6", tw(10200, 1320, 1695, 1695), QStringLiteral("Subir a LdA"), QStyle::SP_ArrowUp);
  Command8 = button("Command8", tw(12000, 1320, 1695, 1695), QStringLiteral("Subir a eQSL"), QStyle::SP_ArrowUp);
  Command4->setEnabled(false);
  Command5 = make<QPushButton>(this, "Command5", tw(11520, 3240, 1095, 735), QString());
  Command5->hide();

  Label13 = make<QLabel>(this, "Label13", tw(120, 3360, 2895, 255), QStringLiteral("Buscando ..."));
  setTextColour(Label13, DarkGreen());
  setBold(Label13);
  Label13->hide();
  Label12 = label(this, "Label12", tw(3960, 3360, 735, 255), QStringLiteral("QSOs:"), Qt::AlignRight);
  Label6 = make<QLabel>(this, "Label6", tw(4800, 3360, 1815, 255));
  setTextColour(Label6, DarkGreen());
  setBold(Label6);
  // Holds the statement that filled the list; not shown.
  Label7 = make<QLabel>(this, "Label7", tw(240, 9000, 10215, 255));
  Label7->hide();

  Frame1 = make<QGroupBox>(this, "Frame1", tw(120, 3720, 16095, 4695));
  ListView2 = make<ResultListView>(Frame1, "ListView2", tw(120, 240, 15735, 4335));
  ListView2->setModel(model_);
  ListView2->setRootIsDecorated(false);
  // The view measures one row and uses that height for the rest, so laying out a long log book
  // does not need the content of all its rows. Rows of differing height would be drawn wrongly
  // with this set.
  ListView2->setUniformRowHeights(true);
  ListView2->setAllColumnsShowFocus(true);
  ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView2->header()->setStretchLastSection(false);
  ListView2->header()->setSectionsClickable(true);
  ListView2->header()->setSectionsMovable(false);
  for (int c = 0; c < kResultColumnCount; ++c) {
    int w = ResultColumnWidthTwips(c) / 15;
    // Our font is wider than the design's: a frequency such as 1296.500 must not be cut.
    if (c == kColFrec) w = 1000 / 15;
    // A width of 0 means the column exists in the model but is not shown. The test comes after the
    // conversion to pixels, so a design width under 15 twips hides a column too. The frequency
    // column has its 66 pixels by now and stays visible.
    if (w == 0) ListView2->setColumnHidden(c, true);
    else ListView2->setColumnWidth(c, w);
  }

  QWidget* const tabOrder[] = {Text3,    Text4,    Text5,    Text6, Text7, Text8, Check1, Text1,
                                     Text2,    Check2,   Option3,  Option4, Command1, Command6, Command8,
                                     Command3, Command4, SOTA,     MYSOTA, IOTA, POTA, S2S, P2P, ListView2};
  // setTabOrder links one pair at a time, so the chain has to be built from the first control to
  // the last. A control added to the window needs its place in this array, or its tab position is
  // left to the order of creation.
  for (size_t i = 1; i < std::size(tabOrder); ++i)
    setTabOrder(tabOrder[i - 1], tabOrder[i]);

  dialogs::InstallEntryFilter(Text1, dialogs::FilterKind::Date);
  dialogs::InstallEntryFilter(Text2, dialogs::FilterKind::Date);
  for (QLineEdit* t : {Text3, Text4, Text5}) dialogs::InstallEntryFilter(t, dialogs::FilterKind::CallsignPattern);
  // These are the boxes with a rule on losing the focus. A further box with such a rule needs both
  // this filter and a branch in eventFilter.
  for (QLineEdit* t : {Text1, Text2, Text7}) t->installEventFilter(this);
}

void Form6::connectHandlers() {
  connect(Command3, &QToolButton::clicked, this, &Form6::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &Form6::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &Form6::Command5_Click);
  connect(Command1, &QToolButton::clicked, this, &Form6::Command1_Click);
  connect(Command6, &QToolButton::clicked, this, &Form6::Command6_Click);
  connect(Command8, &QToolButton::clicked, this, &Form6::Command8_Click);
  connect(ListView2, &QTreeView::doubleClicked, this, &Form6::ListView2_DblClick);
  platform::EnterOpensCurrentItem(ListView2, [this] { ListView2_DblClick(); });
  platform::EnterPressesFocusedButtons(this);
  // Qt counts columns from 0 and the handler from 1, so a click on the first column arrives as 1.
  // Sections cannot be moved, so the logical index is also the position on screen.
  connect(ListView2->header(), &QHeaderView::sectionClicked, this,
          [this](int logical) { ListView2_ColumnClick(logical + 1); });
  // toggled and textChanged also fire when code changes a control, not only the operator. Clearing
  // a filled date box in showOpening, for example, runs Check1_Click.
  connect(Check1, &QCheckBox::toggled, this, &Form6::Check1_Click);
  connect(Check2, &QCheckBox::toggled, this, &Form6::Check2_Click);
  connect(SOTA, &QCheckBox::toggled, this, &Form6::SOTA_Click);
  connect(MYSOTA, &QCheckBox::toggled, this, &Form6::MYSOTA_Click);
  connect(POTA, &QCheckBox::toggled, this, &Form6::POTA_Click);
  connect(IOTA, &QCheckBox::toggled, this, &Form6::IOTA_Click);
  connect(S2S, &QCheckBox::toggled, this, &Form6::S2S_Click);
  connect(P2P, &QCheckBox::toggled, this, &Form6::P2P_Click);
  // Dates and remarks run the satellite rule; the other boxes only the button rule.
  for (QLineEdit* t : {Text1, Text2, Text8}) connect(t, &QLineEdit::textChanged, this, &Form6::Check1_Click);
  for (QLineEdit* t : {Text3, Text4, Text5, Text6, Text7})
    connect(t, &QLineEdit::textChanged, this, &Form6::UpdateClearFiltersButton);
  connect(Timer1, &QTimer::timeout, this, &Form6::Timer1_Timer);
}

// ---- filter panel rules ----

void Form6::Check1_Click() {
  if (Check1->isChecked()) {
    // This handler also runs for Check2, the dates and the remarks, so the timer may already be
    // running. Starting it again restarts the 250 ms interval, which holds the next blink back
    // while someone types.
    Timer1->start();
  } else {
    Timer1->stop();
    Image2->show();
  }
  UpdateClearFiltersButton();
}

// Unticking disables the two radio buttons but leaves their choice as it was, so it is still there
// when the box is ticked again.
void Form6::Check2_Click() {
  const bool on = Check2->isChecked();
  Option3->setEnabled(on);
  Option4->setEnabled(on);
  Image1->setVisible(on);
  // Called for its last step, which brings the clear button up to date with this tick.
  Check1_Click();
}

void Form6::SOTA_Click() { Command4->setEnabled(true); }
void Form6::MYSOTA_Click() { Command4->setEnabled(true); }
void Form6::POTA_Click() { Command4->setEnabled(true); }
void Form6::IOTA_Click() { Command4->setEnabled(true); }
void Form6::S2S_Click() { Command4->setEnabled(true); }
void Form6::P2P_Click() { Command4->setEnabled(true); }

void Form6::Timer1_Timer() { Image2->setVisible(!Image2->isVisible()); }

// Looks at the whole panel again instead of only the control that changed, so emptying one box
// keeps the button enabled while another filter is set. Text is not trimmed: a single space counts
// as a filter. Option3 and Option4 are left out because they can be chosen only while Check2 is
// ticked, and that is counted.
void Form6::UpdateClearFiltersButton() {
  bool any = false;
  for (QLineEdit* t : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8}) any = any || !t->text().isEmpty();
  for (QCheckBox* c : {Check1, Check2, SOTA, IOTA, POTA, MYSOTA, S2S, P2P}) any = any || c->isChecked();
  Command4->setEnabled(any);
}

// An empty or blank box is accepted, as no limit on that side. Text that does not parse stays as
// typed, and the focus goes back to its box after the message.
void Form6::checkDateBox(QLineEdit* box) {
  // The flag is shared by both date boxes. Putting the focus back on one can take it from the
  // other, whose own check would then raise a second message while the first is being handled. It
  // is therefore cleared only after setFocus.
  if (checkingDate_) return;
  const QString text = box->text().trimmed();
  if (text.isEmpty() || ParseDayFirstDate(text)) return;
  checkingDate_ = true;
  platform::MsgBox(QStringLiteral("Error en el formato de fecha!"), platform::vbCritical);
  box->setFocus();
  checkingDate_ = false;
}

void Form6::Text1_LostFocus() { checkDateBox(Text1); }
void Form6::Text2_LostFocus() { checkDateBox(Text2); }

// Completes a band typed as a bare number: "40" becomes "40M", while "70cm" becomes "70CM" and
// gets no second M. An empty box stays empty. The text is written back only if it differs, so a
// finished band leaves the box untouched.
void Form6::Text7_LostFocus() {
  QString band = Text7->text().toUpper().trimmed();
  if (!band.isEmpty() && !band.contains(u'M')) band += u'M';
  if (band != Text7->text()) Text7->setText(band);
}

// Runs the leaving rules on FocusOut before the box itself handles the event. Switching to another
// program or opening a popup menu does not count, and nothing runs while the window is hidden.
bool Form6::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // Only a move to another control of the program counts as leaving the box.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible()) {
      if (watched == Text1) Text1_LostFocus();
      else if (watched == Text2) Text2_LostFocus();
      else if (watched == Text7) Text7_LostFocus();
    }
  }
  // The event is passed on, not consumed; the box still needs its FocusOut to stop showing the
  // cursor.
  return QWidget::eventFilter(watched, event);
}

void Form6::keyPressEvent(QKeyEvent* event) {
  // The window sees a key only if the focused control did not take it. Both Enter keys arrive in
  // Form_KeyDown as 13, the carriage return code.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Form_KeyDown(13);
    return;
  }
  // The window has no other way out from the keyboard; closing reloads the main list as ever.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Form6::Form_KeyDown(int key) {
  if (key == 13) Command3_Click();
}

// ---- count ----

void Form6::setCountCaption(const QString& caption) {
  Label6->setText(caption);
  // QLabel has no signal for a changed text, so the follow-up is called by hand. Writing to Label6
  // directly would leave the buttons in their old state.
  Label6_Change();
}

void Form6::Label6_Change() {
  // The number is read back from the caption, so the caption decides whether there is anything to
  // export or upload; a caption of "0" disables all three buttons.
  const bool any = LeadingNumber(Label6->text()) != 0;
  Command1->setEnabled(any);
  // A running upload keeps both upload buttons until its end, which enables them again.
  const bool uploading = online::UploadRunning();
  Command6->setEnabled(any && !uploading);
  Command8->setEnabled(any && !uploading);
}

// ---- opening and closing ----

namespace {

// The opening draws ID to Satélite and SOTA in dark green.
unsigned openingGreen() {
  // Bit c stands for column c, so a green column needs an index below 32. The shift binds tighter
  // than the bitwise or, so the return adds just the SOTA bit.
  unsigned green = 0;
  for (int c = kColId; c <= kColSatelite; ++c) green |= 1u << c;
  return green | 1u << kColSota;
}

}  // namespace

void Form6::FillFromOpening(std::vector<SearchResultRow> rows, const QString& statement) {
  model_->setRows(std::move(rows), openingGreen());
  // Ready-made rows come without a listing from which they could be found again, so the watch gets
  // an empty stamp and empty functions.
  model_->watch({}, {}, {});
  showOpening(statement);
}

void Form6::FillFromOpeningIds(std::vector<int64_t> ids, const QString& logName, DateRanks ranks, const FileStamp& taken) {
  ranks_ = std::move(ranks);
  ResultListing listing;
  listing.filter.logName = logName;
  listing.green = openingGreen();
  // The reader and the sorter are both built from the same listing, so rows read later belong to
  // the same book and colours as the ids. The ids must be in the model before showOpening, which
  // takes its count from there.
  model_->setIds(std::move(ids), ListingRowReader(listing), listing.green, ListingSorter(listing));
  watchList(listing, taken);
  showOpening(BuildOpeningQuery(logName).sql);
}

// The refill function keeps its own copy of the listing, because the caller's is a local variable.
// It also holds this window's pointer, which is valid as long as the model is, since the model is
// the window's child.
void Form6::watchList(const ResultListing& listing, const FileStamp& taken) {
  model_->watch(
      taken, [] { return ReadFileStamp(store::Db()); }, [this, listing] { refillList(listing); });
}

void Form6::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Back from another program, which may have changed the file: the list shows the QSOs as they are.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    // An exception must not travel through Qt's event handling, so a failed read ends here without
    // a message. The next activation tries again.
    try {
      model_->refreshIfChanged();
    } catch (const std::exception&) {
    }
  }
}

void Form6::showOpening(const QString& statement) {
  Text1->clear();
  Text2->clear();
  Label13->hide();
  ListView2->show();
  setCountCaption(QString::number(ResultCount()));
  Label7->setText(statement);
}

// Scales from the captured design and not from the current size, so repeated openings do not add
// up rounding losses. With a factor of 0.75, for example, 1096 by 568 becomes 822 by 426. If that
// is already the window's size, the controls are left alone.
void Form6::fitToScreen() {
  const QScreen* s = screen();
  if (!s || layout_.empty()) return;
  const QSize design(layout_[0].Width, layout_[0].Height);
  const double k = platform::ScaleWithinScreen(design, s->availableGeometry());
  const QSize fitted(int(design.width() * k), int(design.height() * k));
  if (fitted == size()) return;
  setFixedSize(fitted);
  platform::ResizeControls(this, layout_, true);
}

// Fitting comes first because centring uses the final size. The call does not wait for the window
// to close: modality was set in the constructor, and show() returns at once.
void Form6::ShowModal() {
  fitToScreen();
  if (QScreen* s = screen()) move(platform::CentredWithinScreen(size(), s->availableGeometry()));
  show();
  raise();
  activateWindow();
  Text3->setFocus();
}

// The main list is reloaded before it is made visible again. Each link function may be unset and
// is tested first. The window is removed with deleteLater because its own event handler is still
// running.
void Form6::closeEvent(QCloseEvent* event) {
  MainWindowLink& link = MainLink();
  if (link.reloadLogList) link.reloadLogList();
  if (link.setLogListVisible) link.setLogListVisible(true);
  event->accept();
  // Closing discards the window: the next opening starts from the design state.
  deleteLater();
}

void ShowLogReadFailure(const std::exception& e) {
  platform::MsgBox(QStringLiteral("No se pudo leer la base de datos:\r\n") + platform::ExceptionText(e),
                   platform::vbCritical);
}

// The ids are read before anything on screen changes, so a failed read or an empty log book ends
// with a message while the main list stays visible and no search window is created.
void OpenSearchWindow() {
  MainWindowLink& link = MainLink();
  const QString logName = link.currentLogName ? link.currentLogName() : QString();
  const auto progress = [&link](const QString& text) {
    if (link.setProgressText) link.setProgressText(text);
  };
  progress(QStringLiteral("Cargando ..."));
  std::vector<int64_t> ids;
  DateRanks ranks;
  FileStamp taken;
  try {
    // The stamp is taken before the ids. If another program writes in between, the stored stamp is
    // already out of date and the change can still be noticed; taken afterwards, it would hide
    // that change.
    taken = ReadFileStamp(store::Db());
    ids = LoadOpeningIds(store::Db(), logName, &ranks);
  } catch (const std::exception& e) {
    progress({});
    ShowLogReadFailure(e);
    return;
  }
  if (ids.empty()) {
    platform::MsgBox(QStringLiteral("No hay QSOs para exportar!"), platform::vbExclamation);
    progress({});
    return;
  }
  if (link.setLogListVisible) link.setLogListVisible(false);
  Form6& form = platform::SingleForm<Form6>();
  // The flags are passed again because setParent without them would turn the dialog into a plain
  // child inside the owner. setParent also hides the window, which ShowModal then shows.
  if (QWidget* owner = link.ownerWindow ? link.ownerWindow() : nullptr; owner && form.parentWidget() != owner)
    form.setParent(owner, form.windowFlags());
  form.FillFromOpeningIds(std::move(ids), logName, std::move(ranks), taken);
  progress({});
  form.ShowModal();
}

}  // namespace search_export
