#pragma once
// The columns of the main list as the window shows them.
#include <QStringList>
#include <array>

#include "store/log_pages.h"

namespace main_window {

// The columns a header click orders by a value rather than by text.
constexpr int kLogColumnFrec = 4;
constexpr int kLogColumnFecha = 8;

// Column headers and widths in twips.
const QStringList& LogColumnHeaders();
const std::array<int, store::kLogColumns>& LogColumnWidthsTwips();

}  // namespace main_window
