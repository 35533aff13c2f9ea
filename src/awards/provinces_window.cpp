/*
 * Builds the provinces window and opens it from two entry points, one reading the current log book
 * and the other taking search results. Both turn their rows into a ProvinceAwardGrid, let Form14
 * rebuild its tree from it and then call ShowModal, which must come last because it measures the
 * filled tree. The chosen sort column and direction are kept in the form and applied again after
 * each rebuild. The members request runs apart from this: the browser's completion signal and a
 * timer share one waiting flag, and whichever ends the wait first makes the other do nothing.
 */
#include "awards/provinces_window.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "awards/award_icons.h"
#include "awards/main_link.h"
#include "awards/member_line.h"
#include "awards/province_rows.h"
#include "online/replies.h"
#include "online/service_urls.h"
#include "platform/enter_keys.h"
#include "platform/exception_text.h"
#include "platform/screen_fit.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/shell.h"
#include "platform/web_browser.h"
#include "store/callsign_rules.h"
#include "store/database.h"
#include "store/main_log_ops.h"

namespace awards {

// Both on the LdA service's own address (not the lookup address of the settings).
QString LdaMembersUrl() { return online::Services().lda + QStringLiteral("/php/tolvaran55.php?"); }
QString LdaHomeUrl() { return online::Services().lda + QLatin1Char('/'); }

namespace {

// Tree columns 0 and 1 are hidden and column 2 holds the province name, so band column c of the
// grid is tree column 3 + c: "160m" is 3 and "Sat" is 14.
constexpr int kFirstBandColumn = 3;
const QColor kConfirmedName(0, 128, 0);
const QColor kOtherName(192, 64, 0);

// Band cells show their icon in the middle of the cell.
class CentredIconDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // Applies only to band cells without text. The totals row has text such as "3/5" in the same
  // columns and keeps the normal layout. Dropping HasDisplay leaves no room reserved for text, so
  // the icon can be centred in the whole cell.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() >= kFirstBandColumn && option->text.isEmpty()) {
      option->decorationAlignment = Qt::AlignCenter;
      option->features &= ~QStyleOptionViewItem::HasDisplay;
    }
  }
};

QLabel* picture(QWidget* parent, const QPixmap& pm) {
  auto* l = new QLabel(parent);
  l->setPixmap(pm);
  return l;
}

// A twip is 1/1440 inch, so dividing by 15 gives pixels at 96 dpi: 2500 becomes 166. The result
// grows beyond that when the widest expected text plus 14 pixels of margin needs more, as with a
// large font.
int pixels(const QWidget* w, int twips, const QString& widest) {
  return std::max(twips / 15, w->fontMetrics().horizontalAdvance(widest) + 14);
}

}  // namespace

Form14::Form14(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Form14"));
  setWindowTitle(QStringLiteral("Argentina en LdA"));
  setWindowModality(Qt::ApplicationModal);
  buildControls();
  // The header reports columns from 0 while the slot counts from 1, hence the added 1.
  connect(ListView2->header(), &QHeaderView::sectionClicked, this,
          [this](int logical) { ListView2_ColumnClick(logical + 1); });
  connect(Command1, &QPushButton::clicked, this, &Form14::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form14::Command2_Click);
  connect(Timer1, &QTimer::timeout, this, &Form14::Timer1_Timer);
  // QLabel has no double-click signal, so the logo's mouse events are caught in eventFilter.
  Image4->installEventFilter(this);
  platform::EnterPressesFocusedButtons(this);
}

Form14::~Form14() = default;

void Form14::buildControls() {
  auto named = [](QWidget* w, const char* name) { w->setObjectName(QLatin1String(name)); };

  ProgressBar1 = new QProgressBar(this);
  named(ProgressBar1, "ProgressBar1");
  ProgressBar1->setRange(0, 26);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFixedWidth(160);
  ProgressBar1->hide();

  Image1 = picture(this, StatusIcon(kUploaded).pixmap(16, 16));
  Label1 = new QLabel(QStringLiteral(" Subido (aún no Confirmado)"), this);
  Image2 = picture(this, StatusIcon(kWorked).pixmap(16, 16));
  Label2 = new QLabel(QStringLiteral("Trabajado"), this);
  Image3 = picture(this, StatusIcon(kConfirmed).pixmap(16, 16));
  Label3 = new QLabel(QStringLiteral("Confirmado"), this);
  named(Image1, "Image1");
  named(Label1, "Label1");
  named(Image2, "Image2");
  named(Label2, "Label2");
  named(Image3, "Image3");
  named(Label3, "Label3");

  Command1 = new QPushButton(QStringLiteral("Miembros"), this);
  named(Command1, "Command1");
  Command1->hide();

  auto* top = new QHBoxLayout;
  top->addWidget(ProgressBar1);
  top->addStretch(1);
  top->addWidget(Image1);
  top->addWidget(Label1);
  top->addSpacing(18);
  top->addWidget(Image2);
  top->addWidget(Label2);
  top->addSpacing(18);
  top->addWidget(Image3);
  top->addWidget(Label3);
  top->addStretch(1);
  top->addWidget(Command1);

  Frame1 = new QGroupBox(this);
  named(Frame1, "Frame1");
  ListView2 = new QTreeWidget(Frame1);
  named(ListView2, "ListView2");
  ListView2->setRootIsDecorated(false);
  ListView2->setUniformRowHeights(true);
  ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view does not take ownership of a delegate. Making the view its parent is what gets it
  // deleted.
  ListView2->setItemDelegate(new CentredIconDelegate(ListView2));
  ListView2->setIconSize(QSize(16, 16));
  ListView2->header()->setSectionsClickable(true);
  ListView2->header()->setSectionsMovable(false);
  ListView2->header()->setStretchLastSection(false);
  QStringList headers = {QStringLiteral("Indice"), QStringLiteral("ID"), QStringLiteral("Provincia")};
  headers << BandColumnCaptions();
  ListView2->setHeaderLabels(headers);
  ListView2->setColumnHidden(0, true);
  ListView2->setColumnHidden(1, true);
  ListView2->setColumnWidth(2, pixels(ListView2, 2500, QStringLiteral("Confirmados/Trabajados")));
  // The nominal widths are 46 pixels for "160m", 33 for "6m" and "Sat" and 40 for the others.
  // "25/25" is the sample text because a total can't exceed the 25 provinces on either side.
  for (int c = 0; c < kBandColumnCount; ++c) {
    const int twips = c == 0 ? 700 : (c >= 10 ? 500 : 600);
    ListView2->setColumnWidth(kFirstBandColumn + c, pixels(ListView2, twips, QStringLiteral("25/25")));
    ListView2->headerItem()->setTextAlignment(kFirstBandColumn + c, Qt::AlignCenter);
  }
  // Sums the visible columns only, starting at the province name. The frame on both sides and a
  // few spare pixels are added so that the columns fit without scrolling sideways.
  int gridWidth = 0;
  for (int c = 2; c < headers.size(); ++c) gridWidth += ListView2->columnWidth(c);
  ListView2->setMinimumWidth(gridWidth + 2 * ListView2->frameWidth() + 4);
  auto* gridBox = new QVBoxLayout(Frame1);
  gridBox->addWidget(ListView2);

  Image4 = picture(this, LdaLogo());
  named(Image4, "Image4");
  Image4->setToolTip(QStringLiteral("Ir a la web (doble clic)"));
  Image4->setAlignment(Qt::AlignCenter);
  Image4->setCursor(Qt::PointingHandCursor);

  Frame4 = new QGroupBox(QStringLiteral("Grillas"), this);
  Frame2 = new QGroupBox(QStringLiteral("Confirmadas"), Frame4);
  Frame3 = new QGroupBox(QStringLiteral("Trabajadas"), Frame4);
  named(Frame4, "Frame4");
  named(Frame2, "Frame2");
  named(Frame3, "Frame3");
  List1 = new QListWidget(Frame2);
  List2 = new QListWidget(Frame3);
  named(List1, "List1");
  named(List2, "List2");
  List1->setStyleSheet(QStringLiteral("QListWidget { background: rgb(224,224,224); color: rgb(0,128,0); }"));
  List2->setStyleSheet(QStringLiteral("QListWidget { background: rgb(224,224,224); color: rgb(128,0,0); }"));
  for (QListWidget* l : {List1, List2}) l->setMinimumWidth(130);
  (new QVBoxLayout(Frame2))->addWidget(List1);
  (new QVBoxLayout(Frame3))->addWidget(List2);
  auto* squares = new QVBoxLayout(Frame4);
  squares->addWidget(Frame2, 1);
  squares->addWidget(Frame3, 1);

  auto* side = new QVBoxLayout;
  side->addWidget(Image4);
  side->addWidget(Frame4, 1);

  Frame5 = new QGroupBox(QStringLiteral("Miembros de LdA"), this);
  named(Frame5, "Frame5");
  List3 = new QListWidget(Frame5);
  named(List3, "List3");
  Command2 = new QPushButton(QStringLiteral("Command2"), Frame5);
  named(Command2, "Command2");
  auto* members = new QHBoxLayout(Frame5);
  members->addWidget(List3, 1);
  members->addWidget(Command2, 0, Qt::AlignTop);
  Frame5->setMaximumHeight(140);
  Frame5->hide();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);

  auto* middle = new QHBoxLayout;
  middle->addWidget(Frame1, 1);
  middle->addLayout(side);

  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(middle, 1);
  all->addWidget(Frame5);
}

// Deletes the rows but leaves the header with its labels, widths and hidden columns, so those are
// set only once, in buildControls.
void Form14::clearGrid() {
  ListView2->clear();
  ProgressBar1->setValue(0);
}

// Adds one row per province in ProvinceTable() order, which is also the order of grid.cells, so
// index p must mean the same province in both. The items are created without a parent and belong
// to the tree once they are added at the end.
void Form14::addProvinceRows(const ProvinceAwardGrid& grid, bool coloured) {
  const QStringList& names = store::ProvinceTable();
  QList<QTreeWidgetItem*> items;
  for (int p = 0; p < kProvinceCount; ++p) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QStringLiteral("nombre1"));
    item->setText(2, names[p]);
    // With colours on, a single confirmed cell in any column, "Sat" included, makes the name
    // green.
    item->setForeground(2, coloured ? (grid.provinceConfirmed(p) ? kConfirmedName : kOtherName) : QColor(Qt::black));
    for (int c = 0; c < kBandColumnCount; ++c) {
      const CellStatus s = grid.cells[p][c];
      item->setTextAlignment(kFirstBandColumn + c, Qt::AlignCenter);
      item->setData(kFirstBandColumn + c, Qt::UserRole, int(s));
      if (s != kNone) item->setIcon(kFirstBandColumn + c, StatusIcon(s));
    }
    items << item;
  }
  ListView2->addTopLevelItems(items);
}

// The tree does not sort by itself, so freshly added rows stand in table order until this runs.
// Before the first header click the key is -1 and that order is kept.
void Form14::applySort() {
  if (sortKey_ >= 0) ListView2->sortItems(sortKey_, sortOrder_);
}

// Rebuilds everything from the grid, so it can be called again on a form that already shows one.
// The square lists are hidden while they are refilled, and their titles take the counts from the
// lists just filled.
void Form14::ShowProvinceGrid(const ProvinceAwardGrid& grid) {
  Frame4->hide();
  ProgressBar1->show();
  clearGrid();
  addProvinceRows(grid, true);
  auto* totals = new QTreeWidgetItem;
  totals->setText(0, QStringLiteral("nombre1"));
  totals->setText(2, QStringLiteral("Confirmados/Trabajados"));
  for (int c = 0; c < kBandColumnCount; ++c) {
    totals->setText(kFirstBandColumn + c, grid.totalText(c));
    totals->setTextAlignment(kFirstBandColumn + c, Qt::AlignCenter);
  }
  ListView2->addTopLevelItem(totals);
  applySort();

  List1->clear();
  List2->clear();
  List1->addItems(grid.confirmedSquares);
  List2->addItems(grid.workedSquares);
  Frame2->setTitle(QStringLiteral("Confirmadas (%1)").arg(List1->count()));
  Frame3->setTitle(QStringLiteral("Trabajadas (%1)").arg(List2->count()));
  ProgressBar1->setValue(kProvinceCount);
  Frame4->show();
  ProgressBar1->hide();
}

void Form14::ShowSearchGrid(const ProvinceAwardGrid& grid) {
  ProgressBar1->show();
  clearGrid();
  addProvinceRows(grid, false);
  applySort();
  ProgressBar1->setValue(kProvinceCount);
  ProgressBar1->hide();
}

// Sizes and places the window, then shows it. show() returns at once, so the caller goes on while
// the window is open; the modality set in the constructor blocks input to the other windows.
void Form14::ShowModal() {
  MainWindowLink& link = MainLink();
  // Without an owner the present parent is kept. Passing windowFlags() keeps this a separate
  // window, since setParent without flags would turn it into a child control. setParent also hides
  // the widget, which the later show() undoes.
  if (QWidget* owner = link.ownerWindow ? link.ownerWindow() : nullptr; owner && parentWidget() != owner)
    setParent(owner, windowFlags());
  // Every row in sight: the 25 provinces and the totals.
  const int rows = std::max(ListView2->topLevelItemCount(), kProvinceCount + 1);
  // An empty tree has no row to measure and would give -1, so 20 pixels stand in.
  const int rowHeight = ListView2->topLevelItemCount() ? ListView2->sizeHintForRow(0) : 20;
  const int allRows = ListView2->header()->sizeHint().height() + rows * rowHeight + 2 * ListView2->frameWidth() + 4;
  ListView2->setMinimumHeight(allRows);
  adjustSize();
  if (QScreen* s = screen()) {
    // On a small screen the grid scrolls instead of pushing the window past the screen's edge.
    const QSize room = platform::SizeWithinScreen(size(), s->availableGeometry());
    if (height() > room.height()) {
      // Takes the excess height off the grid but leaves at least six rows. With rows of 20, a full
      // grid of 560, a window of 700 and room for 600, the grid's minimum becomes 460.
      ListView2->setMinimumHeight(std::max(6 * rowHeight, allRows - (height() - room.height())));
      // The layout takes its smaller minimum when the window shows; until then the old one stands.
      setMinimumSize(0, 0);
      resize(width(), room.height());
    }
    // Comes after the resize because the centred position depends on the final size.
    move(platform::CentredWithinScreen(size(), s->availableGeometry()));
  }
  show();
  raise();
  activateWindow();
}

// Position 4 gives key 3, the first band column, and position 2, the hidden ID column, is
// redirected to it. The direction flips on every call, whichever column is clicked, so the first
// click sorts descending.
void Form14::ListView2_ColumnClick(int position) {
  int key = position - 1;
  if (key == 1) key = kFirstBandColumn;
  sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  sortKey_ = key;
  ListView2->sortItems(sortKey_, sortOrder_);
}

void Form14::Image4_DblClick() { platform::ShellOpen(LdaHomeUrl()); }

bool Form14::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image4 && event->type() == QEvent::MouseButtonDblClick) {
    Image4_DblClick();
    // Returning true consumes the double click, so the label does not handle it as well.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void Form14::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Starts a members request. The button stays disabled until Command2_Click enables it again. The
// browser is created on the first request and reused later, so its signal is connected only once.
void Form14::Command1_Click() {
  Command1->setEnabled(false);
  Frame5->show();
  WebWaitTicks = 0;
  if (!WebBrowser1) {
    WebBrowser1 = platform::CreateWebBrowser();
    connect(WebBrowser1.get(), &platform::WebBrowser::documentComplete, this, &Form14::WebBrowser1_DocumentComplete);
  }
  // Set before navigating, because a completion that arrives while the flag is false is ignored.
  waiting_ = true;
  WebBrowser1->navigate(LdaMembersUrl());
  Timer1->start();
}

void Form14::stopWaiting() {
  waiting_ = false;
  Timer1->stop();
  WebWaitTicks = 0;
}

// Ticks come once a second, so the wait is given up after about 15 seconds. If a message box is
// open then, the count just keeps rising and each later tick tries again.
void Form14::Timer1_Timer() {
  if (!waiting_) return;
  if (++WebWaitTicks < 15) return;
  // Told after a box that is up, not over it: at the first tick once it is answered.
  if (platform::BoxOpen()) return;
  // The wait ends before the browser is stopped and the message appears, so a completion or tick
  // that arrives meanwhile finds waiting_ false and returns.
  stopWaiting();
  if (WebBrowser1) WebBrowser1->stop();
  platform::MsgBox(QStringLiteral("No parace haber conexión con internet!"), platform::vbExclamation);
}

// Ends the wait for both outcomes; a completion that comes after the timeout is dropped. On
// failure, a status of 400 or more is reported as a server error and anything else as a missing
// connection.
void Form14::WebBrowser1_DocumentComplete(const QString&, bool ok) {
  if (!waiting_) return;
  stopWaiting();
  if (!ok) {
    // A failed request brings no member data; its error page is not a reply, but says the server answered.
    const int status = WebBrowser1->httpStatus();
    platform::MsgBox(status >= 400 ? online::ServerErrorText(QStringLiteral("LdA"), status)
                                   : QStringLiteral("No parace haber conexión con internet!"),
                     platform::vbExclamation);
    return;
  }
  // Each reply is appended below the earlier ones, and the new line is made current so that the
  // list scrolls to it.
  List3->addItem(online::Shown(LdaMemberLine(ReplyBodyText(WebBrowser1->pageText()))));
  List3->setCurrentRow(List3->count() - 1);
}

// Closing the panel does not cancel a request: the timer and browser go on, and a reply still adds
// its line to the hidden list.
void Form14::Command2_Click() {
  Command1->setEnabled(true);
  Frame5->hide();
}

// Reads the log book and opens the live grid. The static flag turns away a second call made while
// the first is still working. It is cleared before each message box and after ShowModal returns,
// so it does not stay set while the window is open.
void ShowProvincesGrid() {
  static bool running = false;
  if (running) return;
  running = true;
  MainWindowLink& link = MainLink();
  // An entry of the link may be empty: the name then falls back to an empty string, and the two
  // helpers below do nothing.
  const QString logName = link.currentLogName ? link.currentLogName() : QString();
  const auto progress = [&link](const QString& text) {
    if (link.setProgressText) link.setProgressText(text);
  };
  const auto listVisible = [&link](bool v) {
    if (link.setLogListVisible) link.setLogListVisible(v);
  };
  std::vector<ProvinceQsoRow> rows;
  bool read = false;
  try {
    if (store::CountLogQsos(logName) == 0) {
      running = false;
      platform::MsgBox(QStringLiteral("No hay QSOs para mostrar!"), platform::vbExclamation);
      return;
    }
    // Shown before the query because the read blocks the thread. From here on, both the normal
    // path and the catch block must clear the text and show the log list again.
    progress(QStringLiteral("Procesando ..."));
    listVisible(false);
    rows = LoadProvinceRows(store::Db(), logName);
    read = true;
  } catch (const std::exception& e) {
    progress({});
    listVisible(true);
    running = false;
    platform::MsgBox(QStringLiteral("No se pudo leer la base de datos:\r\n") + platform::ExceptionText(e),
                     platform::vbCritical);
    return;
  }
  progress({});
  listVisible(true);
  if (read) {
    Form14& form = platform::SingleForm<Form14>();
    form.ShowProvinceGrid(BuildProvinceGrid(rows));
    form.ShowModal();
  }
  running = false;
}

// The rows come from the caller, so nothing is read here and the main window's label and list are
// left alone.
void ShowSearchResultGrid(const std::vector<search_export::SearchResultRow>& rows) {
  Form14& form = platform::SingleForm<Form14>();
  form.ShowSearchGrid(BuildSearchResultGrid(rows));
  form.ShowModal();
}

}  // namespace awards
