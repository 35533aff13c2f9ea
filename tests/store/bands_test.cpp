/*
 * Checks how a frequency becomes a band name and a band name a frequency, first as plain text and
 * then as the MHz and kHz parts of a form. The form decision yields a band and a separate warning
 * flag, and the tests over real controls check what becomes of both: label text, message box and
 * focus. The last test ties the lookups together, so that a default frequency and a whole MHz must
 * fall back into the band they came from.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "common/test_env.h"
#include "store/bands.h"

using namespace store;

// The limits are wider than the amateur segments, and an upper edge belongs to its band: "2" is
// still 160m while "2.0001" has none. Blanks around the number are accepted, and empty or
// non-numeric text gives an empty name.
TEST(Bands, GetBandFromMHz) {
  struct Case { const char* mhz; const char* band; };
  const Case cases[] = {
      {"7.100", "40m"}, {"1", "160m"},   {"2", "160m"},  {"2.0001", ""},  {"2.5", ""},    {"3.7", "80m"},
      {"5.3", "60m"},   {"10.1", "30m"}, {"14.2", "20m"}, {"18.1", "17m"}, {"21", "15m"},  {"24.9", "12m"},
      {"30", "10m"},    {"28.5", "10m"}, {"55", "6m"},    {"148", "2m"},   {"440", "70cm"}, {"443.5", "70cm"}, {"444", ""},
      {"220", "1.25m"}, {"1267", "23cm"}, {"", ""},       {"abc", ""},     {" 7 ", "40m"}, {"0.5", ""},
      {"2400.1", "13cm"}, {"1296.2", "23cm"}, {"10450", "3cm"}, {"2500", ""}, {"1300.5", ""}, {"226", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetBandFromMHz(QString::fromLatin1(c.mhz)), QLatin1String(c.band)) << c.mhz;
}

// The band name matches in either case ("40M"). 23cm and 1.25m are known bands without a default,
// so they answer empty just as an unknown name does.
TEST(Bands, GetDefaultFrequencyForBand) {
  struct Case { const char* band; const char* frequency; };
  const Case cases[] = {
      {"160m", "1.820"},  {"80m", "3.600"},   {"60m", "5.100"},   {"40m", "7.100"},  {"30m", "10.100"},
      {"20m", "14.100"},  {"17m", "18.100"},  {"15m", "21.100"},  {"12m", "24.900"}, {"10m", "28.500"},
      {"6m", "52.000"},   {"2m", "145.000"},  {"70cm", "435.100"}, {"23cm", ""},     {"1.25m", ""},
      {"40M", "7.100"},   {"", ""},           {"m", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetDefaultFrequencyForBand(QString::fromLatin1(c.band)), QLatin1String(c.frequency)) << c.band;
}

// The warning does not take the band away: 3 MHz with 450 kHz is 80m and out of band, and 500 is
// the first kHz without a warning. On 30m, 250 is the last good kHz and 251 warns. An empty kHz on
// 3 MHz warns too. The MHz part must be a whole number, so "7.1" names no band.
TEST(Bands, FormBandDecision) {
  struct Case { const char* mhz; const char* khz; bool startingUp; const char* band; bool warn; };
  const Case cases[] = {
      {"7", "100", false, "40m", false},   {"3", "450", false, "80m", true},    {"3", "500", false, "80m", false},
      {"3", "", false, "80m", true},       {"10", "250", false, "30m", false},  {"10", "251", false, "30m", true},
      {"10", "150", false, "30m", false},  {"24", "889", false, "12m", true},   {"24", "890", false, "12m", false},
      {"28", "000", false, "10m", false},  {"29", "000", false, "10m", false},  {"1", "820", false, "160m", false},
      {"54", "000", false, "6m", false},   {"55", "000", false, "", false},     {"147", "000", false, "2m", false},
      {"220", "000", false, "1.25m", false}, {"224", "000", false, "1.25m", false}, {"430", "000", false, "70cm", false},
      {"443", "000", false, "70cm", false}, {"444", "000", false, "", false},   {"1267", "000", false, "23cm", false},
      {"1240", "000", false, "23cm", false}, {"1296", "200", false, "23cm", false}, {"1300", "000", false, "", false},
      {"2400", "100", false, "13cm", false}, {"10450", "000", false, "3cm", false}, {"2500", "000", false, "", false},
      {"2", "000", false, "", false},      {"7.1", "000", false, "", false},    {"", "000", false, "", false},
      // The main window's load step: no warning, nothing above 900 MHz, the rest as usual.
      {"3", "450", true, "80m", false},    {"10", "999", true, "30m", false},   {"1267", "000", true, "", false},
      {"2400", "100", true, "", false},
      {"145", "000", true, "2m", false},
  };
  for (const auto& c : cases) {
    const auto d = DecideFormBand(QString::fromLatin1(c.mhz), QString::fromLatin1(c.khz), c.startingUp);
    EXPECT_EQ(d.band, QLatin1String(c.band)) << c.mhz << "/" << c.khz << " " << c.startingUp;
    EXPECT_EQ(d.outOfBand, c.warn) << c.mhz << "/" << c.khz << " " << c.startingUp;
  }
}

// The twins over real controls: the warning, the focus move and the label.
class BandTwins : public ::testing::Test {
 protected:
  // The controls are children of the window, which deletes them with itself. The label starts as
  // "old" so that a write to it shows, and the focus starts on a third control so that a move to
  // the kHz box can be told from no move.
  void SetUp() override {
    mhz = new QComboBox(&window);
    mhz->addItems({"3", "7", "10", "1267"});
    khz = new QLineEdit(&window);
    other = new QLineEdit(&window);
    label = new QLabel(QStringLiteral("old"), &window);
    window.show();
    other->setFocus();
    QApplication::setActiveWindow(&window);
  }
  QWidget window;
  QComboBox* mhz = nullptr;
  QLineEdit* khz = nullptr;
  QLineEdit* other = nullptr;
  QLabel* label = nullptr;
  testenv::ScriptedDialogs dialogs;
};

TEST_F(BandTwins, OutOfBandWarnsWithTheFormsTextsAndMovesTheFocus) {
  // The combo box is not editable, so setCurrentText only selects a text already in its list; a
  // value missing from SetUp's items would leave the selection unchanged.
  mhz->setCurrentText("3");
  khz->setText("450");
  SetEditFormBand({mhz, khz, label}, mhz->currentText(), khz->text());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("3.450 KHz\r\n\r\nFuera de banda!"));
  EXPECT_EQ(dialogs.messages[0].style, platform::vbOKOnly | platform::vbExclamation);
  EXPECT_EQ(label->text(), QStringLiteral("80m"));
  // focusWidget() names the child that last asked for the focus within this window, so the check
  // does not depend on the desktop really activating it.
  EXPECT_EQ(window.focusWidget(), khz);
}

TEST_F(BandTwins, InBandWritesTheLabelOnly) {
  mhz->setCurrentText("7");
  khz->setText("100");
  SetMainWindowBand({mhz, khz, label}, "7", "100", false);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(label->text(), QStringLiteral("40m"));
  EXPECT_EQ(window.focusWidget(), other);
}

// The texts passed in decide the band, since the combo box stays on its first item, "3",
// throughout. 3.100 MHz would warn outside start-up. The same 1267 is blank during start-up and
// 23cm after it, and the edit form, which has no start-up flag, names it too. The last call shows
// that a frequency without a band clears the earlier label.
TEST_F(BandTwins, MainWindowDuringStartUpNeitherWarnsNorNames23cm) {
  SetMainWindowBand({mhz, khz, label}, "3", "100", true);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(label->text(), QStringLiteral("80m"));
  SetMainWindowBand({mhz, khz, label}, "1267", "100", true);
  EXPECT_EQ(label->text(), QString());
  SetMainWindowBand({mhz, khz, label}, "1267", "100", false);
  EXPECT_EQ(label->text(), QStringLiteral("23cm"));
  SetEditFormBand({mhz, khz, label}, "1267", "100");
  EXPECT_EQ(label->text(), QStringLiteral("23cm"));
  SetEditFormBand({mhz, khz, label}, "2", "100");
  EXPECT_EQ(label->text(), QString());
}

// A frequency given for a band (an import's QSO with a band alone) lies in that band, and a
// whole MHz that names a band lies in it however its kHz run.
TEST(Bands, FrequenciesGivenForABandLieInIt) {
  // 23cm and 1.25m are left out because they have no default frequency. A band added here needs
  // one, or the assertion ends the test.
  for (const char* band : {"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m", "70cm"}) {
    const QString f = GetDefaultFrequencyForBand(QLatin1String(band));
    ASSERT_FALSE(f.isEmpty()) << band;
    EXPECT_EQ(GetBandFromMHz(f), QLatin1String(band)) << band;
  }
  // Runs past 10450, the 3cm case above. Numbers that name no band are skipped; for the others the
  // start, middle and end of the MHz must agree, so 7 is tried as 7.000, 7.500 and 7.999.
  for (int mhz = 0; mhz <= 11000; ++mhz) {
    const QString band = BandOfWholeMHz(mhz);
    if (band.isEmpty()) continue;
    for (int khz : {0, 500, 999})
      EXPECT_EQ(GetBandFromMHz(QStringLiteral("%1.%2").arg(mhz).arg(khz, 3, 10, QChar(u'0'))), band) << mhz << "." << khz;
  }
}
