/*
 * Checks the contest rules that need no stored data: band frequencies, signal reports, date and
 * time forms, missing fields, key filters and the checks made on leaving a box. Most tests call a
 * rule with fixed text and compare the value or the exact Spanish message. The last one instead
 * walks through the offered bands and modes and checks them against the store's own band table.
 */
#include <gtest/gtest.h>

#include "contest/contest_rules.h"
#include "store/bands.h"

using namespace contest;

TEST(ContestRules, FrequencyByBandAndModeGroup) {
  struct Case { const char* band; const char* mode; const char* khz; const char* mhz; };
  // The kHz value depends on band and mode, the MHz value on the band alone: 40m gives 7010 for CW
  // and 7100 for SSB, but 7.000 for both. The two need not agree, as 6m shows with 50000 and
  // 52.000. A band without a frequency, here 12m, gives empty text.
  const Case cases[] = {{"40m", "CW", "7010", "7.000"},    {"40m", "SSB", "7100", "7.000"},
                        {"2m", "FM", "144000", "144.000"}, {"6m", "DG", "50000", "52.000"},
                        {"160m", "FM", "1840", "1.820"},   {"12m", "SSB", "", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(ContestBandFrequency(c.band, c.mode), c.khz) << c.band << c.mode;
    EXPECT_EQ(TransferFrequency(c.band), c.mhz) << c.band;
  }
  EXPECT_EQ(ContestReport("FM"), "59");
  EXPECT_EQ(ContestReport("DG"), "599");
}

TEST(ContestRules, DateAndTimeForms) {
  EXPECT_EQ(*StoredContestDate("05/03/2024"), "20240305");
  EXPECT_EQ(*StoredContestTime("23:59"), "2359");
  // Refused input gives an empty result, so only the accepted forms above may be dereferenced.
  // 2023 is no leap year, which makes 29/02 a date that does not exist.
  EXPECT_FALSE(StoredContestDate("32/01/2024"));
  EXPECT_FALSE(StoredContestDate("29/02/2023"));
  EXPECT_FALSE(StoredContestTime("24:00"));
  // Strict two-digit form: "9:5" is refused here, while CheckContestTimeBox below completes it to
  // "09:05".
  EXPECT_FALSE(StoredContestTime("9:5"));
  EXPECT_EQ(LogBookDate("20240315"), "15/03/2024");
  EXPECT_EQ(LogBookTime("1432"), "14:32:00");
}

TEST(ContestRules, LeadingNumber) {
  EXPECT_EQ(LeadingNumber("007"), 7);
  EXPECT_EQ(LeadingNumber("LU"), 0);
  EXPECT_EQ(LeadingNumber("15 QSOs"), 15);
}

TEST(ContestRules, FirstMissingFieldInOrder) {
  EntryValues v{"LU1XYZ", "01/01/2024", "10:00", "LU2AA", "1", "2"};
  EXPECT_EQ(FirstMissingField(v), EntryField::None);
  EntryValues both = v;
  both.date.clear();
  both.station.clear();
  // Date and station are both empty; the date is reported because it comes earlier in the order.
  EXPECT_EQ(FirstMissingField(both), EntryField::Date);
  EXPECT_EQ(MissingFieldMessage(EntryField::Date), "Falta la Fecha!");
  EntryValues blank = v;
  // Only empty text counts as missing; a single space passes.
  blank.station = " ";
  EXPECT_EQ(FirstMissingField(blank), EntryField::None);
  EntryValues noRsr = v;
  noRsr.received.clear();
  EXPECT_EQ(MissingFieldMessage(FirstMissingField(noRsr)), "Falta la Serie Recibida");
  EXPECT_EQ(MissingFieldMessage(EntryField::Sent), "Falta la Serie Enviada");
  EXPECT_EQ(MissingFieldMessage(EntryField::OwnCall), "Falta su Señal Distintiva!");
}

TEST(ContestRules, KeyFilters) {
  EXPECT_EQ(FilterCallsignKey('a'), QChar('A'));
  EXPECT_EQ(FilterCallsignKey('/'), QChar('/'));
  // A null character means the key is swallowed. An accepted letter comes back in upper case.
  EXPECT_TRUE(FilterCallsignKey('-').isNull());
  EXPECT_TRUE(FilterCallsignKey(QChar(0xF1)).isNull());  // ñ
  // The flag decides whether letters are allowed: with true only the digit gets through, with
  // false 'a' becomes 'A'.
  EXPECT_TRUE(FilterSerialKey('a', true).isNull());
  EXPECT_EQ(FilterSerialKey('a', false), QChar('A'));
  EXPECT_EQ(FilterSerialKey('7', true), QChar('7'));
  EXPECT_TRUE(FilterDateKey(':').isNull());
  EXPECT_EQ(FilterTimeKey(':'), QChar(':'));
}

TEST(ContestRules, LeaveChecks) {
  EXPECT_EQ(SameCallWarning("LU1XYZ", "LU1XYZ"), "QSO con LU1XYZ ???");
  EXPECT_EQ(SameCallWarning("LU2AA", "LU1XYZ"), "");
  // A call needs both letters and digits: "ABC" has no digit, "123" no letter.
  EXPECT_FALSE(LooksLikeCallsign("ABC"));
  EXPECT_FALSE(LooksLikeCallsign("123"));
  EXPECT_TRUE(LooksLikeCallsign("LU2AA"));
  EXPECT_EQ(NotACallsignWarning("ABC"), "ABC NO Parece ser una Señal distintiva Válida!");
  // Only a year left out altogether is filled in, with 2000. A two-digit year such as 24 is not
  // expanded but warned about.
  EXPECT_EQ(CheckContestDateBox("10/05/").text, "10/05/2000");
  EXPECT_EQ(CheckContestDateBox("10/05/").warning, "");
  EXPECT_EQ(CheckContestDateBox("10/05/24").warning, "la Fecha 10/05/24 no es válida!\r\n\r\nFormato: dd/mm/aaaa");
  EXPECT_NE(CheckContestDateBox("29/02/2023").warning, "");
  // A typed year is never replaced: "0024" or "00" is refused like the main window refuses it.
  for (const char* typed : {"10/05/0024", "10/05/00", "10/05/0000", "10/05/0999"}) {
    EXPECT_EQ(CheckContestDateBox(typed).text, typed);
    EXPECT_EQ(CheckContestDateBox(typed).warning,
              QStringLiteral("la Fecha %1 no es válida!\r\n\r\nFormato: dd/mm/aaaa").arg(typed));
  }
  // The lowest year accepted; 0999 just above is refused.
  EXPECT_EQ(CheckContestDateBox("10/05/1000").warning, "");
  EXPECT_EQ(CheckContestTimeBox("9:5").text, "09:05");
  EXPECT_EQ(CheckContestTimeBox("9:5").warning, "");
  EXPECT_EQ(CheckContestTimeBox("25:00").warning, "la Hora 25:00 no es válida!\r\n\r\nFormato: hh:mm");
}

// Every band the contest window offers, in every mode: the QSO's frequency (kHz) and the frequency
// a transfer to the log book gives it both lie in the band chosen.
TEST(ContestRules, EveryBandsFrequenciesLieInThatBand) {
  for (const QString& band : contest::ContestBands()) {
    for (const QString& mode : contest::ContestModes()) {
      const QString khz = contest::ContestBandFrequency(band, mode);
      ASSERT_FALSE(khz.isEmpty()) << band.toStdString();
      // The band table takes MHz text, so 7010 kHz is turned into "7.010" before the look-up.
      EXPECT_EQ(store::GetBandFromMHz(QString::number(khz.toDouble() / 1000, 'f', 3)), band)
          << band.toStdString() << " " << mode.toStdString() << " " << khz.toStdString();
    }
    EXPECT_EQ(store::GetBandFromMHz(contest::TransferFrequency(band)), band) << band.toStdString();
  }
}
