/*
 * Checks how the values of the QSO entry form are judged and turned into a record for the log
 * book. Each test starts from one valid entry, changes a few fields and looks at the outcome.
 * CheckEntry yields a problem or nothing, while BuildQsoToStore yields either a problem or the
 * finished record. A problem carries the exact message and the field to focus, so changing a text
 * or the order of the checks breaks these tests.
 */
#include "main_window/qso_entry.h"

#include <gtest/gtest.h>

using namespace main_window;

namespace {

// A plain SSB contact on 7.050 MHz that passes the checks and builds a record. Satellite mode,
// local time and activation are left at their defaults, so the offset of -3 has no effect until a
// test sets localTime.
EntryValues typical() {
  EntryValues v;
  v.call = "LU1AA";
  v.band = "40m";
  v.mode = "SSB";
  v.rse = "59";
  v.rsr = "57";
  v.date = "31/12/2023";
  v.time = "22:30";
  v.myCall = "LU9ZZ";
  v.operador = "LU8YY";
  v.obs = "hola";
  v.mhz = "7";
  v.khz = "050";
  v.myGrid = "FF78";
  v.grid = "GF05";
  v.offsetText = "-3";
  return v;
}

TEST(QsoEntryChecks, EnterChecksInOrder) {
  struct Case {
    // Captureless lambdas convert to this plain function pointer, which lets each row carry its
    // own edit of the entry.
    void (*change)(EntryValues&);
    const char* message;
    bool critical;
    EntryFocus focus;
  };
  // Several rows hold two faults at once to fix which is reported first. The missing call comes
  // before the bad received report, the received report before the sent one, and the missing
  // satellite before the contact with the own station. Only the own station and the operator count
  // as critical.
  const Case cases[] = {
      {[](EntryValues& v) { v.call.clear(); v.rsr = "x"; }, "Falta el Corresponsal!", false, EntryFocus::Call},
      {[](EntryValues& v) { v.rsr = "5"; v.rse = "5"; }, "Reporte Recibido no válido!", false, EntryFocus::Rsr},
      {[](EntryValues& v) { v.rse = "69"; }, "Reporte Enviado no válido!", false, EntryFocus::Rse},
      {[](EntryValues& v) { v.satelliteMode = true; v.call = "LU9ZZ"; }, "Elija un satélite!", false,
       EntryFocus::Satellite},
      {[](EntryValues& v) { v.call = "LU9ZZ"; }, "QSO con la propia estación???", true, EntryFocus::Call},
      {[](EntryValues& v) { v.call = "LU8YY"; }, "QSO con el Operador???", true, EntryFocus::Call},
  };
  for (const auto& c : cases) {
    // A fresh entry for each row, so that one row's fault cannot reach the next.
    EntryValues v = typical();
    c.change(v);
    const auto p = CheckEntry(v);
    ASSERT_TRUE(p) << c.message;
    EXPECT_EQ(p->message, QString::fromUtf8(c.message));
    EXPECT_EQ(p->critical, c.critical);
    EXPECT_EQ(p->focus, c.focus);
  }
  EntryValues v = typical();
  v.call = "lu9zz";  // another case is another call
  EXPECT_FALSE(CheckEntry(v));
}

// The band label may lag behind the MHz list: the QSO takes the band of its frequency, and a
// frequency in no band is not stored.
TEST(QsoEntryRecord, TheBandIsTheFrequencysBand) {
  // The kHz text is padded with zeros on the left to three digits: "5" gives 7.005 and an empty
  // box gives 7.000. The label "80m" with 7.050 MHz must still store 40m.
  const struct {
    const char* label;
    const char* mhz;
    const char* khz;
    const char* band;       // empty: refused
    const char* frequency;
  } cases[] = {
      {"", "1267", "100", "23cm", "1267.100"}, {"", "435", "100", "70cm", "435.100"}, {"80m", "7", "050", "40m", "7.050"},
      {"40m", "7", "", "40m", "7.000"},        {"40m", "7", "5", "40m", "7.005"},     {"", "2400", "100", "13cm", "2400.100"},
      {"40m", "999", "100", "", ""},           {"40m", "", "100", "", ""},
  };
  for (const auto& c : cases) {
    EntryValues v = typical();
    v.band = c.label;
    v.mhz = c.mhz;
    v.khz = c.khz;
    const auto built = BuildQsoToStore(v);
    if (*c.band == 0) {
      ASSERT_TRUE(std::holds_alternative<EntryProblem>(built)) << c.mhz;
      // The refusal quotes the boxes as they stand, so an empty MHz box reads ".100".
      EXPECT_EQ(std::get<EntryProblem>(built).message, QString("La frecuencia ") + c.mhz + "." + c.khz +
                                                           " no está en ninguna banda: el QSO no se guardó.");
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<store::QsoRecord>(built)) << c.mhz;
    EXPECT_EQ(std::get<store::QsoRecord>(built).band, c.band) << c.mhz;
    EXPECT_EQ(std::get<store::QsoRecord>(built).frequency, c.frequency) << c.mhz;
  }
}

// A satellite QSO is stored on the satellite's uplink and its band, or not at all.
TEST(QsoEntryRecord, SatelliteQsosAreStoredOnTheUplinkOrRefused) {
  // The uplink label holds a band and perhaps a frequency. With a frequency, the boxes must agree
  // with it by value: 1267.1 matches 1267 and 100. Without one, the boxes supply it, and empty
  // boxes are refused. An uplink outside the bands is reported ahead of the mismatch with the
  // boxes, as the 2500.000 row shows.
  const struct {
    const char* subida;
    const char* mhz;  // what the locked boxes show
    const char* khz;
    const char* band;  // empty: refused with the message
    const char* message;
  } cases[] = {
      {"Subida: 13cm 2400.100", "2400", "100", "13cm", ""},
      {"Subida: 70cm ", "435", "550", "70cm", ""},
      {"Subida: 23cm 1267.1", "1267", "100", "23cm", ""},
      {"Subida: 13cm 2400.100", "3", "100", "",
       "La frecuencia 3.100 no es la subida del satélite XO-1 (2400.100 MHz): el QSO no se guardó."},
      {"Subida: 13cm 2400.100", "", "", "",
       "La frecuencia . no es la subida del satélite XO-1 (2400.100 MHz): el QSO no se guardó."},
      {"Subida: 13cm 2500.000", "", "", "",
       "La subida del satélite XO-1 (2500.000 MHz) no está en ninguna banda: el QSO no se guardó."},
      {"Subida: 23cm ", "", "", "", "El satélite XO-1 no tiene frecuencia de subida: el QSO no se guardó."},
      {"Subida:70cm", "", "", "", "El satélite XO-1 no tiene frecuencia de subida: el QSO no se guardó."},
  };
  for (const auto& c : cases) {
    EntryValues v = typical();
    v.satelliteMode = true;
    v.satellite = "XO-1";
    v.modoLabel = "Modo: SSB";
    v.subidaLabel = c.subida;
    // Deliberately wrong for these rows, so a record that took its band from this label would
    // fail.
    v.band = "80m";
    v.mhz = c.mhz;
    v.khz = c.khz;
    const auto built = BuildQsoToStore(v);
    if (*c.band == 0) {
      ASSERT_TRUE(std::holds_alternative<EntryProblem>(built)) << c.subida;
      EXPECT_EQ(std::get<EntryProblem>(built).message, QString::fromUtf8(c.message)) << c.subida;
      EXPECT_EQ(std::get<EntryProblem>(built).focus, EntryFocus::Satellite);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<store::QsoRecord>(built)) << c.subida;
    const auto& q = std::get<store::QsoRecord>(built);
    EXPECT_EQ(q.band, c.band) << c.subida;
    // The stored text has three decimals even where the label says 1267.1.
    EXPECT_EQ(q.frequency, QString(c.mhz) + "." + c.khz) << c.subida;
  }
}

TEST(QsoEntryChecks, DateAndTimeMustBeReal) {
  EntryValues v = typical();
  v.time = "??:??";
  auto r = BuildQsoToStore(v);
  ASSERT_TRUE(std::holds_alternative<EntryProblem>(r));
  EXPECT_EQ(std::get<EntryProblem>(r).message, "la Hora ??:?? no es válida!\r\n\r\nFormato: hh:mm");
  EXPECT_EQ(std::get<EntryProblem>(r).focus, EntryFocus::Time);
  v = typical();
  // The shape is right but February has no 31st, so a check of the format alone would let it
  // through.
  v.date = "31/02/2023";
  r = BuildQsoToStore(v);
  ASSERT_TRUE(std::holds_alternative<EntryProblem>(r));
  EXPECT_EQ(std::get<EntryProblem>(r).focus, EntryFocus::Date);
}

TEST(QsoEntryRecord, ValuesGoToTheirColumns) {
  EntryValues v = typical();
  // The four references all differ, so a value landing in a neighbouring column shows up below.
  v.sota = "LU/CB-001";
  v.potaIn = "AR-0001";
  v.myPota = "AR-0002";
  v.mySota = "LU/BA-002";
  auto r = BuildQsoToStore(v);
  ASSERT_TRUE(std::holds_alternative<store::QsoRecord>(r));
  const auto& q = std::get<store::QsoRecord>(r);
  EXPECT_EQ(q.station, "LU1AA");
  EXPECT_EQ(q.band, "40m");
  EXPECT_EQ(q.mode, "SSB");
  EXPECT_EQ(q.reportSent, "59");
  EXPECT_EQ(q.reportReceived, "57");
  EXPECT_EQ(q.date, "31/12/2023");
  // The entry holds hours and minutes; the record gets ":00" for the seconds.
  EXPECT_EQ(q.time, "22:30:00");
  EXPECT_EQ(q.myCall, "LU9ZZ");
  EXPECT_EQ(q.op, "LU8YY");
  EXPECT_EQ(q.remarks, "hola");
  EXPECT_EQ(q.frequency, "7.050");
  EXPECT_EQ(q.myGrid, "FF78");
  EXPECT_EQ(q.stationGrid, "GF05");
  EXPECT_EQ(q.satellite, "");
  EXPECT_EQ(q.sotaRef, "LU/CB-001");
  EXPECT_EQ(q.myPotaRef, "AR-0002");  // the own POTA reference whatever "Activación" says
  EXPECT_EQ(q.potaRef, "AR-0001");
  EXPECT_EQ(q.mySotaRef, "");  // only with "Activación" ticked
  v.activation = true;
  EXPECT_EQ(std::get<store::QsoRecord>(BuildQsoToStore(v)).mySotaRef, "LU/BA-002");
}

// UTC is the local time minus the offset: 22:30 at -3 becomes 01:30 of the next day, which here
// also moves the month and the year. An empty offset shifts nothing, even with localTime set.
TEST(QsoEntryRecord, LocalTimeIsConvertedToUtc) {
  EntryValues v = typical();
  v.localTime = true;
  // If a problem came back instead of a record, std::get would throw and fail the test.
  auto q = std::get<store::QsoRecord>(BuildQsoToStore(v));
  EXPECT_EQ(q.date, "01/01/2024");
  EXPECT_EQ(q.time, "01:30:00");
  v.offsetText = "";
  q = std::get<store::QsoRecord>(BuildQsoToStore(v));
  EXPECT_EQ(q.date, "31/12/2023");
  EXPECT_EQ(q.time, "22:30:00");
}

TEST(QsoEntryRecord, SatelliteModeTakesNameAndModeFromTheFrame) {
  EntryValues v = typical();
  v.satelliteMode = true;
  v.satellite = "AO-91";
  v.modoLabel = "Modo: FM";
  // No frequency follows the band, so the 435.550 in the boxes is what gets stored.
  v.subidaLabel = "Subida: 70cm ";
  v.mode = "SSB";
  v.mhz = "435";
  v.khz = "550";
  auto q = std::get<store::QsoRecord>(BuildQsoToStore(v));
  EXPECT_EQ(q.mode, "FM");
  EXPECT_EQ(q.satellite, "AO-91");
  EXPECT_EQ(q.frequency, "435.550");
  // The blank after the colon is optional.
  v.modoLabel = "Modo:FM";
  EXPECT_EQ(std::get<store::QsoRecord>(BuildQsoToStore(v)).mode, "FM");
  // The satellite's name is still in the entry, but outside satellite mode it must not reach the
  // record.
  v.satelliteMode = false;
  EXPECT_EQ(std::get<store::QsoRecord>(BuildQsoToStore(v)).satellite, "");
}

// A QSO without a mode would be stored where the log book never shows it: it is refused.
TEST(QsoEntryChecks, AQsoWithoutAModeIsRefusedAndNamed) {
  const QString satelliteMessage =
      "Falta el Modo del QSO con LU1AA!\r\n\r\nEl satélite XO-1 no tiene Modo en la lista de satélites.";
  struct Case {
    const char* name;
    bool satellite;
    const char* mode;       // the mode list's text
    const char* modoLabel;  // the satellite frame's "Modo" label
    QString message;        // empty when the QSO is built
    EntryFocus focus;
  };
  // In satellite mode the mode comes from the frame's label alone: "SSB" in the list does not
  // stand in for a blank label, and an empty list does no harm beside "Modo: FM". Outside it the
  // roles swap, and the message leaves out the satellite sentence.
  const Case cases[] = {
      {"satellite without a mode", true, "SSB", "Modo: ", satelliteMessage, EntryFocus::Satellite},
      {"satellite without a mode or blank", true, "SSB", "Modo:", satelliteMessage, EntryFocus::Satellite},
      {"satellite with blanks for a mode", true, "SSB", "Modo:   ", satelliteMessage, EntryFocus::Satellite},
      {"satellite with a mode", true, "", "Modo: FM", "", EntryFocus::None},
      {"no mode chosen in the list", false, "", "Modo: FM", "Falta el Modo del QSO con LU1AA!", EntryFocus::None},
      {"a mode chosen in the list", false, "FM", "Modo: ", "", EntryFocus::None},
  };
  for (const auto& c : cases) {
    EntryValues v = typical();
    v.satelliteMode = c.satellite;
    v.satellite = "XO-1";
    v.mode = c.mode;
    v.modoLabel = c.modoLabel;
    // Matches the 7.050 MHz of the typical entry, so the uplink check passes and the mode alone
    // decides the satellite rows.
    v.subidaLabel = "Subida: 40m 7.050";
    const auto built = BuildQsoToStore(v);
    if (c.message.isEmpty()) {
      ASSERT_TRUE(std::holds_alternative<store::QsoRecord>(built)) << c.name;
      EXPECT_FALSE(std::get<store::QsoRecord>(built).mode.isEmpty()) << c.name;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<EntryProblem>(built)) << c.name;
    EXPECT_EQ(std::get<EntryProblem>(built).message, c.message) << c.name;
    EXPECT_EQ(std::get<EntryProblem>(built).focus, c.focus) << c.name;
  }
}

}  // namespace
