/*
 * Builds the analysis dialog in code and fills it from the contest store. Form_Activate lists the
 * contests that hold QSOs and keeps the stored name with each row; a double-click passes that name
 * to analyse, which reads the rows in time order, has AnalyseContest work out the figures under
 * the chosen options, and copies the result into labels and lists. The three mode groups share one
 * layout, so position 0, 1 or 2 in the local widget tables must agree with the index into
 * ContestAnalysis::groups. Exceptions from either step end in a message box.
 */
#include "contest_exchange/contest_analysis_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "contest/contest_store.h"
#include "platform/dialogs.h"
#include "platform/exception_text.h"
#include "platform/screen_fit.h"
#include "store/callsign_rules.h"
#include "store/database.h"
#include "store/dxcc_table.h"

namespace contest_exchange {
namespace {

// Holds the contest name exactly as stored, beside the trimmed text that the row shows.
constexpr int kNameRole = Qt::UserRole;

QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

QListWidget* list(QWidget* parent, const char* name) {
  auto* l = new QListWidget(parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

}  // namespace

Form13::Form13(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form13"));
  setWindowTitle(QStringLiteral("Análisis"));

  Frame1 = new QGroupBox(QStringLiteral("Multiplicador"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Option1 = new QRadioButton(QStringLiteral("Provincia/País Corresponsal"), Frame1);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option2 = new QRadioButton(QStringLiteral("Serie Recibida"), Frame1);
  Option2->setObjectName(QStringLiteral("Option2"));
  // Neither option is chosen when the window is made.
  auto* options = new QButtonGroup(this);
  options->setExclusive(true);
  options->addButton(Option1);
  options->addButton(Option2);
  Check1 = new QCheckBox(QStringLiteral("Valen Propios"), Frame1);
  Check1->setObjectName(QStringLiteral("Check1"));
  auto* f1 = new QHBoxLayout(Frame1);
  f1->addWidget(Option1);
  f1->addWidget(Option2);
  f1->addStretch(1);
  f1->addWidget(Check1);

  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setHeaderLabels({QStringLiteral("Nombref"), QStringLiteral("Nombre"), QStringLiteral("Tipo"),
                              QStringLiteral("QSOSs")});
  // Column 0 carries a fixed text and stays out of view; the visible columns start at 1, which is
  // also where the stored name is attached.
  ListView1->setColumnHidden(0, true);
  ListView1->setColumnWidth(1, 347);
  ListView1->setColumnWidth(2, 133);
  ListView1->setColumnWidth(3, 80);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  Frame2 = new QGroupBox(this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  Label13 = label(Frame2, "Label13");
  Label13->setAlignment(Qt::AlignCenter);
  QFont big = Label13->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.3);
  Label13->setFont(big);
  Label19 = label(Frame2, "Label19");
  Label19->setAlignment(Qt::AlignCenter);

  Label3 = label(Frame2, "Label3"), Label4 = label(Frame2, "Label4"), Label5 = label(Frame2, "Label5");
  Label11 = label(Frame2, "Label11"), Label6 = label(Frame2, "Label6");
  Label10 = label(Frame2, "Label10"), Label9 = label(Frame2, "Label9"), Label8 = label(Frame2, "Label8");
  Label12 = label(Frame2, "Label12"), Label7 = label(Frame2, "Label7");
  Label14 = label(Frame2, "Label14"), Label18 = label(Frame2, "Label18"), Label15 = label(Frame2, "Label15");
  Label16 = label(Frame2, "Label16"), Label17 = label(Frame2, "Label17");
  List1 = list(Frame2, "List1"), List2 = list(Frame2, "List2"), List3 = list(Frame2, "List3");
  List4 = list(Frame2, "List4"), List5 = list(Frame2, "List5"), List6 = list(Frame2, "List6");
  // The station lists are in no layout; without hide they would be drawn at the frame's top-left
  // corner, over the other widgets.
  for (QListWidget* hidden : {List2, List4, List6}) hidden->hide();

  const QString headings[3] = {QStringLiteral("CW"), QStringLiteral("PHONE"), QStringLiteral("DIGI")};
  // Row g follows the group order CW, PHONE, DIGI, and column i the order of the captions below.
  // analyse repeats this table, so a change here must be made there too.
  QLabel* values[3][5] = {{Label3, Label4, Label5, Label11, Label6},
                          {Label10, Label9, Label8, Label12, Label7},
                          {Label14, Label18, Label15, Label16, Label17}};
  QListWidget* mults[3] = {List1, List3, List5};
  const QString captions[5] = {QStringLiteral("QSOs:"), QStringLiteral("Tiempo:"), QStringLiteral("Rate:"),
                               QStringLiteral("Dupes:"), QStringLiteral("Mult's:")};
  auto* columns = new QHBoxLayout;
  for (int g = 0; g < 3; ++g) {
    auto* col = new QGridLayout;
    Label1[g] = label(Frame2, "", headings[g]);
    Label1[g]->setObjectName(QStringLiteral("Label1_%1").arg(g));
    Label1[g]->setAlignment(Qt::AlignCenter);
    QFont bold = Label1[g]->font();
    bold.setBold(true);
    Label1[g]->setFont(bold);
    col->addWidget(Label1[g], 0, 0, 1, 2);
    for (int i = 0; i < 5; ++i) {
      auto* caption = new QLabel(captions[i], Frame2);
      // Captions are numbered across the groups, five to a group: row 2 (Rate) of group 1 gets 1 *
      // 5 + 2, so Label2_7.
      caption->setObjectName(QStringLiteral("Label2_%1").arg(g * 5 + i));
      col->addWidget(caption, i + 1, 0);
      col->addWidget(values[g][i], i + 1, 1);
    }
    col->addWidget(mults[g], 6, 0, 1, 2);
    col->setColumnStretch(1, 1);
    columns->addLayout(col);
  }
  auto* f2 = new QVBoxLayout(Frame2);
  f2->addWidget(Label13);
  f2->addWidget(Label19);
  f2->addLayout(columns, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Frame1);
  layout->addWidget(ListView1, 2);
  layout->addWidget(ProgressBar1);
  layout->addWidget(Frame2, 3);
  resize(640, 640);
  // On a small screen (1024x600) the lists give up room so that the window stays whole.
  platform::ShrinkToScreen(this);

  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &Form13::ListView1_DblClick);
  clearResults();
  // clearResults has put 0 in the three QSO labels; before the first analysis the CW one is blank
  // instead.
  Label3->clear();
}

void Form13::Form_Activate() {
  try {
    ListView1->clear();
    for (const contest::ContestSummary& c : contest::ListContests()) {
      // A contest without QSOs has nothing to analyse, so it gets no row.
      if (c.qsoCount <= 0) continue;
      auto* item = new QTreeWidgetItem(ListView1, {QStringLiteral("nombre2"), c.name.trimmed(), c.serialType.trimmed(),
                                                   QString::number(c.qsoCount)});
      // The row shows the trimmed name, but analyse has to hand the store the untrimmed one: a
      // contest saved as "TEST " with a trailing space shows as "TEST" and would not match under
      // that text.
      item->setData(1, kNameRole, c.name);
    }
  } catch (const std::exception& e) {
    platform::MsgBox(platform::ExceptionText(e), platform::vbCritical);
  }
}

// With neither button checked, the state the window starts in, the multiplier is the received
// serial, as in the defaults of AnalysisOptions. analyse reads the options on each run, so a
// changed choice takes effect at the next double-click.
AnalysisOptions Form13::options() const {
  AnalysisOptions o;
  o.multiplier = Option1->isChecked() ? MultiplierKind::CountryOfCall : MultiplierKind::ReceivedSerial;
  o.ownCounts = Check1->isChecked();
  return o;
}

// Runs before each analysis, so that one which fails while reading shows zeros and blanks instead
// of the figures of the contest before.
void Form13::clearResults() {
  // addItems appends, so without this a second analysis would add its entries to those of the
  // first; the hidden station lists need it as well.
  for (QListWidget* l : {List1, List2, List3, List4, List5, List6}) l->clear();
  for (QLabel* l : {Label3, Label10, Label14}) l->setText(QStringLiteral("0"));
  for (QLabel* l : {Label13, Label19, Label4, Label5, Label11, Label6, Label9, Label8, Label12, Label7, Label18, Label15,
                    Label16, Label17})
    l->clear();
  ProgressBar1->setValue(0);
}

// The slot drops the item that the signal carries and works on the current one, which the mouse
// press has already set.
void Form13::ListView1_DblClick() {
  QTreeWidgetItem* item = ListView1->currentItem();
  if (!item) return;  // nothing chosen: nothing to analyse
  analyse(item->data(1, kNameRole).toString());
}

void Form13::analyse(const QString& contestName) {
  clearResults();
  // The list takes no clicks until the last line turns it on again. That line stands after the
  // catch, so an exception cannot leave the list disabled.
  ListView1->setEnabled(false);
  try {
    // AnalyseContest needs Fecha and Hora ascending: the order of first QSO in its lists and the
    // own callsign of the earliest QSO rest on it.
    const auto rows = contest::ContestQsosInTimeOrder(contestName);
    MultiplierLookups lookups;
    lookups.countryFromCall = [](const QString& call) { return store::CountryFromCall(call); };
    lookups.ownMultiplier = [](const QString& call) { return store::CountryFromCallSouthAmerica(call); };
    const ContestAnalysis a = AnalyseContest(rows, options(), lookups);

    Label13->setText(a.ownCall);
    // With no untimed QSOs the label stays blank, as clearResults left it.
    if (a.untimed > 0)
      Label19->setText(QStringLiteral("%1 QSO(s) con fecha u hora no válida, fuera de Tiempo y Rate").arg(a.untimed));
    QLabel* values[3][5] = {{Label3, Label4, Label5, Label11, Label6},
                            {Label10, Label9, Label8, Label12, Label7},
                            {Label14, Label18, Label15, Label16, Label17}};
    QListWidget* mults[3] = {List1, List3, List5};
    QListWidget* stations[3] = {List2, List4, List6};
    for (int g = 0; g < 3; ++g) {
      const GroupTexts t = GroupDisplay(a.groups[g], g);
      // Same order as the captions in the constructor; swapping two entries would put a figure
      // beside the wrong caption.
      const QString texts[5] = {t.qsos, t.time, t.rate, t.dupes, t.mults};
      for (int i = 0; i < 5; ++i) values[g][i]->setText(texts[i]);
      mults[g]->addItems(a.groups[g].multipliers);
      stations[g]->addItems(a.groups[g].stations);
    }
  } catch (const std::exception& e) {
    platform::MsgBox(platform::ExceptionText(e), platform::vbCritical);
  }
  ProgressBar1->setValue(100);
  ListView1->setEnabled(true);
}

}  // namespace contest_exchange
