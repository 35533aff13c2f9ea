#pragma once
// The window font: Tahoma where it is installed (Wine's metric-compatible one), else DejaVu Sans.
#include <QFont>
#include <QString>

namespace main_window {

QString UiFontFamily();
// A font of the given size in points.
QFont UiFont(double points, bool bold = false);

}  // namespace main_window
