#pragma once
// The window font: Tahoma where it is installed (Wine's metric-compatible one), else DejaVu Sans.
#include <QFont>
#include <QString>

namespace main_window {

QString UiFontFamily();
// A font of the given size in points at 96 dots per inch, so layouts in twips keep their
// proportions whatever the screen reports.
QFont UiFont(double points, bool bold = false);

}  // namespace main_window
