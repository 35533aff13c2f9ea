// The provinces window: the menu command, the grid as shown, sorting, the logo and the members
// panel.
#include <gtest/gtest.h>

#include <QTest>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "awards/awards_fixture.h"
#include "awards/provinces_window.h"
#include "online/service_urls.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/web_browser.h"
#include "search_export/search_window.h"
#include "search_export/main_link.h"
#include "store/callsign_rules.h"
#include "store/database.h"

namespace {

using awtest::AwardsFixture;
using awards::Form14;

// Gives the registry's one window. Tests keep the reference across close() and a new
// ShowProvincesGrid(), so they rely on closing not destroying the form.
Form14& Window() { return platform::SingleForm<Form14>(); }

// Matches the whole name in column 2, so the row is found whatever the current sort order. A name
// that is not in the grid gives null, which Status does not expect: pass it only names of the
// province table.
QTreeWidgetItem* ProvinceItem(const QString& name) {
  const auto found = Window().ListView2->findItems(name, Qt::MatchExactly, 2);
  return found.isEmpty() ? nullptr : found.first();
}

// The band columns follow three leading ones in caption order: "40m" has index 3, so its cell is
// column 6. The band must be spelled as in the captions, since indexOf gives -1 for any other and
// the column would then be 2, the name. The state is kept as a number under Qt::UserRole.
int Status(const QString& province, const QString& band) {
  const int col = 3 + int(awards::BandColumnCaptions().indexOf(band));
  return ProvinceItem(province)->data(col, Qt::UserRole).toInt();
}

// The table holds two rows, yet neither counts: one belongs to another log and the other has no
// callsign. What matters is therefore the current log's contacts, not whether the table is empty.
TEST(Form14, NoQsosGivesTheWarningAndNoWindow) {
  AwardsFixture f;
  f.add("LU1AA", {{"Argento", "Capital"}, {"Nombre Log", "Otro"}});
  f.add("", {{"Modo", ""}});  // the log book's header row
  awards::ShowProvincesGrid();
  EXPECT_EQ(f.dialogs.messageTexts(), QStringList({"No hay QSOs para mostrar!"}));
  EXPECT_EQ(f.dialogs.messages[0].style, platform::vbExclamation);
  EXPECT_FALSE(Window().isVisible());
}

// The rows differ in LdA: "2" is expected as confirmed, "1" as uploaded and none given as worked.
// The first row names no Banda and is looked for under 40m. The third has a satellite name, so it
// is expected under Sat although its Banda is 2m.
TEST(Form14, ShowsTheLogBooksGrid) {
  AwardsFixture f;
  f.add("LU1AA", {{"Argento", "Capital"}, {"LdA", "2"}, {"SuGrid", "gf05sk"}});
  f.add("LU2AA", {{"Argento", "Chaco"}, {"LdA", "1"}, {"Banda", "20m"}, {"SuGrid", "FG75"}});
  f.add("LW3AA", {{"Argento", "Córdoba"}, {"Banda", "2m"}, {"Nombre_Sat", "AO-7"}, {"SuGrid", "FF78"}});
  f.add("EA1AA", {{"SuGrid", "IN80"}});  // not Argentine: neither cells nor squares
  awards::ShowProvincesGrid();
  Form14& w = Window();
  ASSERT_TRUE(w.isVisible());
  EXPECT_TRUE(f.dialogs.messages.empty());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Argentina en LdA"));
  EXPECT_TRUE(w.isModal());
  // The progress text is set once and then emptied, so nothing of it may stay behind when the grid
  // is up.
  EXPECT_EQ(f.progress, QStringList({"Procesando ...", ""}));
  EXPECT_TRUE(f.logListVisible);

  // 25 provinces and the totals row below them. Nothing has been sorted yet, so the rows still
  // stand in the order of the province table.
  ASSERT_EQ(w.ListView2->topLevelItemCount(), 26);
  for (int p = 0; p < 25; ++p) {
    EXPECT_EQ(w.ListView2->topLevelItem(p)->text(2), store::ProvinceTable()[p]);
    EXPECT_EQ(w.ListView2->topLevelItem(p)->text(0), QStringLiteral("nombre1"));
  }
  EXPECT_EQ(Status("Capital", "40m"), awards::kConfirmed);
  EXPECT_EQ(Status("Chaco", "20m"), awards::kUploaded);
  EXPECT_EQ(Status("Córdoba", "Sat"), awards::kWorked);
  EXPECT_EQ(Status("Córdoba", "40m"), awards::kNone);
  // Column 3 + 3 is 40m. Chaco's contact is on 20m, so its 40m cell must have no icon.
  EXPECT_FALSE(ProvinceItem("Capital")->icon(3 + 3).isNull());
  EXPECT_TRUE(ProvinceItem("Chaco")->icon(3 + 3).isNull());
  EXPECT_EQ(ProvinceItem("Capital")->foreground(2).color(), QColor(0, 128, 0));
  // An uploaded contact does not change the name's colour: Chaco looks like a province without
  // contacts until one is confirmed.
  EXPECT_EQ(ProvinceItem("Chaco")->foreground(2).color(), QColor(192, 64, 0));

  QTreeWidgetItem* totals = w.ListView2->topLevelItem(25);
  EXPECT_EQ(totals->text(2), QStringLiteral("Confirmados/Trabajados"));
  // The first number counts confirmed provinces and the second those uploaded but not confirmed.
  // Capital on 40m thus gives 1/0 and not 1/1, and a contact that is only worked adds to neither.
  EXPECT_EQ(totals->text(3 + 3), QStringLiteral("1/0"));  // 40m
  EXPECT_EQ(totals->text(3 + 5), QStringLiteral("0/1"));  // 20m
  EXPECT_EQ(totals->text(3 + 11), QStringLiteral("0/0"));  // Sat: worked only

  ASSERT_EQ(w.List1->count(), 1);
  // The locator "gf05sk" is cut to its first four characters and put in capitals.
  EXPECT_EQ(w.List1->item(0)->text(), QStringLiteral("GF05"));
  // Squares without a confirmation go here, whether uploaded or only worked. FG75 was logged
  // before FF78 but is listed after it, so the list is sorted and does not follow the log.
  ASSERT_EQ(w.List2->count(), 2);
  EXPECT_EQ(w.List2->item(0)->text(), QStringLiteral("FF78"));
  EXPECT_EQ(w.List2->item(1)->text(), QStringLiteral("FG75"));
  EXPECT_EQ(w.Frame2->title(), QStringLiteral("Confirmadas (1)"));
  EXPECT_EQ(w.Frame3->title(), QStringLiteral("Trabajadas (2)"));
  EXPECT_FALSE(w.ProgressBar1->isVisible());
  // The button is hidden after showing, which is why the members panel tests call its handler and
  // do not click it.
  EXPECT_FALSE(w.Command1->isVisible());
  EXPECT_FALSE(w.Frame5->isVisible());
}

// One contact is enough to open the window, even when it fills no cell. The warning is for a log
// with no contacts at all.
TEST(Form14, ALogBookWithoutArgentineStations) {
  AwardsFixture f;
  f.add("EA1AA");
  awards::ShowProvincesGrid();
  Form14& w = Window();
  ASSERT_EQ(w.ListView2->topLevelItemCount(), 26);
  for (int p = 0; p < 25; ++p) EXPECT_EQ(w.ListView2->topLevelItem(p)->foreground(2).color(), QColor(192, 64, 0));
  // Twelve band columns, 3 to 14; Sat is the last, at 3 + 11.
  for (int c = 3; c < 15; ++c) EXPECT_EQ(w.ListView2->topLevelItem(25)->text(c), QStringLiteral("0/0"));
  EXPECT_EQ(w.Frame2->title(), QStringLiteral("Confirmadas (0)"));
  EXPECT_EQ(w.Frame3->title(), QStringLiteral("Trabajadas (0)"));
  // Esc from the grid or a list closes the window.
  for (QWidget* focus : {static_cast<QWidget*>(w.ListView2), static_cast<QWidget*>(w.List2)}) {
    // On the first pass the window is still open from above; on the second this opens it again
    // after Esc closed it.
    awards::ShowProvincesGrid();
    ASSERT_TRUE(w.isVisible());
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible()) << focus->objectName().toStdString();
  }
}

// The form outlives the close, so a second showing must clear what the first one filled in: 26
// rows and not 52, and GF05 listed once and not twice. The contact added in between must turn the
// 40m cell from worked to confirmed.
TEST(Form14, ShowingAgainRebuildsFromTheLogBook) {
  AwardsFixture f;
  f.add("LU1AA", {{"Argento", "Capital"}, {"SuGrid", "GF05"}});
  awards::ShowProvincesGrid();
  Window().close();
  f.add("LU1AA", {{"Argento", "Capital"}, {"LdA", "2"}});
  awards::ShowProvincesGrid();
  EXPECT_EQ(Window().ListView2->topLevelItemCount(), 26);
  EXPECT_EQ(Status("Capital", "40m"), awards::kConfirmed);
  EXPECT_EQ(Window().List2->count(), 1);
}

TEST(Form14, HeaderClicksFlipTheOrder) {
  AwardsFixture f;
  f.add("LU1AA", {{"Argento", "Capital"}});
  awards::ShowProvincesGrid();
  Form14& w = Window();
  // The handler counts columns from 1 and the tree from 0, so 3 here is the column read below as
  // text(2).
  w.ListView2_ColumnClick(3);  // "Provincia": descending first
  EXPECT_EQ(w.ListView2->topLevelItem(0)->text(2), QStringLiteral("Tucumán"));
  w.ListView2_ColumnClick(3);
  EXPECT_EQ(w.ListView2->topLevelItem(0)->text(2), QStringLiteral("Antártida"));
  // The order is one switch shared by the columns, not one for each. The clicks so far gave
  // descending and ascending, so this one gives descending and the next click on 3 ascending, with
  // Antártida on top. A switch for each column would put Tucumán there.
  w.ListView2_ColumnClick(2);  // "ID" sorts by "160m", descending again
  EXPECT_EQ(w.ListView2->sortColumn(), 3);
  EXPECT_EQ(w.ListView2->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  // The order chosen stays with the window: the next showing is sorted the same way.
  w.ListView2_ColumnClick(3);
  w.close();
  awards::ShowProvincesGrid();
  EXPECT_EQ(w.ListView2->topLevelItem(0)->text(2), QStringLiteral("Antártida"));
}

TEST(Form14, ADatabaseFailureIsReportedAndShowsNoGrid) {
  AwardsFixture f;
  f.add("LU1AA", {{"Argento", "Capital"}});
  // Renaming the column makes the grid's query fail while the database itself stays open and the
  // row stays in place.
  store::Db().exec(QStringLiteral("ALTER TABLE Tabla1 RENAME COLUMN [Argento] TO [Otro]"));
  awards::ShowProvincesGrid();
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(f.dialogs.messages[0].text.startsWith(QStringLiteral("No se pudo leer la base de datos:")));
  EXPECT_EQ(f.dialogs.messages[0].style, platform::vbCritical);
  EXPECT_FALSE(Window().isVisible());
  // A failure must leave the main window as a success does: log list visible and progress text
  // empty.
  EXPECT_TRUE(f.logListVisible);
  EXPECT_EQ(f.progress.last(), QString());
}

TEST(Form14, LogoDoubleClickOpensTheLdaSite) {
  AwardsFixture f;
  f.add("LU1AA", {{"Argento", "Capital"}});
  awards::ShowProvincesGrid();
  Window().Image4_DblClick();
  // The fixture records the request to open the address, so the test can compare it.
  ASSERT_EQ(f.dialogs.shellCalls.size(), 1u);
  EXPECT_EQ(f.dialogs.shellCalls[0].args, QStringList({online::Services().lda + "/"}));
  EXPECT_EQ(Window().Image4->toolTip(), QStringLiteral("Ir a la web (doble clic)"));
}

// A browser that answers when the test says so.
class FakeBrowser : public platform::WebBrowser {
 public:
  // The instance made most recently, through which a test reaches the browser that the window
  // created for itself.
  static inline FakeBrowser* last = nullptr;
  // Shared by the instances and not emptied by the destructor, so addresses would run on from one
  // test to the next if MembersPanel did not clear them.
  static inline QStringList urls;
  FakeBrowser() { last = this; }
  ~FakeBrowser() override {
    // An older instance destroyed after a newer one was made must not wipe the pointer to the
    // newer one.
    if (last == this) last = nullptr;
  }
  // Only notes the address and stays in Loading. No signal comes until the test calls answer(), so
  // a test can look at the window while it waits.
  void navigate(const QString& url) override {
    urls << url;
    state = Loading;
  }
  // Does not prevent a later answer(), which lets a test deliver a page after the window has given
  // up.
  void stop() override { state = Uninitialized; }
  ReadyState readyState() const override { return state; }
  QString pageText() const override { return page; }
  QString locationUrl() const override { return urls.isEmpty() ? QString() : urls.last(); }
  int httpStatus() const override { return status; }
  // Page, status and state are set before the signal, because a handler may read them while it
  // runs. Needs a navigate() first, since it takes the last address.
  void answer(const QString& text, bool ok = true, int httpStatus = 0) {
    page = text;
    status = httpStatus;
    state = Complete;
    emit documentComplete(urls.last(), ok);
  }
  ReadyState state = Uninitialized;
  QString page;
  int status = 0;
};

// The fixture member is built before the constructor's body and destroyed after the destructor's,
// so the grid is shown and the factory reset while it is alive. The factory is in place before the
// window is shown, so a browser created from then on is the fake.
class MembersPanel : public ::testing::Test {
 protected:
  MembersPanel() {
    FakeBrowser::urls.clear();
    platform::SetWebBrowserFactory([](QObject*) { return std::make_unique<FakeBrowser>(); });
    f.add("LU1AA", {{"Argento", "Capital"}});
    awards::ShowProvincesGrid();
  }
  ~MembersPanel() override { platform::SetWebBrowserFactory(nullptr); }
  AwardsFixture f;
};

TEST_F(MembersPanel, EachAnswerAddsALine) {
  Form14& w = Window();
  w.Command1_Click();
  EXPECT_FALSE(w.Command1->isEnabled());
  EXPECT_TRUE(w.Frame5->isVisible());
  EXPECT_EQ(FakeBrowser::urls, QStringList({online::Services().lda + "/php/tolvaran55.php?"}));
  ASSERT_NE(FakeBrowser::last, nullptr);
  FakeBrowser::last->answer("<html><body>AAA nomo:BBB ultimar:CCC</body></html>");
  ASSERT_EQ(w.List3->count(), 1);
  // The tags and "nomo:" are dropped, and " ultimar:" with the space before it becomes ">".
  EXPECT_EQ(w.List3->item(0)->text(), QStringLiteral("AAA BBB>CCC"));
  // An answer does not free the button; closing the panel with Command2 does.
  EXPECT_FALSE(w.Command1->isEnabled());
  w.Command2_Click();
  EXPECT_TRUE(w.Command1->isEnabled());
  EXPECT_FALSE(w.Frame5->isVisible());
  w.Command1_Click();
  FakeBrowser::last->answer("X nomo:Y ultimar:Z");
  // Closing the panel kept the first line, so the new one is added below it, at row 1, and becomes
  // the current one.
  ASSERT_EQ(w.List3->count(), 2);
  EXPECT_EQ(w.List3->currentRow(), 1);
  EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST_F(MembersPanel, NoAnswerWithinFifteenTicks) {
  Form14& w = Window();
  w.Command1_Click();
  // The handler is called directly, so no real time passes. Fourteen ticks are still within the
  // wait.
  for (int i = 0; i < 14; ++i) w.Timer1_Timer();
  EXPECT_TRUE(f.dialogs.messages.empty());
  // The wait runs out while another box is up: its message comes after that box, not over it.
  platform::SetMsgBoxResponder([&](const platform::MsgBoxCall& c) {
    f.dialogs.messages.push_back(c);
    if (c.text == QStringLiteral("Otro aviso")) w.Timer1_Timer();
    return int(platform::vbOK);
  });
  // The responder runs the fifteenth tick while this box is up. The wait ends there, but its
  // message is held back and comes with the tick after it.
  platform::MsgBox(QStringLiteral("Otro aviso"));
  EXPECT_EQ(f.dialogs.messageTexts(), QStringList({"Otro aviso"}));
  w.Timer1_Timer();
  EXPECT_EQ(f.dialogs.messageTexts(), QStringList({"Otro aviso", "No parace haber conexión con internet!"}));
  EXPECT_FALSE(w.Timer1->isActive());
  // A late answer is not taken.
  FakeBrowser::last->answer("A nomo:B ultimar:C");
  EXPECT_EQ(w.List3->count(), 0);
  // Giving up leaves the panel open and the button disabled, as an answer does.
  EXPECT_TRUE(w.Frame5->isVisible());
  EXPECT_FALSE(w.Command1->isEnabled());
}

TEST_F(MembersPanel, AFailedRequestIsNotAMemberLine) {
  Form14& w = Window();
  w.Command1_Click();
  // The text holds both marks that a member line has, so only the failure flag can tell it apart.
  // The status stays 0, meaning no server replied, and the message speaks of the connection.
  FakeBrowser::last->answer("<html><body>Error 404 nomo: ultimar:</body></html>", false);
  EXPECT_EQ(w.List3->count(), 0);
  EXPECT_EQ(f.dialogs.messageTexts(), QStringList({"No parace haber conexión con internet!"}));
  // The server's own error page: said as such, not as a lost connection.
  f.dialogs.messages.clear();
  // The button is still disabled after the failure; calling the handler starts a new request all
  // the same.
  w.Command1_Click();
  FakeBrowser::last->answer("<html><body><h1>Service Unavailable</h1></body></html>", false, 503);
  EXPECT_EQ(w.List3->count(), 0);
  EXPECT_EQ(f.dialogs.messageTexts(), QStringList({QString::fromUtf8("LdA respondió con un error (estado 503)")}));
}

TEST(Form14, GridFromTheSearchWindowsResults) {
  AwardsFixture f;
  auto& link = search_export::MainLink();
  // These hooks take the place of the main window and must be set before the search window opens.
  link.currentLogName = [&f] { return f.logName; };
  link.setLogListVisible = [](bool) {};
  link.reloadLogList = [] {};
  link.setProgressText = [](const QString&) {};
  link.ownerWindow = [] { return nullptr; };
  f.add("LU1AA", {{"Argento", "Capital"}, {"LdA", "0"}});
  f.add("LU2AA", {{"Argento", "Chaco"}, {"LdA", "1"}, {"Banda", "20m"}});
  // Same province and band as the row before: the better state wins, so the cell is confirmed and
  // not uploaded.
  f.add("LU2AA", {{"Argento", "Chaco"}, {"LdA", "2"}, {"Banda", "20m"}});
  f.add("LU3AA", {{"Argento", "Salta"}, {"LdA", "2"}, {"Banda", "40M"}});
  f.add("LU4AA", {{"Argento", "Jujuy"}, {"LdA", "1"}, {"Banda", "Sat"}});
  search_export::OpenSearchWindow();
  search_export::Form6& search = platform::SingleForm<search_export::Form6>();
  EXPECT_FALSE(search.Command5->isVisible());
  search.Text1->setText(QStringLiteral("LU9ZZ"));  // a filter that "Borrar Filtros" clears
  // The button is hidden here, so its handler is called directly. It clears the filters before the
  // grid is shown.
  search.Command5_Click();
  EXPECT_TRUE(search.Command5->isEnabled());
  EXPECT_TRUE(search.Text1->text().isEmpty());
  Form14& w = Window();
  ASSERT_TRUE(w.isVisible());
  ASSERT_EQ(w.ListView2->topLevelItemCount(), 25);  // no totals row
  // Unlike the log book's grid, this one leaves a contact that is only worked as an empty cell.
  EXPECT_EQ(Status("Capital", "40m"), awards::kNone);  // worked only
  EXPECT_EQ(Status("Chaco", "20m"), awards::kConfirmed);
  EXPECT_EQ(Status("Salta", "40m"), awards::kNone);  // "40M" is no column here
  EXPECT_EQ(Status("Jujuy", "Sat"), awards::kUploaded);
  // Names are not coloured here, not even that of Chaco, which has a confirmed contact.
  for (int p = 0; p < 25; ++p) EXPECT_EQ(w.ListView2->topLevelItem(p)->foreground(2).color(), QColor(Qt::black));
  // The link is global and one of its hooks refers to this test's fixture, so it must not stay set
  // after the fixture is gone.
  search_export::ResetMainLink();
}

}  // namespace
