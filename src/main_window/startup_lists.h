#pragma once
// The fixed lists of the main window and the reference files loaded at start-up.
#include <QStringList>

namespace main_window {

const QStringList& MainModes();
// The whole-MHz list: 35 items.
const QStringList& MainMhzItems();
const QStringList& MainBands();

// Writes the default satellites when satelites.txt is missing, then fills the satellite list.
void LoadSatelliteList();
// Loads dxcc.txt into the country table.
void LoadPrefixTable();

}  // namespace main_window
