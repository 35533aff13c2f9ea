/*
 * Runs the satellite list code against a real satelites.txt in a temporary program folder. The
 * loading tests write that file or leave it absent, pass the window of a SatellitePanel to
 * LoadSatellites and read the combo and labels back. The folder has to exist before the load,
 * because the loader is given a window and no path. The last test calls the parser and formatter
 * directly.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QWidget>

#include "common/test_env.h"
#include "dialogs/satellite_list_file.h"
#include "platform/text_file.h"

namespace {

// A stand-in for the main window's satellite panel.
struct SatellitePanel {
  SatellitePanel() {
    combo = make<QComboBox>("Combo3");
    for (const char* name : {"Subida", "Bajada", "Modo", "Subtono"}) labels << make<QLabel>(name);
    labels[0]->setText("Subida:");
  }
  template <class W>
  W* make(const char* name) {
    // The window owns each widget as its parent, so the panel deletes nothing itself;
    // LoadSatellites, given the window alone, reaches them as its children.
    auto* w = new W(&window);
    w->setObjectName(name);
    return w;
  }
  QStringList texts() const {
    QStringList out;
    for (auto* l : labels) out << l->text();
    return out;
  }
  QStringList items() const {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }
  QWidget window;
  QComboBox* combo;
  QList<QLabel*> labels;
};

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  // Opened without text mode, so CR LF pairs arrive unchanged and can be compared and counted.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SatelliteListFile, MissingFileGetsTheSixteenDefaults) {
  testenv::TempProgramFolder folder;
  SatellitePanel panel;
  ASSERT_TRUE(dialogs::LoadSatellites(&panel.window));
  const QByteArray bytes = FileBytes(folder.file("satelites.txt"));
  EXPECT_TRUE(bytes.startsWith("AO-7;70cm;2m;SSB;100.4\r\nAO-73;70cm;2m;SSB; \r\nXW-2A;"));
  EXPECT_TRUE(bytes.contains("\r\nLILACSAT-2;2m;70cm;SSB;\r\nFO-29;"));
  EXPECT_TRUE(bytes.endsWith("AO-91;70cm;2m;FM;67.0\r\nAO-92;70cm;2m;FM;67.0\r\n"));
  EXPECT_EQ(bytes.count("\r\n"), 16);
  EXPECT_FALSE(bytes.contains("XW-2E"));
  EXPECT_EQ(panel.combo->count(), 16);
  EXPECT_EQ(panel.combo->itemText(0), "AO-7");
  // The combo is sorted while the file is not: the file ends with AO-92, whose fields fill the
  // labels below, yet the last item is XW-2F.
  EXPECT_EQ(panel.combo->itemText(15), "XW-2F");
  EXPECT_EQ(panel.combo->currentIndex(), -1);
  EXPECT_EQ(panel.texts(), QStringList({"Subida:70cm", "Bajada:2m", "Modo:FM", "SubTono:67.0"}));
}

TEST(SatelliteListFile, LabelsShowTheLastLineAndMalformedLinesAreSkipped) {
  testenv::TempProgramFolder folder;
  struct Case { QStringList lines; QStringList items; QString toneLabel; };
  // The tone label takes all that follows the fourth semicolon, hence "67.0;145.850". An empty
  // fifth field still makes a valid line; two or three fields do not, so in the last case the
  // labels come from Z.
  const Case cases[] = {
      {{"b-1;2m;70cm;FM;67.0", "a-2;70cm;2m;FM;67.0;145.850"}, {"a-2", "b-1"}, "SubTono:67.0;145.850"},
      {{"X;70cm;2m;SSB; ; "}, {"X"}, "SubTono: ; "},
      {{"LILACSAT-2;2m;70cm;SSB;"}, {"LILACSAT-2"}, "SubTono:"},
      {{"Z;2m;70cm;FM;88.5", "", "typed by hand;2m", "bad;2m;70cm"}, {"Z"}, "SubTono:88.5"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(dialogs::WriteSatelliteFile(folder.file("satelites.txt"), c.lines));
    SatellitePanel panel;
    ASSERT_TRUE(dialogs::LoadSatellites(&panel.window));
    EXPECT_EQ(panel.items(), c.items);
    EXPECT_EQ(panel.texts().last(), c.toneLabel);
  }
}

TEST(SatelliteListFile, EmptyFileIsKeptAndLeavesTheLabels) {
  testenv::TempProgramFolder folder;
  ASSERT_TRUE(dialogs::WriteSatelliteFile(folder.file("satelites.txt"), {}));
  SatellitePanel panel;
  // A leftover item shows that the list is cleared even when the file has no line to put in it.
  panel.combo->addItem("old");
  ASSERT_TRUE(dialogs::LoadSatellites(&panel.window));
  EXPECT_EQ(panel.combo->count(), 0);
  EXPECT_EQ(panel.texts()[0], "Subida:");
  EXPECT_TRUE(FileBytes(folder.file("satelites.txt")).isEmpty());
}

TEST(SatelliteListFile, ParsesAndFormatsBothLineShapes) {
  const auto five = dialogs::ParseSatelliteLine("AO-7;70cm;2m;SSB;100.4");
  ASSERT_TRUE(five);
  EXPECT_EQ(five->subTone, "100.4");
  EXPECT_FALSE(five->hasUplinkFreq);
  const auto six = dialogs::ParseSatelliteLine("AO-92;70cm;2m;FM; ;435.350");
  ASSERT_TRUE(six);
  EXPECT_EQ(six->subTone, " ");
  EXPECT_EQ(six->uplinkFreq, "435.350");
  EXPECT_FALSE(dialogs::ParseSatelliteLine("AO-7;70cm;2m"));
  // An empty tone and frequency are each written as one space.
  dialogs::SatelliteEntry e{"SO-50", "2m", "70cm", "FM", "", "", "", false};
  EXPECT_EQ(dialogs::FormatSatelliteLine(e), "SO-50;2m;70cm;FM; ; ");
}

}  // namespace
