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
  EXPECT_EQ(LabelsForSatellite("2m", "70cm", "SSB", " ", "").subtono, "SubTono:  ");
}

TEST(SatelliteEntry, UplinkSplit) {
  struct Case {
    const char* caption;
    const char* mhz;
    const char* khz;
  };
  const Case cases[] = {
      {"Subida: 70cm ", "435", "550"},
      {"Subida: 2m ", "145", "550"},
      {"Subida: 2m 145.850", "145", "850"},
      {"Subida: 23cm 1267.100", "1267", "100"},
      {"Subida: 70cm 435.25", "435", "25"},
      {"Subida: 23cm ", "", ""},
      // As the list loader leaves the label: no MHz item comes out of it.
      {"Subida:70cm", "Sub", "da:"},
  };
  for (const auto& c : cases) {
    const auto p = SplitUplink(c.caption);
    EXPECT_EQ(p.mhz, c.mhz) << c.caption;
    EXPECT_EQ(p.khz, c.khz) << c.caption;
  }
}

TEST(SatelliteEntry, ModeFromLabel) {
  EXPECT_EQ(SatelliteModeFromLabel("Modo: FM"), "FM");
  EXPECT_EQ(SatelliteModeFromLabel("Modo:FM"), "FM");
  EXPECT_EQ(SatelliteModeFromLabel("Modo: SSB"), "SSB");
}

}  // namespace
