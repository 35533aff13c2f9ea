// Whole QSOs typed into the main window with keys, checked in the stored Tabla1 row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <set>

#include "common/closed_list_sweep.h"
#include "common/held_key.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/qso_editor_window.h"
#include "dialogs/ptt_line.h"
#include "dialogs/satellite_list_file.h"
#include "main_window/entry_rules.h"
#include "main_window/fake_audio.h"
#include "main_window/config_io.h"
#include "main_window/main_window.h"
#include "main_window/satellite_entry.h"
#include "main_window/worked_before_window.h"
#include "main_window/state.h"
#include "main_window_fixture.h"
#include "online/links.h"
#include "online/lookups.h"
#include "online/service_urls.h"
#include "platform/clock.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "platform/serial_line.h"
#include "store/bands.h"
#include "store/callsign_rules.h"
#include "store/config_file.h"
#include "store/database.h"
#include "store/dxcc_table.h"
#include "main_window/startup_lists.h"

namespace main_window {
namespace {

using Row = std::map<QString, QString>;

// Records what is done to the PTT port.
class RecordingLine : public platform::SerialLine {
 public:
  explicit RecordingLine(QStringList* log) : log_(log) {}
  bool open(const QString& name) override { name_ = name; return true; }
  void close() override { name_.clear(); }
  bool isOpen() const override { return !name_.isEmpty(); }
  QString portName() const override { return name_; }
  void setDtr(bool on) override { *log_ << QStringLiteral("DTR %1").arg(on); }
  void setRts(bool on) override { *log_ << QStringLiteral("RTS %1").arg(on); }
  QString errorString() const override { return {}; }

 private:
  QStringList* log_;
  QString name_;
};

class EntryWindowTest : public mwtest::MainWindowTest {
 protected:
  void SetUp() override {
    mwtest::MainWindowTest::SetUp();
    // Local 31/12/2023 22:30:40 at UTC-3.
    platform::SetClockOverride(QDateTime(QDate(2024, 1, 1), QTime(1, 30, 40), Qt::UTC), -3 * 3600);
    mwtest::WriteProgramFile(QStringLiteral("satelites.txt"),
                             {QStringLiteral("AO-91;70cm;2m;FM;67.0"), QStringLiteral("FO-29;2m;70cm;SSB; "),
                              QStringLiteral("SO-23;23cm;70cm;FM; ;1267.100")});
    store::Settings s;
    s.estacion = QStringLiteral("LU9ZZZ");
    s.operador = QStringLiteral("LU8YYY");
    s.gridLoca = QStringLiteral("FF78");
    s.logenUso = QStringLiteral("Mi log");
    ASSERT_TRUE(store::SaveConfigFile(platform::ProgramFile(QStringLiteral("config.ini")), s));
  }
  void TearDown() override {
    platform::SetClockOverride(std::nullopt);
    store::SetProgramDxccTable(store::DxccPrefixTable());
    dialogs::ClosePttPort();
    platform::SetSerialLineFactory(nullptr);
    mwtest::MainWindowTest::TearDown();
  }

  // The window after its deferred start and one clock tick, shown and active.
  Form1& form() {
    Form1& f = platform::SingleForm<Form1>();
    if (!started_) {
      started_ = true;
      mwtest::StartMainWindow();
      store::SetProgramDxccTable(store::DxccPrefixTable(
          {QStringLiteral("LU;Argentina"), QStringLiteral("EA;Spain"), QStringLiteral("CE;Chile")}));
      if (f.Combo3->count() == 0) dialogs::LoadSatellites(&f);
      // A frequency inside its band, so that leaving the kHz box warns of nothing.
      chooseMhz(QStringLiteral("14"));
      f.Corresponsal->setFocus();
      settle();
    }
    return f;
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  static QWidget* focus() { return QApplication::focusWidget(); }
  // Types text into whatever has the focus.
  static void type(const QString& text) {
    QTest::keyClicks(focus(), text);
    settle();
  }
  static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(focus(), Qt::Key(k), m);
    settle();
  }
  // Replaces the text of the focused box by typing.
  static void retype(const QString& text) {
    key(Qt::Key_End);
    key(Qt::Key_Home, Qt::ShiftModifier);
    key(Qt::Key_Delete);
    if (!text.isEmpty()) type(text);
  }
  // Picks a list item as a click in the open list does.
  static void pick(QComboBox* combo, const QString& item) {
    const int i = combo->findText(item);
    ASSERT_GE(i, 0) << item.toStdString();
    combo->setCurrentIndex(i);
    settle();
  }
  void chooseMhz(const QString& item) {
    Form1& f = platform::SingleForm<Form1>();
    pick(f.mhz, item);
    ASSERT_EQ(f.mhz->currentText(), item);
  }
  static void click(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
  }

  std::vector<Row> rows() {
    std::vector<Row> out;
    store::Statement st = store::Db().prepare(QStringLiteral("SELECT * FROM Tabla1 WHERE [Modo]<>'' ORDER BY id"));
    while (st.step()) {
      Row r;
      for (int c = 0; c < st.columnCount(); ++c) r[st.columnName(c)] = st.text(c);
      out.push_back(r);
    }
    return out;
  }
  QStringList messages() { return dialogs.messageTexts(); }

  // Types a plain QSO from the call box: call, reports, kHz, remarks, Enter on the remarks.
  void typeQso(const QString& call, const QString& rse, const QString& rsr, const QString& khz,
               const QString& obs) {
    Form1& f = form();
    f.Corresponsal->setFocus();
    settle();
    type(call);
    key(Qt::Key_Return);
    type(rse);
    key(Qt::Key_Return);
    type(rsr);
    key(Qt::Key_Return);
    type(khz);  // the third digit moves on to the remarks
    type(obs);
    key(Qt::Key_Return);
  }

  bool started_ = false;
};

TEST_F(EntryWindowTest, TypedQsoIsStoredColumnByColumnAndTheEntryIsReadyForTheNext) {
  Form1& f = form();
  chooseMhz(QStringLiteral("7"));
  typeQso(QStringLiteral("lu1abc"), QStringLiteral("57"), QStringLiteral("58"), QStringLiteral("050"),
          QStringLiteral("hola"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
  const auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  const Row& q = r[0];
  const Row expected = {
      {"Modo", "SSB"},       {"Banda", "40m"},        {"MyCall", "LU9ZZZ"},   {"Estacion", "LU1ABC"},
      {"Fecha", "01/01/2024"}, {"Hora", "01:30:00"},  {"RSE", "57"},          {"RSR", "58"},
      {"Obs", "hola"},       {"Operador", "LU8YYY"},  {"Nombre Log", "Mi log"}, {"Frecuencia", "7.050"},
      {"MiGrid", "FF78"},    {"SuGrid", ""},          {"LdA", "1"},           {"Nombre_Sat", ""},
      {"Argento", store::GetProvinceFromCall("LU1ABC")}, {"SOTA", ""}, {"IOTA", ""}, {"POTA", ""},
      {"MYSOTA", ""},
  };
  for (const auto& [col, value] : expected) EXPECT_EQ(q.at(col), value) << col.toStdString();

  EXPECT_EQ(f.Corresponsal->text(), "");
  EXPECT_EQ(f.Obs->text(), "");
  EXPECT_EQ(f.RSE->text(), "57");  // the reports stay
  EXPECT_EQ(f.Label18->text(), "");
  EXPECT_FALSE(f.Command7->isEnabled());
  EXPECT_EQ(focus(), f.Corresponsal);
  EXPECT_EQ(MainState().LastStoredId, q.at("id").toLongLong());
  ASSERT_GE(f.ListView2->topLevelItemCount(), 1);
  EXPECT_EQ(f.ListView2->topLevelItem(0)->text(2), "LU1ABC");
  const QStringList mem = mwtest::ReadProgramFile(QStringLiteral("mem.ini"));
  EXPECT_EQ(mem.value(0), "7.050");
  EXPECT_EQ(mem.value(1), "40m");
}

// A generated sweep of QSOs typed box by box, by the clock and with a manual time (UTC and local):
// every stored row holds what the boxes held, cut where the boxes cut, and nothing is lost or
// stored twice.
TEST_F(EntryWindowTest, GeneratedQsosAreStoredAsTyped) {
  Form1& f = form();
  // Types any text over the box's text, one character (a surrogate pair whole) per key, as a
  // keyboard or a typing tool sends it. Home and End page the list once it has two pages, so the
  // old text is selected as a double click would.
  const auto retypeAny = [](const QString& text) {
    auto* box = qobject_cast<QLineEdit*>(focus());
    ASSERT_NE(box, nullptr);
    box->selectAll();
    key(Qt::Key_Delete);
    for (qsizetype i = 0; i < text.size(); ++i) {
      const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      const QString one = text.mid(i, n);
      i += n - 1;
      const bool ascii = one.size() == 1 && one[0].unicode() < 128;
      if (ascii) {
        QTest::keyClick(focus(), one[0].toLatin1());
      } else {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(focus(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(focus(), &release);
      }
    }
    settle();
  };
  struct Band {
    const char* mhz;
    const char* khz;
    const char* band;
  };
  const Band bands[] = {{"3", "650", "80m"}, {"7", "074", "40m"},  {"14", "250", "20m"},  {"21", "300", "15m"},
                        {"28", "500", "10m"}, {"50", "125", "6m"}, {"144", "200", "2m"}, {"430", "100", "70cm"}};
  const QStringList calls = {QStringLiteral("lu1abc"),         QStringLiteral("EA4/LU1ABC/P"),
                             QStringLiteral("ce3-xyz"),        QStringLiteral("LU1ABCDEFGHIJKL"),
                             QStringLiteral("LU1ABCDEFGHIJKLMN"), QStringLiteral("lw2ñdx"),
                             QStringLiteral("k1abc/mm"),       QStringLiteral("lu7hz")};
  const QString emoji = QStringLiteral("\U0001F4E1");
  const QStringList remarks = {QString(),
                               QStringLiteral("ñandú, café y pingüino"),
                               QStringLiteral("antena ") + emoji + QStringLiteral(" dipolo \U0001D11E"),
                               QString(50, u'a'),
                               QString(55, u'b'),
                               QString(49, u'c') + emoji,
                               QString(48, u'd') + emoji + QStringLiteral("e"),
                               QStringLiteral("it's \"73\" <tnx> 100% & más")};
  const QStringList grids = {QString(), QStringLiteral("GF05"), QStringLiteral("FF78TJ")};
  const QStringList sotas = {QString(), QStringLiteral("lu/cb-001"), QStringLiteral("LU/BA-00123X")};
  const QStringList potas = {QString(), QStringLiteral("ar-0001"), QStringLiteral("AR-000123X")};
  const auto cut = [](const QString& text, int room) {
    QString t = text.left(room);
    if (!t.isEmpty() && t.back().isHighSurrogate()) t.chop(1);
    return t;
  };
  const auto callOf = [&](const QString& typed) {
    QString c;
    for (QChar ch : typed.toUpper())
      if ((ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'/') c += ch;
    return cut(c, 15);
  };

  std::vector<Row> expected;
  int manual = 0;  // 0 by the clock, 1 typed in UTC, 2 typed in local time
  for (int i = 0; i < 40; ++i) {
    if (i == 24 || i == 32) {
      if (i == 24) {
        f.Check1->setFocus();
        key(Qt::Key_Space);  // "QTR manual", local time
        f.Timer1_Timer();
        QTest::mouseClick(f.Label11, Qt::LeftButton);
        ASSERT_EQ(f.Label11->text(), "UTC");
        manual = 1;
      } else {
        QTest::mouseClick(f.Label11, Qt::LeftButton);
        ASSERT_EQ(f.Label11->text(), "LU");
        manual = 2;
      }
    }
    const Band& b = bands[i % 8];
    const QString mode = MainModes()[(i * 3) % MainModes().size()];
    const bool cw = IsRstMode(mode);
    const QString rse = cw ? QStringLiteral("5%1%2").arg(1 + i % 9).arg(1 + i % 7) : QStringLiteral("5%1").arg(1 + i % 9);
    const QString rsr = cw ? QStringLiteral("4%1%2").arg(1 + i % 9).arg(9 - i % 7) : QStringLiteral("3%1").arg(1 + i % 9);
    // Each call differs from the others even where the box cuts it.
    const QString call = QString(calls[i % calls.size()]).insert(3, QString::number(i));
    const QString obs = remarks[(i * 5) % remarks.size()];
    const QString grid = grids[i % grids.size()];
    const QString sota = sotas[(i / 3) % sotas.size()], pota = potas[(i / 2) % potas.size()];
    const QDate day = QDate(2023, 12, 30).addDays(i % 4);
    const QString date = day.toString(QStringLiteral("dd/MM/yyyy"));
    // Local evenings cross midnight (and the year) in UTC.
    const int hour = manual == 2 ? 21 + i % 3 : i % 24;
    const QString time = QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg((i * 7) % 60, 2, 10, QLatin1Char('0'));

    settle();
    ASSERT_EQ(QApplication::activeWindow(), &f) << i;
    if (f.Combo1->currentText() != mode) pick(f.Combo1, mode);
    // A kHz inside every band first, so that no step on the way is out of its band.
    for (const char* khz : {"650", b.khz}) {
      f.Text1->setFocus();
      settle();
      retypeAny(QString::fromLatin1(khz));  // the third digit moves on to the remarks
      if (f.mhz->currentText() != QLatin1String(b.mhz)) chooseMhz(QString::fromLatin1(b.mhz));
    }
    f.Text2->setFocus();
    settle();
    retypeAny(grid);
    for (auto [box, text] : {std::pair{f.SOTA, sota}, std::pair{f.POTA_IN, pota}}) {
      box->setFocus();
      settle();
      ASSERT_EQ(focus(), box);
      retypeAny(text);
    }
    if (manual) {
      f.Fecha->setFocus();
      settle();
      retypeAny(date);
      f.Hora->setFocus();
      settle();
      retypeAny(time);
    }
    f.Corresponsal->setFocus();
    settle();
    retypeAny(call);
    f.RSE->setFocus();
    settle();
    retypeAny(rse);
    f.RSR->setFocus();
    settle();
    retypeAny(rsr);
    f.Obs->setFocus();
    settle();
    retypeAny(obs);
    key(Qt::Key_Return);
    ASSERT_TRUE(messages().isEmpty()) << i << ": " << messages().join(" | ").toStdString();

    const QString stored = callOf(call);
    QDateTime utc(day, QTime::fromString(time, QStringLiteral("hh:mm")), Qt::UTC);
    if (manual == 2) utc = utc.addSecs(3 * 3600);
    Row want = {
        {"Modo", mode},
        {"Banda", QString::fromLatin1(b.band)},
        {"MyCall", "LU9ZZZ"},
        {"Estacion", stored},
        {"Fecha", manual ? utc.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("01/01/2024")},
        {"Hora", manual ? utc.toString(QStringLiteral("hh:mm:00")) : QStringLiteral("01:30:00")},
        {"RSE", rse},
        {"RSR", rsr},
        {"Obs", cut(obs, 50)},
        {"Operador", "LU8YYY"},
        {"Nombre Log", "Mi log"},
        {"Frecuencia", QString::fromLatin1(b.mhz) + u'.' + QString::fromLatin1(b.khz)},
        {"MiGrid", "FF78"},
        {"SuGrid", grid},
        {"LdA", "1"},
        {"Nombre_Sat", ""},
        {"Argento", store::GetProvinceFromCall(stored)},
        {"SOTA", cut(sota.toUpper(), 10)},
        {"IOTA", ""},
        {"POTA", cut(pota.toUpper(), 8)},
        {"MYSOTA", ""},
    };
    const auto r = rows();
    ASSERT_EQ(r.size(), size_t(i + 1)) << "QSO " << i << " missing or stored twice";
    for (const auto& [col, value] : want)
      EXPECT_EQ(r.back().at(col), value) << "QSO " << i << " (" << call.toStdString() << "), " << col.toStdString();
    EXPECT_EQ(r.back().at("id").toLongLong(), MainState().LastStoredId);
    ASSERT_GE(f.ListView2->topLevelItemCount(), 1);
    expected.push_back(want);
  }
  // Nothing stored later changed an earlier QSO (every call differs, so no grid was passed on).
  const auto r = rows();
  ASSERT_EQ(r.size(), expected.size());
  for (size_t i = 0; i < r.size(); ++i)
    for (const auto& [col, value] : expected[i]) EXPECT_EQ(r[i].at(col), value) << "QSO " << i << ", " << col.toStdString();
}

TEST_F(EntryWindowTest, LocalTimeTypedByHandIsStoredInUtc) {
  Form1& f = form();
  chooseMhz(QStringLiteral("7"));
  f.Check1->setFocus();
  key(Qt::Key_Space);  // "QTR manual"
  EXPECT_FALSE(f.Label11->isHidden());
  EXPECT_EQ(f.Label11->text(), "LU");
  EXPECT_EQ(f.Fecha->text(), "31/12/2023");  // local time
  EXPECT_EQ(f.Hora->text(), "22:30");
  EXPECT_EQ(mwtest::ReadProgramFile(QStringLiteral("mem.ini")).value(2), " 1 ");
  f.Timer1_Timer();
  EXPECT_TRUE(f.Fecha->isEnabled());

  struct Case {
    bool utcLabel;
    const char* date;
    const char* time;
  };
  for (const Case c : {Case{false, "01/01/2024", "01:30:00"}, Case{true, "31/12/2023", "22:30:00"}}) {
    if (c.utcLabel) {
      QTest::mouseClick(f.Label11, Qt::LeftButton);
      EXPECT_EQ(f.Label11->text(), "UTC");
      EXPECT_EQ(f.Fecha->text(), "01/01/2024");
      EXPECT_EQ(f.Hora->text(), "01:30");
    }
    f.Corresponsal->setFocus();
    settle();
    type(QStringLiteral("EA4XYZ"));
    key(Qt::Key_Return);
    EXPECT_EQ(focus(), f.Fecha);
    EXPECT_EQ(f.Fecha->selectedText(), f.Fecha->text().left(2));
    retype(QStringLiteral("31/12/2023"));
    key(Qt::Key_Return);
    EXPECT_EQ(focus(), f.Hora);
    retype(QStringLiteral("22:30"));
    for (int i = 0; i < 6; ++i) key(Qt::Key_Return);  // reports, kHz, grid, remarks, store
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
  const auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].at("Fecha"), "01/01/2024");
  EXPECT_EQ(r[0].at("Hora"), "01:30:00");
  EXPECT_EQ(r[1].at("Fecha"), "31/12/2023");
  EXPECT_EQ(r[1].at("Hora"), "22:30:00");

  // Unticking goes back to the clock within a tick: UTC, fields locked.
  f.Check1->setFocus();
  key(Qt::Key_Space);
  EXPECT_TRUE(f.Label11->isHidden());
  f.Timer1_Timer();
  EXPECT_FALSE(f.Fecha->isEnabled());
  EXPECT_EQ(f.Fecha->text(), "01/01/2024");
  EXPECT_EQ(f.Hora->text(), "01:30");
}

TEST_F(EntryWindowTest, TheBoxFocusedWhenTheWindowOpensCountsAsEntered) {
  Form1& f = platform::SingleForm<Form1>();
  f.Timer2->stop();
  f.Corresponsal->setFocus();
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  EXPECT_EQ(MainState().FocusedEntryField, 1);
  EXPECT_EQ(f.Corresponsal->palette().color(QPalette::Base), QColor(192, 192, 255));
}

TEST_F(EntryWindowTest, EnterOutsideTheBoxesActsOnTheBoxEnteredLast) {
  Form1& f = form();
  type(QStringLiteral("LU1ABC"));
  f.Check3->setFocus();
  settle();
  key(Qt::Key_Return);
  EXPECT_EQ(focus(), f.RSE);  // as if Enter had been pressed in the call box
  EXPECT_TRUE(rows().empty());
  // Before any box has had the focus, Enter stores.
  f.Check3->setFocus();
  settle();
  MainState().FocusedEntryField = 0;
  key(Qt::Key_Return);
  EXPECT_EQ(rows().size(), 1u);
}

TEST_F(EntryWindowTest, ClockShowsUtcFromTheOffsetSetting) {
  Form1& f = form();
  EXPECT_EQ(f.Fecha->text(), "01/01/2024");
  EXPECT_EQ(f.Hora->text(), "01:30");
  EXPECT_FALSE(f.Hora->isEnabled());
  for (const char* offset : {"", "x"}) {
    platform::SingleForm<dialogs::Form2>().Text3->setText(offset);
    f.Timer1_Timer();
    EXPECT_EQ(f.Fecha->text(), "31/12/2023") << offset;
    EXPECT_EQ(f.Hora->text(), "22:30") << offset;
  }
}

TEST_F(EntryWindowTest, EnterRefusesAnIncompleteEntryWithItsMessage) {
  Form1& f = form();
  struct Case {
    const char* call;
    const char* rse;
    const char* rsr;
    const char* message;
    QLineEdit* Form1::*focusBox;
    int icon;
  };
  const Case cases[] = {
      {"", "59", "59", "Falta el Corresponsal!", &Form1::Corresponsal, platform::vbExclamation},
      {"LU1ABC", "59", "69", "Reporte Recibido no válido!", &Form1::RSR, platform::vbExclamation},
      {"LU1ABC", "5", "59", "Reporte Enviado no válido!", &Form1::RSE, platform::vbExclamation},
      {"LU9ZZZ", "59", "59", "QSO con la propia estación???", &Form1::Corresponsal, platform::vbCritical},
      {"LU8YYY", "59", "59", "QSO con el Operador???", &Form1::Corresponsal, platform::vbCritical},
  };
  for (const Case& c : cases) {
    dialogs.messages.clear();
    // Reports are typed first; the leave checks of the report boxes are not part of this case.
    f.RSE->setText(c.rse);
    f.RSR->setText(c.rsr);
    f.Corresponsal->setFocus();
    settle();
    retype(c.call);
    key(Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.message;
    EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(dialogs.messages[0].style & 0x70, c.icon) << c.message;
    EXPECT_EQ(focus(), f.*c.focusBox) << c.message;
  }
  EXPECT_TRUE(rows().empty());
}

TEST_F(EntryWindowTest, LeavingAFieldChecksIt) {
  Form1& f = form();
  chooseMhz(QStringLiteral("14"));
  f.Check1->setFocus();
  key(Qt::Key_Space);
  f.Timer1_Timer();
  struct Case {
    QLineEdit* Form1::*box;
    const char* typed;
    const char* kept;     // the box's text afterwards
    const char* message;  // "" for none
  };
  const Case cases[] = {
      {&Form1::Corresponsal, "1234", "1234", "1234 NO Parece ser una Señal distintiva Válida!"},
      {&Form1::Corresponsal, "ABCD", "ABCD", "ABCD NO Parece ser una Señal distintiva Válida!"},
      {&Form1::Corresponsal, "xy1/p", "XY1/P", ""},
      {&Form1::Corresponsal, "lu-1 abc", "LU1ABC", ""},
      {&Form1::Fecha, "05/03/", "05/03/2000", ""},
      {&Form1::Fecha, "05/03/24", "05/03/24", "la Fecha 05/03/24 no es válida!\r\n\r\nFormato: dd/mm/aaaa"},
      {&Form1::Fecha, "05/03/0024", "05/03/0024", "la Fecha 05/03/0024 no es válida!\r\n\r\nFormato: dd/mm/aaaa"},
      {&Form1::Fecha, "", "", "la Fecha  no es válida!\r\n\r\nFormato: dd/mm/aaaa"},
      {&Form1::Fecha, "3a1/-12/2023", "31/12/2023", ""},
      {&Form1::Hora, "9:5", "09:05", ""},
      {&Form1::Hora, "24:00", "24:00", "la Hora 24:00 no es válida!\r\n\r\nFormato: hh:mm"},
      {&Form1::Hora, "??:??", "??:??", "la Hora ??:?? no es válida!\r\n\r\nFormato: hh:mm"},
      {&Form1::RSE, "5", "59", "el Reporte 5 no es válido!"},
      {&Form1::Text1, "5", "005", ""},
      {&Form1::Text1, "a.7", "007", ""},
      {&Form1::Text2, "1gF0a5tjk", "GF05TJ", ""},
      {&Form1::Text2, "GF0", "GF0", "Grilla incorrecta!"},
  };
  for (const Case& c : cases) {
    QLineEdit* box = f.*c.box;
    dialogs.messages.clear();
    box->setFocus();
    settle();
    retype(QString::fromUtf8(c.typed));
    f.Obs->setFocus();  // leave the box
    settle();
    EXPECT_EQ(box->text(), QString::fromUtf8(c.kept)) << c.typed;
    if (*c.message) {
      ASSERT_EQ(messages().size(), 1) << c.typed << messages().join("|").toStdString();
      EXPECT_EQ(messages()[0], QString::fromUtf8(c.message));
      EXPECT_EQ(focus(), box) << c.typed;  // back in the box to correct it
    } else {
      EXPECT_TRUE(messages().isEmpty()) << c.typed << ": " << messages().join("|").toStdString();
    }
    retype(box == f.RSE ? "59" : box == f.Fecha ? "01/01/2024" : box == f.Hora ? "10:00" : "");
    f.Obs->setFocus();
    settle();
  }
}

// Keys typed ahead store the QSO before the check of the box just left has run (it waits for the
// focus to settle): storing makes the same check first, so what the box refuses is never stored,
// nor its grid copied to the station's other QSOs, and the warning comes once. A one-digit minute
// is taken as leaving the box takes it. Each case also one key at a time, the check on leaving
// first.
TEST_F(EntryWindowTest, StoringChecksTheBoxLeftWhateverKeysWereTypedAhead) {
  Form1& f = form();
  f.Check1->setFocus();
  key(Qt::Key_Space);  // "QTR manual": the time box takes keys
  f.Timer1_Timer();
  // A QSO of LU2AA without a grid: a refused grid must not reach it.
  f.Fecha->setText(QStringLiteral("01/01/2024"));
  f.Hora->setText(QStringLiteral("10:00"));
  f.Corresponsal->setText(QStringLiteral("LU2AA"));
  f.RSE->setText(QStringLiteral("59"));
  f.RSR->setText(QStringLiteral("59"));
  f.Command2_Click();
  settle();
  ASSERT_EQ(rows().size(), 1u) << messages().join(" | ").toStdString();
  struct Case {
    QLineEdit* Form1::*box;
    const char* typed;
    const char* message;     // "" when stored
    const char* storedTime;  // when stored
  };
  const Case cases[] = {
      {&Form1::Corresponsal, "AAAA", "AAAA NO Parece ser una Señal distintiva Válida!", ""},
      {&Form1::Corresponsal, "1234", "1234 NO Parece ser una Señal distintiva Válida!", ""},
      {&Form1::Text2, "FF5", "Grilla incorrecta!", ""},
      {&Form1::Text2, "F", "Grilla incorrecta!", ""},
      {&Form1::Hora, "17:7", "", "20:07:00"},  // typed as local time, three hours behind UTC
      {&Form1::Hora, "930", "", "12:30:00"},
      {&Form1::Hora, "25:00", "la Hora 25:00 no es válida!\r\n\r\nFormato: hh:mm", ""},
  };
  for (const Case& c : cases) {
    for (const bool ahead : {true, false}) {
      const std::string what = std::string(c.typed) + (ahead ? ", typed ahead" : ", one key at a time");
      f.Corresponsal->setText(QStringLiteral("LU2AA"));
      f.RSE->setText(QStringLiteral("59"));
      f.RSR->setText(QStringLiteral("59"));
      f.Text2->clear();
      f.Hora->setText(QStringLiteral("10:00"));
      settle();
      const size_t before = rows().size();
      QLineEdit* box = f.*c.box;
      box->setFocus();
      settle();
      box->clear();
      dialogs.messages.clear();
      QTest::keyClicks(box, QString::fromUtf8(c.typed));
      f.Obs->setFocus();  // the box left
      if (!ahead) settle();
      // One key at a time, a refusing check on leaving has warned: storing is not tried then.
      if (messages().isEmpty()) f.Command2_Click();
      settle();
      const auto r = rows();
      if (*c.message) {
        EXPECT_EQ(r.size(), before) << what;
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)}) << what;
        EXPECT_EQ(focus(), box) << what;
      } else {
        ASSERT_EQ(r.size(), before + 1) << what << ": " << messages().join(" | ").toStdString();
        EXPECT_EQ(r.back().at("Hora"), c.storedTime) << what;
        EXPECT_TRUE(messages().isEmpty()) << what << ": " << messages().join(" | ").toStdString();
      }
      for (const Row& row : r) EXPECT_NE(row.at("SuGrid"), "FF5") << what;
    }
  }
}

TEST_F(EntryWindowTest, ARealMessageBoxOnLeavingPutsTheFocusBackOnce) {
  Form1& f = form();
  f.Check1->setFocus();
  key(Qt::Key_Space);
  f.Timer1_Timer();
  f.Hora->setText(QStringLiteral("24:00"));
  f.Fecha->setFocus();
  settle();
  retype(QString());
  platform::SetMsgBoxResponder(nullptr);  // real message boxes, answered by the timer below
  QStringList shown;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown << box->text();
      box->accept();
    }
  });
  closer.start(20);
  key(Qt::Key_Tab);  // to the time box, refused too, but left only because the focus goes back
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000));
  QTest::qWait(200);  // room for a second report, which must not come
  closer.stop();
  EXPECT_EQ(shown, QStringList{"la Fecha  no es válida!\r\n\r\nFormato: dd/mm/aaaa"});
  EXPECT_EQ(f.focusWidget(), f.Fecha);  // the window's focus, whether or not it is active again
  // Only the box that has the focus shows the focus colour, once the window has it back.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.Fecha->hasFocus(); }, 10000));
  EXPECT_EQ(f.Fecha->palette().color(QPalette::Base), QColor(192, 192, 255));
  EXPECT_EQ(f.Hora->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(EntryWindowTest, ARefusedCwReportFallsBackToTheModesDefault) {
  Form1& f = form();
  pick(f.Combo1, QStringLiteral("CW"));
  ASSERT_EQ(f.Combo1->currentText(), "CW");
  EXPECT_EQ(f.RSE->text(), "599");
  f.RSE->setFocus();
  settle();
  EXPECT_EQ(f.RSE->selectedText(), "599");
  type(QStringLiteral("59"));
  f.RSR->setFocus();
  settle();
  EXPECT_EQ(messages(), QStringList{"el Reporte 59 no es válido!"});
  EXPECT_EQ(f.RSE->text(), "599");
  EXPECT_EQ(focus(), f.RSE);
}

TEST_F(EntryWindowTest, TypingAndPastingKeepTheFieldsCharacters) {
  Form1& f = form();
  f.Corresponsal->setFocus();
  settle();
  QGuiApplication::clipboard()->setText(QStringLiteral("ea-4 x'y;z%"));
  key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(f.Corresponsal->text(), "EA4XYZ");
  EXPECT_EQ(f.Label18->text(), "Spain");
  EXPECT_TRUE(f.Command13->isEnabled() && f.Command14->isEnabled() && f.Command7->isEnabled());
  f.Text1->setFocus();
  settle();
  QGuiApplication::clipboard()->setText(QStringLiteral("1.5"));
  key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(f.Text1->text(), "15");
  // Focus colours.
  EXPECT_EQ(f.Text1->palette().color(QPalette::Base), QColor(192, 192, 255));
  EXPECT_EQ(f.Corresponsal->palette().color(QPalette::Base), QColor(Qt::white));
  // A remark pasted up to its limit ends before a character that does not fit whole.
  f.Obs->setFocus();
  settle();
  QGuiApplication::clipboard()->setText(QString(49, u'x') + QString::fromUcs4(U"\U0001F4E1") + "yz");
  key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(f.Obs->text(), QString(49, u'x'));
}

TEST_F(EntryWindowTest, CountryFromTheThirdCharacterAndGridFromTheLog) {
  mwtest::InsertQso({QStringLiteral("Mi log"), QStringLiteral("CE3ABC"), QStringLiteral("01/01/2020"),
                     QStringLiteral("10:00")});
  store::Db().exec(QStringLiteral("UPDATE Tabla1 SET SuGrid='FF46' WHERE Estacion='CE3ABC'"));
  Form1& f = form();
  f.Label18->setText("x");
  type(QStringLiteral("ce"));
  EXPECT_EQ(f.Label18->text(), "x");  // two characters: unchanged
  type(QStringLiteral("3abc"));
  EXPECT_EQ(f.Label18->text(), "Chile");
  key(Qt::Key_Tab);
  EXPECT_EQ(f.Text2->text(), "FF46");
  // A call with "/" is not looked up.
  f.Corresponsal->setFocus();
  retype(QStringLiteral("CE3ABC/P"));
  f.Text2->clear();
  key(Qt::Key_Tab);
  EXPECT_EQ(f.Text2->text(), "");
}

TEST_F(EntryWindowTest, StoreButtonRunsTheChecksOfEnter) {
  Form1& f = form();
  click(f.Command2);
  EXPECT_EQ(messages(), QStringList{"Falta el Corresponsal!"});
  f.Corresponsal->setFocus();
  type(QStringLiteral("LU1ABC"));
  f.RSR->setText("0");
  dialogs.messages.clear();
  click(f.Command2);
  EXPECT_EQ(messages().value(0), "Reporte Recibido no válido!");
  EXPECT_TRUE(rows().empty());
  f.RSR->setText("59");
  dialogs.messages.clear();
  click(f.Command2);
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(rows().size(), 1u);
}

TEST_F(EntryWindowTest, AFailedStoreKeepsEverythingTyped) {
  Form1& f = form();
  f.Check3->setChecked(false);
  mwtest::WriteProgramFile(QStringLiteral("mem.ini"), {QStringLiteral("old")});
  store::Db().exec(QStringLiteral("PRAGMA query_only = ON"));  // as a read-only database
  typeQso(QStringLiteral("LU1ABC"), QStringLiteral("57"), QStringLiteral("58"), QStringLiteral("050"),
          QStringLiteral("hola"));
  ASSERT_EQ(dialogs.messages.size(), 1u) << messages().join("|").toStdString();
  EXPECT_TRUE(dialogs.messages[0].text.startsWith("No se pudo guardar el QSO con LU1ABC"));
  EXPECT_EQ(dialogs.messages[0].style & 0x70, platform::vbCritical);
  EXPECT_EQ(f.Corresponsal->text(), "LU1ABC");
  EXPECT_EQ(f.Obs->text(), "hola");
  EXPECT_EQ(f.RSR->text(), "58");
  EXPECT_EQ(mwtest::ReadProgramFile(QStringLiteral("mem.ini")), QStringList{"old"});
  // Once the database takes writes again, the same entry is stored.
  store::Db().exec(QStringLiteral("PRAGMA query_only = OFF"));
  f.Obs->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_EQ(f.Corresponsal->text(), "");
}

TEST_F(EntryWindowTest, AStateFileThatCannotBeWrittenDoesNotStopTheStore) {
  Form1& f = form();
  ASSERT_TRUE(QDir().mkpath(platform::ProgramFile(QStringLiteral("mem.ini"))));  // cannot become a file
  typeQso(QStringLiteral("LU1ABC"), QStringLiteral("59"), QStringLiteral("59"), QStringLiteral("100"), QString());
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(f.Corresponsal->text(), "");
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("mem.ini"));
}

TEST_F(EntryWindowTest, NoBorrarKeepsTheRemarks) {
  Form1& f = form();
  for (bool keep : {true, false}) {
    f.Check3->setChecked(keep);
    typeQso(QStringLiteral("LU1ABC"), QStringLiteral("59"), QStringLiteral("59"), QStringLiteral("100"),
            QStringLiteral("nota"));
    EXPECT_EQ(f.Obs->text(), keep ? "nota" : "") << keep << messages().join("|").toStdString();
    f.Obs->clear();
  }
}

TEST_F(EntryWindowTest, ActivationReferencesAreStored) {
  Form1& f = form();
  f.Check4->setFocus();
  key(Qt::Key_Space);
  EXPECT_FALSE(f.activador->isHidden());
  for (QLineEdit* b : {f.SOTA, f.POTA_IN, f.MYSOTA, f.MY_POTA}) {
    b->setFocus();
    settle();
  }
  f.SOTA->setFocus();
  type(QStringLiteral("lu/cb-001"));
  f.POTA_IN->setFocus();
  type(QStringLiteral("ar-0001"));
  f.MYSOTA->setFocus();
  type(QStringLiteral("lu/ba-002"));
  f.MY_POTA->setFocus();
  type(QStringLiteral("ar-0002"));
  typeQso(QStringLiteral("LU1ABC"), QStringLiteral("59"), QStringLiteral("59"), QStringLiteral("100"), QString());
  // Without "Activación" the own SOTA reference is not stored; the own POTA reference always is.
  f.Check4->setFocus();
  key(Qt::Key_Space);
  EXPECT_TRUE(f.activador->isHidden());
  f.SOTA->setText("X");
  typeQso(QStringLiteral("LU2ABC"), QStringLiteral("59"), QStringLiteral("59"), QStringLiteral("100"), QString());
  const auto r = rows();
  ASSERT_EQ(r.size(), 2u) << messages().join("|").toStdString();
  EXPECT_EQ(r[0].at("SOTA"), "LU/CB-001");
  EXPECT_EQ(r[0].at("POTA"), "AR-0001");
  EXPECT_EQ(r[0].at("MYSOTA"), "LU/BA-002");
  EXPECT_EQ(r[0].at("IOTA"), "AR-0002");
  EXPECT_EQ(r[1].at("MYSOTA"), "");
  EXPECT_EQ(r[1].at("IOTA"), "AR-0002");
  EXPECT_EQ(f.SOTA->text(), "");  // emptied after each QSO
  EXPECT_EQ(f.POTA_IN->text(), "");
  EXPECT_EQ(f.MYSOTA->text(), "LU/BA-002");

  // The own references go to config.ini: what it cannot store is refused as typed, so the
  // settings can always be saved on leaving.
  dialogs.messages.clear();
  for (QLineEdit* own : {f.MYSOTA, f.MY_POTA}) {
    own->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ł"));
    QApplication::sendEvent(own, &press);
  }
  QTRY_COMPARE(dialogs.messages.size(), size_t(2));
  EXPECT_EQ(messages()[0], QString::fromUtf8("El carácter \"ł\" no se puede guardar en config.ini."));
  EXPECT_EQ(f.MYSOTA->text(), "LU/BA-002");
  EXPECT_EQ(f.MY_POTA->text(), "AR-0002");
  EXPECT_TRUE(SaveConfig());
}

TEST_F(EntryWindowTest, SummitListOpensWhenPresent) {
  Form1& f = form();
  QTest::mouseDClick(f.Label19[0], Qt::LeftButton);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("summitslist_Arg.csv"));
  EXPECT_TRUE(dialogs.shellCalls.empty());
  mwtest::WriteProgramFile(QStringLiteral("summitslist_Arg.csv"), {QStringLiteral("x")});
  QTest::mouseDClick(f.Label19[3], Qt::LeftButton);
  ASSERT_EQ(dialogs.shellCalls.size(), 1u);
  EXPECT_EQ(dialogs.shellCalls[0].args, QStringList{platform::ProgramFile("summitslist_Arg.csv")});
}

// The band, mode and satellite lists change only by a choice in the open list: a stray key or a
// wheel notch over one of them closed leaves the band, the frequency and the mode of the QSO.
TEST_F(EntryWindowTest, KeysAndWheelOverAClosedListChangeNeitherBandNorSatellite) {
  Form1& f = form();
  pick(f.Combo1, QStringLiteral("CW"));
  const auto entry = [&f] {
    return QStringList{f.mhz->currentText(), f.Text1->text(), f.Combo1->currentText(), f.Combo2->currentText(),
                       f.Combo3->currentText()}
        .join(' ');
  };
  testenv::ClosedListSweep sweep = testenv::SweepClosedLists(&f, entry);
  EXPECT_EQ(sweep.swept.join(' ').toStdString(), "mhz Combo1");
  EXPECT_TRUE(sweep.failures.isEmpty()) << sweep.failures.join("\n").toStdString();

  f.Check2->setFocus();
  key(Qt::Key_Space);
  ASSERT_FALSE(f.Frame2->isHidden());
  pick(f.Combo3, QStringLiteral("FO-29"));
  sweep = testenv::SweepClosedLists(&f, entry);
  EXPECT_TRUE(sweep.swept.contains("Combo3")) << sweep.swept.join(' ').toStdString();
  EXPECT_TRUE(sweep.failures.isEmpty()) << sweep.failures.join("\n").toStdString();
}

TEST_F(EntryWindowTest, SatelliteQsosTakeTheSatellitesUplinkAndMode) {
  Form1& f = form();
  f.Check2->setFocus();
  key(Qt::Key_Space);
  EXPECT_FALSE(f.Frame2->isHidden());
  EXPECT_FALSE(f.Combo1->isEnabled());
  // No satellite chosen: Enter and the button refuse, and "Modo:FM" is never stored.
  f.Corresponsal->setFocus();
  type(QStringLiteral("LU1ABC"));
  key(Qt::Key_Return);
  EXPECT_EQ(messages(), QStringList{"Elija un satélite!"});
  EXPECT_EQ(focus(), f.Combo3);
  click(f.Command2);
  EXPECT_EQ(messages().size(), 2);
  EXPECT_TRUE(rows().empty());

  struct Case {
    const char* name;
    const char* subida;
    const char* mhz;
    const char* khz;
    const char* mode;
    const char* band;
  };
  const Case cases[] = {
      {"AO-91", "Subida: 70cm ", "435", "550", "FM", "70cm"},
      {"FO-29", "Subida: 2m ", "145", "550", "SSB", "2m"},
      {"SO-23", "Subida: 23cm 1267.100", "1267", "100", "FM", "23cm"},
  };
  for (const Case& c : cases) {
    pick(f.Combo3, c.name);
    ASSERT_EQ(f.Combo3->currentText(), c.name);
    EXPECT_EQ(f.Subida->text(), c.subida);
    EXPECT_EQ(f.mhz->currentText(), c.mhz);
    EXPECT_EQ(f.Text1->text(), c.khz);
    EXPECT_EQ(f.Combo1->currentText(), c.mode);
    EXPECT_EQ(f.Label7->text(), c.band);
    EXPECT_EQ(focus(), f.Corresponsal);
    EXPECT_EQ(mwtest::ReadProgramFile(QStringLiteral("memsat.ini")).value(0), c.name);
    // Call, reports; from the received report Enter goes to the grid (the kHz box is locked).
    retype(QStringLiteral("LU1ABC"));
    key(Qt::Key_Return);
    retype(c.mode == QString("SSB") || c.mode == QString("FM") ? "59" : "599");
    key(Qt::Key_Return);
    retype("59");
    key(Qt::Key_Return);
    EXPECT_EQ(focus(), f.Text2);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
  }
  EXPECT_EQ(f.Modo->text(), "Modo: FM");
  EXPECT_EQ(f.Subtono->text(), "SubTono:  ");
  const auto r = rows();
  ASSERT_EQ(r.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r[i].at("Nombre_Sat"), cases[i].name);
    EXPECT_EQ(r[i].at("Modo"), cases[i].mode);
    EXPECT_EQ(r[i].at("Frecuencia"), QString(cases[i].mhz) + "." + cases[i].khz);
    EXPECT_EQ(r[i].at("Banda"), cases[i].band);
  }
  click(f.Command15);
  ASSERT_EQ(dialogs.shellCalls.size(), 1u);
  EXPECT_EQ(dialogs.shellCalls[0].args, QStringList{"http://www.amsat.org.ar/pass.htm"});
  // "Editar" refreshes the list, leaving no satellite chosen.
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  click(f.Command1);
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  EXPECT_EQ(f.Combo3->currentIndex(), -1);
  EXPECT_EQ(f.Combo3->count(), 3);
  EXPECT_EQ(f.Combo1->currentText(), "FM");  // the entry keeps the last satellite's mode
  // Switching off restores the entry as it was.
  f.Check2->setFocus();
  key(Qt::Key_Space);
  EXPECT_TRUE(f.Frame2->isHidden());
  EXPECT_TRUE(f.Combo1->isEnabled() && f.mhz->isEnabled() && f.Text1->isEnabled());
  EXPECT_EQ(f.Combo1->currentText(), "SSB");
  EXPECT_EQ(f.mhz->currentText(), "14");
  EXPECT_EQ(f.Text1->text(), "650");
}

// A satellite whose line in the list has no mode: its QSO would be stored where the log book never
// shows it, so storing it is refused with a message that names it.
TEST_F(EntryWindowTest, ASatelliteWithoutAModeGivesNoHiddenQso) {
  mwtest::WriteProgramFile(QStringLiteral("satelites.txt"),
                           {QStringLiteral("AO-91;70cm;2m;FM;67.0"), QStringLiteral("XO-1;70cm;2m;; ")});
  Form1& f = form();
  f.Check2->setFocus();
  key(Qt::Key_Space);
  pick(f.Combo3, QStringLiteral("XO-1"));
  EXPECT_EQ(f.Modo->text(), "Modo: ");
  f.Corresponsal->setFocus();
  retype(QStringLiteral("LU1ABC"));
  key(Qt::Key_Return);
  retype("59");
  key(Qt::Key_Return);
  retype("59");
  const QString refused = QString::fromUtf8(
      "Falta el Modo del QSO con LU1ABC!\r\n\r\nEl satélite XO-1 no tiene Modo en la lista de satélites.");
  click(f.Command2);
  EXPECT_EQ(messages(), QStringList{refused});
  EXPECT_EQ(focus(), f.Combo3);
  EXPECT_EQ(f.Corresponsal->text(), "LU1ABC");  // nothing stored: the entry keeps the QSO
  store::Statement st = store::Db().prepare(QStringLiteral("SELECT COUNT(*) FROM Tabla1 WHERE [Estacion]<>''"));
  st.step();
  EXPECT_EQ(st.integer(0), 0);

  // With a satellite that has its mode the same QSO is stored and listed.
  pick(f.Combo3, QStringLiteral("AO-91"));
  click(f.Command2);
  EXPECT_EQ(messages().size(), 1);
  const auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].at("Estacion"), "LU1ABC");
  EXPECT_EQ(r[0].at("Modo"), "FM");
}

// A restart in satellite mode on a 23 cm satellite: the band is right from the start, and so is
// the stored QSO's, whatever band the remembered frequency held.
TEST_F(EntryWindowTest, ARestartOnA23cmSatelliteKeepsTheBand) {
  mwtest::WriteProgramFile(QStringLiteral("mem.ini"), {QStringLiteral("3.650"), QStringLiteral("80m"), QStringLiteral("0")});
  mwtest::WriteProgramFile(QStringLiteral("memsat.ini"), {QStringLiteral("SO-23")});
  mwtest::WriteProgramFile(QStringLiteral("memqSat.cfg"), {QStringLiteral(" 1 ")});
  Form1& f = platform::SingleForm<Form1>();
  f.Timer2->stop();
  f.Timer1->stop();
  EXPECT_TRUE(f.Check2->isChecked());
  EXPECT_EQ(f.mhz->currentText(), "1267");
  EXPECT_EQ(f.Label7->text(), "23cm");
  f.Timer2_Timer();
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.Timer1_Timer();
  EXPECT_EQ(f.Label7->text(), "23cm");
  f.Corresponsal->setFocus();
  settle();
  retype(QStringLiteral("LU1ABC"));
  f.Command2_Click();
  const auto r = rows();
  ASSERT_EQ(r.size(), 1u) << dialogs.messageTexts().join("|").toStdString();
  EXPECT_EQ(r[0].at("Banda"), "23cm");
  EXPECT_EQ(r[0].at("Frecuencia"), "1267.100");
  EXPECT_EQ(r[0].at("Nombre_Sat"), "SO-23");
}

// Satellite mode left after any number of restarts gives back the operator's own entry, or,
// when that entry is not known (files left by the previous release in satellite mode), empty
// boxes: no QSO is ever stored on a frequency the operator did not choose.
TEST_F(EntryWindowTest, LeavingSatelliteModeGivesBackTheOwnEntryAcrossRestarts) {
  mwtest::WriteProgramFile(QStringLiteral("satelites.txt"),
                           {QStringLiteral("AO-91;70cm;2m;FM;67.0"), QStringLiteral("FO-29;2m;70cm;SSB; "),
                            QStringLiteral("SO-23;23cm;70cm;FM; ;1267.100"),
                            QStringLiteral("QO-100;13cm;3cm;SSB; ;2400.250"),
                            QStringLiteral("RS-44;2m;70cm;CW; ;145.965"),
                            QStringLiteral("XX-1;2m;70cm;FM; ;abc")});
  struct Own { const char *mode, *mhz, *khz, *band; };
  const Own owns[] = {{"CW", "7", "050", "40m"}, {"SSB", "3", "650", "80m"}, {"FM", "145", "500", "2m"},
                      {"SSB", "430", "100", "70cm"}, {"CW", "1", "850", "160m"}};
  const QStringList satellites = {"AO-91", "FO-29", "SO-23", "QO-100", "RS-44", "XX-1"};
  int stored = 0;
  int serial = 0;
  const auto nextCall = [&] {
    const int n = serial++;
    return QStringLiteral("LU%1%2%3%4").arg(n % 10).arg(QChar(u'A' + n / 10 % 26)).arg(QChar(u'A' + n / 260 % 26)).arg(QChar(u'B'));
  };
  // Starts the window again from the memory files, as the program's end and next start do.
  const auto restart = [this](bool saveFirst) -> Form1& {
    if (saveFirst) {
      SaveEntryMemoryFiles();
      SaveFrequencyMemory();
    }
    platform::ResetAllForms();
    ResetMainState();  // a new process
    Form1& f = mwtest::StartMainWindow();
    settle();
    return f;
  };
  const auto storeQso = [&](Form1& f) {
    dialogs.messages.clear();
    f.Corresponsal->setText(nextCall());
    const QString report = f.Combo1->currentText() == QLatin1String("CW") ? QStringLiteral("599") : QStringLiteral("59");
    f.RSE->setText(report);
    f.RSR->setText(report);
    f.Command2_Click();
    settle();
  };
  for (const Own& own : owns)
    for (const QString& sat : satellites)
      for (int restarts = 0; restarts <= 2; ++restarts) {
        const std::string what = std::string(own.mhz) + "." + own.khz + " " + sat.toStdString() + " restarts " +
                                 std::to_string(restarts);
        Form1* f = &restart(false);
        f->Check2->setChecked(false);
  // the files may hold satellite mode from the pass before
        settle();
        pick(f->Combo1, QString::fromLatin1(own.mode));
        f->Text1->setText(QString::fromLatin1(own.khz));
        pick(f->mhz, QString::fromLatin1(own.mhz));
        ASSERT_EQ(f->Label7->text(), own.band) << what;
        f->Check2->setChecked(true);
        settle();
        pick(f->Combo3, sat);
        for (int r = 0; r <= restarts; ++r) {
          if (r > 0) f = &restart(true);
          ASSERT_TRUE(f->Check2->isChecked()) << what;
          EXPECT_EQ(f->Combo3->currentText(), sat) << what;
          // The locked mode and its report show what the QSO is stored with: the satellite's mode.
          const QString satMode = SatelliteModeFromLabel(f->Modo->text());
          EXPECT_EQ(f->Combo1->currentText(), satMode) << what << ", start " << r;
          EXPECT_EQ(f->RSE->text(), DefaultReportForMode(satMode)) << what << ", start " << r;
          EXPECT_EQ(f->RSR->text(), DefaultReportForMode(satMode)) << what << ", start " << r;
        }
        if (sat != QLatin1String("XX-1")) {  // its uplink cannot be stored
          const size_t before = rows().size();
          const QString shown = f->Combo1->currentText();
          dialogs.messages.clear();
          f->Corresponsal->setText(nextCall());
          f->Command2_Click();
          settle();
          const auto r = rows();
          ASSERT_EQ(r.size(), before + 1) << what << ": " << messages().join("|").toStdString();
          EXPECT_EQ(r.back().at("Modo"), shown) << what;
          EXPECT_EQ(r.back().at("Nombre_Sat"), sat) << what;
        }
        f->Check2->setChecked(false);
        settle();
        EXPECT_EQ(f->Combo1->currentText(), own.mode) << what;
        EXPECT_EQ(f->mhz->currentText(), own.mhz) << what;
        EXPECT_EQ(f->Text1->text(), own.khz) << what;
        EXPECT_EQ(f->Label7->text(), own.band) << what;
        const size_t before = rows().size();
        storeQso(*f);
        const auto r = rows();
        ASSERT_EQ(r.size(), before + 1) << what << ": " << messages().join("|").toStdString();
        EXPECT_EQ(r.back().at("Frecuencia"), QString::fromLatin1(own.mhz) + "." + own.khz) << what;
        EXPECT_EQ(r.back().at("Banda"), own.band) << what;
        EXPECT_EQ(r.back().at("Nombre_Sat"), "") << what;
        ++stored;
      }
  EXPECT_EQ(stored, 5 * 6 * 3);

  // Files as the previous release left them in satellite mode: the memory holds the uplink.
  const struct { const char *sat, *mhz, *khz, *band; } previous[] = {
      {"SO-23", "1267", "100", "23cm"}, {"FO-29", "145", "550", "2m"}, {"QO-100", "2400", "250", "13cm"},
      {"RS-44", "145", "965", "2m"}};
  for (const auto& p : previous) {
    const std::string what = std::string("previous release on ") + p.sat;
    mwtest::WriteProgramFile(QStringLiteral("mem.ini"),
                             {QString::fromLatin1(p.mhz) + "." + p.khz, QString::fromLatin1(p.band), QStringLiteral("0")});
    mwtest::WriteProgramFile(QStringLiteral("memMhz.cfg"), {QString::fromLatin1(p.mhz)});
    mwtest::WriteProgramFile(QStringLiteral("memKhz.cfg"), {QString::fromLatin1(p.khz)});
    mwtest::WriteProgramFile(QStringLiteral("memModo.cfg"), {QStringLiteral("FM")});
    mwtest::WriteProgramFile(QStringLiteral("memsat.ini"), {QString::fromLatin1(p.sat)});
    mwtest::WriteProgramFile(QStringLiteral("memqSat.cfg"), {QStringLiteral(" 1 ")});
    Form1& f = restart(false);
    ASSERT_TRUE(f.Check2->isChecked()) << what;
    f.Check2->setChecked(false);
    settle();
    EXPECT_EQ(f.mhz->currentIndex(), -1) << what;
    EXPECT_EQ(f.Text1->text(), "") << what;
    EXPECT_EQ(f.Label7->text(), "") << what;
    const size_t before = rows().size();
    storeQso(f);
    EXPECT_EQ(rows().size(), before) << what;
    EXPECT_EQ(messages().size(), 1) << what;
  }
}

TEST_F(EntryWindowTest, CtrlCommandsReadTheKeysOwnModifiers) {
  Form1& f = form();
  f.Obs->setFocus();
  type(QStringLiteral("nota"));
  f.Corresponsal->setFocus();
  type(QStringLiteral("LU1ABC"));
  f.Text2->setText(QStringLiteral("GF05"));
  // Ctrl pressed here and released in another window: the next plain W is a letter.
  QTest::keyPress(f.Corresponsal, Qt::Key_Control, Qt::ControlModifier);
  key(Qt::Key_W);
  EXPECT_EQ(f.Corresponsal->text(), "LU1ABCW");
  key(Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(f.Corresponsal->text(), "");
  EXPECT_EQ(f.Text2->text(), "");
  EXPECT_EQ(f.Obs->text(), "nota");
  EXPECT_EQ(focus(), f.Corresponsal);

  // Ctrl+X needs more than three characters.
  type(QStringLiteral("LU1"));
  key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_TRUE(messages().isEmpty());
  type(QStringLiteral("A"));
  key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(messages(), QStringList{"Sin QSOs con LU1A"});
  // Ctrl+L and Ctrl+Q reach their lookups; the QRZ one first asks for its account. The LdA one
  // is aimed at a closed local port: its refusal arrives whenever the event loop next runs, so
  // it is awaited before Ctrl+Q instead of racing with that key's message.
  online::Services().lda = QStringLiteral("http://127.0.0.1:9");
  key(Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(online::LookupCall(), "LU1A");
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages().size() == 2; }, 10000));
  EXPECT_EQ(messages().last(), QString::fromUtf8("No parace haber conexión con internet!"));
  key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(messages(), (QStringList{"Sin QSOs con LU1A", QString::fromUtf8("No parace haber conexión con internet!"),
                                     "Sin configurar Usuario o Contraseña!"}));
  online::ResetOnline();
}

TEST_F(EntryWindowTest, WorkedBeforeListShowsEarlierQsos) {
  for (const char* d : {"02/01/2024", "01/02/2023"})
    mwtest::InsertQso({QStringLiteral("Mi log"), QStringLiteral("LU1ABC"), QString(d), QStringLiteral("10:00")});
  mwtest::InsertQso({QStringLiteral("Otro"), QStringLiteral("LU1ABC"), QStringLiteral("01/01/2020"),
                     QStringLiteral("10:00")});
  Form1& f = form();
  type(QStringLiteral("LU1A"));
  QStringList shown;
  QString caption;
  QTimer::singleShot(0, [&] {
    Form17& w = platform::SingleForm<Form17>();
    caption = w.windowTitle();
    for (int i = 0; i < w.List1->count(); ++i) shown << w.List1->item(i)->text();
    QTest::keyClick(&w, Qt::Key_Escape);
  });
  key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(caption, "LU1A");
  ASSERT_EQ(shown.size(), 3);
  EXPECT_TRUE(shown[0].startsWith("MiCall"));
  EXPECT_TRUE(shown[1].contains("01/02/2023"));
  EXPECT_TRUE(shown[2].contains("02/01/2024"));
}

TEST_F(EntryWindowTest, PageKeysActOnlyWhileTheirButtonIsEnabled) {
  mwtest::InsertManyQsos(QStringLiteral("Mi log"), 45);
  Form1& f = form();
  EXPECT_EQ(f.txt_pagina->text(), "1");
  key(Qt::Key_PageUp);
  EXPECT_EQ(f.txt_pagina->text(), "1");
  key(Qt::Key_PageDown);
  EXPECT_EQ(f.txt_pagina->text(), "2");
  key(Qt::Key_End);
  EXPECT_EQ(f.txt_pagina->text(), "3");
  key(Qt::Key_PageDown);
  EXPECT_EQ(f.txt_pagina->text(), "3");
  key(Qt::Key_Home);
  EXPECT_EQ(f.txt_pagina->text(), "1");
}

// The voice call's file, an audio output that plays it, and a PTT line on COM1 that records what
// is done to it; the port is closed when the rig goes, however the test ends.
struct VoiceCallRig {
  VoiceCallRig() {
    audio.log.playable << QStringLiteral("/tmp/cq.wav");
    platform::SetSerialLineFactory([this] { return std::make_unique<RecordingLine>(&ptt); });
    EXPECT_TRUE(dialogs::OpenPttPort(QStringLiteral("COM1")));
    ptt.clear();
  }
  ~VoiceCallRig() { dialogs::ClosePttPort(); }
  // Once the main window is there: the settings name the file and the RTS line.
  dialogs::Form2& settings() {
    dialogs::Form2& s = platform::SingleForm<dialogs::Form2>();
    s.Label6->setText(QStringLiteral("/tmp/cq.wav"));
    s.RTS->setChecked(true);
    return s;
  }
  entrytest::FakeAudio audio;
  QStringList ptt;
};

TEST_F(EntryWindowTest, VoiceCallKeysThePttLineAndReleasesItAtTheEnd) {
  VoiceCallRig rig;
  auto& [audio, ptt] = rig;
  Form1& f = form();
  dialogs::Form2& settings = rig.settings();
  key(Qt::Key_F1);
  EXPECT_TRUE(audio.log.calls.contains("play"));
  EXPECT_EQ(ptt, QStringList{"RTS 1"});
  EXPECT_EQ(f.Label13->palette().color(QPalette::Window), QColor(255, 0, 0));
  audio.finish();
  EXPECT_EQ(ptt, (QStringList{"RTS 1", "RTS 0"}));
  EXPECT_EQ(f.Label13->palette().color(QPalette::Window), QColor(64, 0, 0));
  key(Qt::Key_F1);
  key(Qt::Key_Escape);
  EXPECT_EQ(ptt, (QStringList{"RTS 1", "RTS 0", "RTS 1", "RTS 0"}));
  EXPECT_EQ(audio.log.calls.mid(audio.log.calls.size() - 2), (QStringList{"stop", "close"}));
  // A file that does not open plays nothing and keys nothing.
  settings.Label6->setText(QStringLiteral("/tmp/none.wav"));
  key(Qt::Key_F1);
  EXPECT_EQ(ptt.size(), 4);
  // Closing drops both lines; the log it writes to ends with this test.
  dialogs::ClosePttPort();
  EXPECT_EQ(ptt.mid(4), (QStringList{"DTR 0", "RTS 0"}));
}

// One F1, one start, one PTT rise: with the focus in every control of the window that takes it,
// with the key's release already waiting, and with a file that loads at once or only later from
// the event loop (as the real player's does), the press is taken once.
TEST_F(EntryWindowTest, OneF1KeysPttOnceWhereverTheFocusIs) {
  VoiceCallRig rig;
  auto& [audio, ptt] = rig;
  Form1& f = form();
  rig.settings();
  QList<QWidget*> controls;
  for (QWidget* w : f.findChildren<QWidget*>())
    if (w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(&f) && w->isEnabled()) controls << w;
  ASSERT_GT(controls.size(), 10);
  for (const bool later : {false, true}) {
    audio.log.loadLater = later;
    for (QWidget* w : controls) {
      const QString where = w->objectName() + (later ? " (loaded later)" : " (loaded at once)");
      w->setFocus();
      settle();
      ptt.clear();
      audio.log.calls.clear();
      // The release already waits in the queue while the press is handled, as on a desktop.
      QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier));
      QTest::keyPress(w, Qt::Key_F1);
      settle();
      EXPECT_EQ(audio.log.calls.count(QStringLiteral("open:/tmp/cq.wav")), 1) << where.toStdString();
      EXPECT_EQ(ptt.count(QStringLiteral("RTS 1")), 1) << where.toStdString() << " " << ptt.join(", ").toStdString();
      EXPECT_EQ(ptt.count(QStringLiteral("RTS 0")), 0) << where.toStdString() << " " << ptt.join(", ").toStdString();
      QTest::keyClick(f.Corresponsal, Qt::Key_Escape);
      settle();
      EXPECT_EQ(ptt.last(), QStringLiteral("RTS 0")) << where.toStdString();
    }
  }
  // The window goes while its call keys PTT: the line drops, and the "Tx" label already gone is
  // not touched on the way.
  QTest::keyClick(f.Corresponsal, Qt::Key_F1);
  settle();
  ASSERT_EQ(ptt.last(), QStringLiteral("RTS 1"));
  platform::ResetAllForms();
  EXPECT_EQ(ptt.last(), QStringLiteral("RTS 0"));
}

// F1 held down starts one call: PTT rises once whatever the repeats, from any control, with the
// file loaded at once or later; the call goes on after the release until Esc.
TEST_F(EntryWindowTest, F1HeldRaisesPttOnce) {
  VoiceCallRig rig;
  auto& [audio, ptt] = rig;
  Form1& f = form();
  rig.settings();
  for (const bool later : {false, true}) {
    audio.log.loadLater = later;
    for (const testenv::HoldPattern& hold : testenv::HoldPatterns())
      for (QWidget* w : std::initializer_list<QWidget*>{f.Corresponsal, f.Obs, f.mhz, f.Command2}) {
        const std::string where = (w->objectName() + ", " + hold.name + (later ? ", loaded later" : "")).toStdString();
        w->setFocus();
        settle();
        ptt.clear();
        audio.log.calls.clear();
        testenv::HoldKey(&f, Qt::Key_F1, hold);
        EXPECT_EQ(audio.log.calls.count(QStringLiteral("open:/tmp/cq.wav")), 1) << where;
        EXPECT_EQ(ptt, QStringList{"RTS 1"}) << where;
        testenv::HoldKey(&f, Qt::Key_Escape, testenv::HoldPatterns().first());
        EXPECT_EQ(ptt, (QStringList{"RTS 1", "RTS 0"})) << where;
      }
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

// F1 held through a box of the window (Enter with no call warns), every way: no call starts and PTT
// stays down; F1 pressed afresh after its release starts the call.
TEST_F(EntryWindowTest, F1HeldThroughABoxStartsNoCall) {
  VoiceCallRig rig;
  auto& [audio, ptt] = rig;
  Form1& f = form();
  rig.settings();
  platform::SetMsgBoxResponder(nullptr);  // the window's box is a real one, with its rule on keys
  for (const testenv::BoxHold& hold : testenv::BoxHolds()) {
    const std::string where = hold.name.toStdString();
    f.Corresponsal->clear();
    f.Corresponsal->setFocus();
    settle();
    ptt.clear();
    audio.log.calls.clear();
    ASSERT_EQ(testenv::HoldThroughABox(&f, Qt::Key_F1, hold), 1) << where;
    EXPECT_FALSE(audio.log.calls.contains(QStringLiteral("play"))) << where;
    EXPECT_EQ(ptt, QStringList{}) << where;
    testenv::HoldKey(&f, Qt::Key_F1, testenv::HoldPatterns().first());
    EXPECT_EQ(ptt, QStringList{"RTS 1"}) << where << ", then a fresh press";
    testenv::HoldKey(&f, Qt::Key_Escape, testenv::HoldPatterns().first());
    EXPECT_EQ(ptt, (QStringList{"RTS 1", "RTS 0"})) << where;
  }
  platform::SetMsgBoxResponder([this](const platform::MsgBoxCall& c) {
    dialogs.messages.push_back(c);
    return int(platform::vbOK);
  });
}

TEST_F(EntryWindowTest, KhzBoxMovesOnAtItsThirdDigitAndSetsTheBand) {
  Form1& f = form();
  pick(f.mhz, QStringLiteral("3"));
  f.Text1->setFocus();
  settle();
  retype(QStringLiteral("1"));
  EXPECT_EQ(focus(), f.Text1);
  f.Obs->setFocus();
  settle();
  EXPECT_EQ(f.Text1->text(), "001");
  EXPECT_EQ(messages(), QStringList{"3.001 KHz\r\n\r\nFuera de banda!"});
  EXPECT_EQ(focus(), f.Text1);
  retype(QStringLiteral("750"));
  EXPECT_EQ(focus(), f.Obs);
  EXPECT_EQ(f.Label7->text(), "80m");
  EXPECT_EQ(messages().size(), 1);
}

TEST_F(EntryWindowTest, F5OpensTheQsoJustStored) {
  Form1& f = form();
  key(Qt::Key_F5);
  EXPECT_EQ(messages(), QStringList{"No hay QSOs para Editar!"});
  typeQso(QStringLiteral("LU1ABC"), QStringLiteral("59"), QStringLiteral("59"), QStringLiteral("100"), QString());
  const QString id = rows().at(0).at("id");
  QString caption;
  QTimer::singleShot(0, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      caption = w->windowTitle();
      w->close();
    }
  });
  f.Corresponsal->setFocus();
  key(Qt::Key_F5);
  EXPECT_EQ(caption, "Edición de QSO #" + id);
}

// Each key acts once, although a modal window opened by it leaves no control with the focus for a
// moment after it closes (the key then travels on up to the window).
TEST_F(EntryWindowTest, KeysThatOpenAModalWindowActOnce) {
  Form1& f = form();
  for (const char* call : {"LU1AAA", "LU2BBB", "LU3CCC"})
    typeQso(QString::fromLatin1(call), QStringLiteral("59"), QStringLiteral("59"), QStringLiteral("100"), QString());
  ASSERT_EQ(rows().size(), 3u);
  // Answers each editor that opens with the given button or key.
  int editorsOpened = 0;
  std::function<void(QWidget*)> answer;
  QTimer watcher;
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    // Answered once it has the keyboard, as a user would.
    if (!w || w != QApplication::activeWindow() || !w->windowTitle().startsWith(QStringLiteral("Edición de QSO")))
      return;
    // An editor that comes back is closed with Esc.
    if (++editorsOpened > 1) QTest::keyClick(w, Qt::Key_Escape);
    else answer(w);
  });
  watcher.start();
  struct Case { const char* name; std::function<void(QWidget*)> answer; size_t rowsLeft; };
  const Case cases[] = {
      {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, 3},
      {"Guardar", [](QWidget* w) { static_cast<dialogs::Form5*>(w)->Command1->click(); }, 3},
      {"Eliminar, Sí", [](QWidget* w) { static_cast<dialogs::Form5*>(w)->Command2->click(); }, 2},
  };
  for (const Case& c : cases) {
    editorsOpened = 0;
    answer = c.answer;
    dialogs.msgAnswers.push_back(platform::vbYes);
    f.Corresponsal->setFocus();
    settle();
    key(Qt::Key_F5);
    settle();
    dialogs.msgAnswers.clear();
    EXPECT_EQ(editorsOpened, 1) << c.name;
    EXPECT_EQ(rows().size(), c.rowsLeft) << c.name;
  }
  watcher.stop();
  // A warning raised by Enter is shown once.
  dialogs.messages.clear();
  f.Corresponsal->setFocus();
  settle();
  type(QStringLiteral("LU9ZZZ"));
  key(Qt::Key_Return);
  EXPECT_EQ(messages(), QStringList{main_window::kMsgOwnStation});
}

TEST_F(EntryWindowTest, CtrlVPastesIntoTheCallsignBoxThroughItsFilter) {
  Form1& f = form();
  QApplication::clipboard()->setText(QStringLiteral("lu-1 abc/p"));
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.Corresponsal->text(), "LU1ABC/P");
}

}  // namespace
}  // namespace main_window

namespace main_window {
namespace {

// Every band of the MHz list, and satellite lines of every form (uplinks in the list, above it,
// in no band, without a frequency, not a frequency at all), typed as whole QSOs: each is stored
// on the band and frequency that the boxes show, or nothing is stored and a message says why.
TEST_F(EntryWindowTest, EveryChosenBandIsTheStoredBandOrNothingIsStored) {
  Form1& f = form();
  int serial = 0;
  auto nextCall = [&] { return QStringLiteral("LU%1A%2").arg(serial % 10).arg(QChar(u'A' + (serial++ / 10) % 26)) +
                               QChar(u'A' + serial % 26); };
  auto count = [&] { return rows().size(); };

  // Normal mode: each item of the MHz list, with a kHz inside its band.
  std::set<QString> bandsReached;
  for (const QString& item : MainMhzItems()) {
    const QString band = store::BandOfWholeMHz(item.toInt());
    ASSERT_FALSE(band.isEmpty()) << item.toStdString();
    const QString khz = band == "30m" ? "100" : band == "12m" ? "900" : band == "80m" ? "600" : "250";
    // An empty kHz box: the band label is not set until a kHz is typed, the QSO still gets its band.
    f.Text1->clear();
    chooseMhz(item);
    const size_t before = count();
    typeQso(nextCall(), "59", "59", khz, "x");
    ASSERT_TRUE(messages().isEmpty()) << item.toStdString() << ": " << messages().join("|").toStdString();
    ASSERT_EQ(count(), before + 1) << item.toStdString();
    EXPECT_EQ(rows().back().at("Banda"), band) << item.toStdString();
    EXPECT_EQ(rows().back().at("Frecuencia"), item + "." + khz);
    bandsReached.insert(band);
  }
  for (const QString& band : MainBands()) EXPECT_TRUE(bandsReached.count(band)) << band.toStdString();

  // Satellite mode: every uplink band field with every uplink frequency form.
  struct Uplink {
    QString frequency;  // sixth field; empty: a five-field line
    QString mhz, khz, band;  // stored; band empty: not stored
  };
  const std::vector<Uplink> uplinks = {
      {"145.850", "145", "850", "2m"},       {"435.100", "435", "100", "70cm"},  {"1267.100", "1267", "100", "23cm"},
      {"1296.5", "1296", "500", "23cm"},     {"2400.100", "2400", "100", "13cm"}, {"10450.000", "10450", "000", "3cm"},
      {"29.400", "29", "400", "10m"},        {"2500.000", "", "", ""},            {"100.000", "", "", ""},
      {"145.8505", "", "", ""},              {"abc", "", "", ""},                 {"", "", "", ""},
  };
  const QStringList uplinkBands = {"2m", "70cm", "23cm", "13cm", "3cm"};
  QStringList lines;
  std::vector<std::pair<QString, Uplink>> expected;
  for (const QString& ub : uplinkBands)
    for (const Uplink& u : uplinks) {
      const QString name = QStringLiteral("S%1").arg(expected.size());
      Uplink want = u;
      if (u.frequency.isEmpty() && ub == "2m") want = {"", "145", "550", "2m"};
      if (u.frequency.isEmpty() && ub == "70cm") want = {"", "435", "550", "70cm"};
      lines << name + ";" + ub + ";3cm;SSB; " + (u.frequency.isEmpty() ? QString() : ";" + u.frequency);
      expected.push_back({name, want});
    }
  mwtest::WriteProgramFile(QStringLiteral("satelites.txt"), lines);
  dialogs::LoadSatellites(&f);
  f.Text1->setText(QStringLiteral("650"));
  chooseMhz(QStringLiteral("3"));  // the band the boxes held before, as in the report
  ASSERT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  f.Check2->setFocus();
  key(Qt::Key_Space);
  ASSERT_TRUE(f.Check2->isChecked());
  for (const auto& [name, want] : expected) {
    pick(f.Combo3, name);
    // What the locked boxes show, after choosing and after switching off and on again.
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(f.mhz->currentText(), want.mhz) << name.toStdString() << " pass " << pass;
      EXPECT_EQ(f.Text1->text(), want.khz) << name.toStdString() << " pass " << pass;
      EXPECT_EQ(f.Label7->text(), want.band) << name.toStdString() << " pass " << pass;
      for (int k = 0; k < 2; ++k) {  // off and on again; each switch puts the focus in the call box
        f.Check2->setFocus();
        key(Qt::Key_Space);
      }
      ASSERT_TRUE(f.Check2->isChecked());
    }
    const size_t before = count();
    f.Corresponsal->setFocus();
    settle();
    const QString call = nextCall();
    retype(call);
    key(Qt::Key_Return);
    type("59");  // Enter leads into a report with its text selected
    key(Qt::Key_Return);
    type("59");
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    if (want.band.isEmpty()) {
      EXPECT_EQ(count(), before) << name.toStdString();
      ASSERT_EQ(messages().size(), 1) << name.toStdString();
      EXPECT_TRUE(messages()[0].endsWith(QString::fromUtf8("el QSO no se guardó."))) << messages()[0].toStdString();
      EXPECT_TRUE(messages()[0].contains(name)) << messages()[0].toStdString();
      EXPECT_EQ(focus(), f.Combo3);
    } else {
      EXPECT_TRUE(messages().isEmpty()) << name.toStdString() << ": " << messages().join("|").toStdString();
      ASSERT_EQ(count(), before + 1) << name.toStdString();
      EXPECT_EQ(rows().back().at("Banda"), want.band) << name.toStdString();
      EXPECT_EQ(rows().back().at("Frecuencia"), want.mhz + "." + want.khz) << name.toStdString();
      EXPECT_EQ(rows().back().at("Nombre_Sat"), name);
    }
    dialogs.messages.clear();
  }
}

}  // namespace
}  // namespace main_window
