/*
 * Checks the text functions behind satellite entry by comparing what they return, without opening
 * a window. One function builds the captions for a chosen satellite, and the others read values
 * back out of such captions. The caption text is what links the two sides, so its prefix, its
 * spaces and the order of band before frequency are part of the contract.
 */
#include "main_window/satellite_entry.h"

#include <gtest/gtest.h>

using namespace main_window;

namespace {

TEST(SatelliteEntry, LabelsOfAChosenSatellite) {
  const auto l = LabelsForSatellite("70cm", "2m", "FM", "67.0", "");
  EXPECT_EQ(l.subida, "Subida: 70cm ");
  EXPECT_EQ(l.bajada, "Bajada: 2m");
  EXPECT_EQ(l.modo, "Modo: FM");
  EXPECT_EQ(l.subtono, "SubTono: 67.0");
  // A subtone of one space is kept, not trimmed away, so two spaces follow the colon.
  EXPECT_EQ(LabelsForSatellite("2m", "70cm", "SSB", " ", "").subtono, "SubTono:  ");
}

// Every form of a satellite line's uplink: the boxes' values and band, or why it is not stored.
TEST(SatelliteEntry, UplinkOfEveryLineForm) {
  struct Case {
    const char* caption;
    const char* mhz;
    const char* khz;
    const char* band;
    const char* problem;
  };
  // The frequency is split at the point and the kHz part is filled on the right to three digits:
  // 435.25 gives 435 and 250, 1268.5 gives 1268 and 500. Leading zeros go, so 0145.850 gives 145.
  // A bare 70cm or 2m falls back on 435.550 or 145.550, while a bare 23cm or 13cm is refused.
  const Case cases[] = {
      {"Subida: 70cm ", "435", "550", "70cm", ""},
      {"Subida: 2m ", "145", "550", "2m", ""},
      {"Subida: 2m 145.850", "145", "850", "2m", ""},
      {"Subida: 23cm 1267.100", "1267", "100", "23cm", ""},
      {"Subida: 23cm 1268.5", "1268", "500", "23cm", ""},
      {"Subida: 13cm 2400.100", "2400", "100", "13cm", ""},
      {"Subida: 3cm 10450.000", "10450", "000", "3cm", ""},
      {"Subida: 70cm 435.25", "435", "250", "70cm", ""},
      {"Subida: 70cm 435", "435", "000", "70cm", ""},
      {"Subida: 10m 29.400 ", "29", "400", "10m", ""},
      {"Subida: 2m 0145.850", "145", "850", "2m", ""},
      {"Subida: 23cm ", "", "", "", "El satélite SAT-X no tiene frecuencia de subida: el QSO no se guardó."},
      {"Subida: 13cm ", "", "", "", "El satélite SAT-X no tiene frecuencia de subida: el QSO no se guardó."},
      // As the list loader leaves the label, with no satellite chosen.
      {"Subida:70cm", "", "", "", "El satélite SAT-X no tiene frecuencia de subida: el QSO no se guardó."},
      {"Subida: 13cm 2500.000", "2500", "000", "",
       "La subida del satélite SAT-X (2500.000 MHz) no está en ninguna banda: el QSO no se guardó."},
      {"Subida: 2m 100.000", "100", "000", "",
       "La subida del satélite SAT-X (100.000 MHz) no está en ninguna banda: el QSO no se guardó."},
      {"Subida: 2m 145.8505", "", "", "",
       "La subida del satélite SAT-X (145.8505) no es una frecuencia en MHz: el QSO no se guardó."},
      {"Subida: 2m 145,850", "", "", "",
       "La subida del satélite SAT-X (145,850) no es una frecuencia en MHz: el QSO no se guardó."},
      {"Subida: 2m abc", "", "", "", "La subida del satélite SAT-X (abc) no es una frecuencia en MHz: el QSO no se guardó."},
  };
  for (const auto& c : cases) {
    const auto p = UplinkOfSatellite("SAT-X", c.caption);
    EXPECT_EQ(p.problem, QString::fromUtf8(c.problem)) << c.caption;
    // A refused uplink is judged by its message alone; the boxes' values count when there is no
    // problem.
    if (!p.problem.isEmpty()) continue;
    EXPECT_EQ(p.mhz, c.mhz) << c.caption;
    EXPECT_EQ(p.khz, c.khz) << c.caption;
    EXPECT_EQ(p.band, c.band) << c.caption;
  }
}

TEST(SatelliteEntry, ModeFromLabel) {
  EXPECT_EQ(SatelliteModeFromLabel("Modo: FM"), "FM");
  // The space after the colon is optional.
  EXPECT_EQ(SatelliteModeFromLabel("Modo:FM"), "FM");
  EXPECT_EQ(SatelliteModeFromLabel("Modo: SSB"), "SSB");
}

}  // namespace
