#pragma once
// Small pictures drawn in code: the search window's satellite icon and flag.
#include <QPixmap>

namespace search_export {

QPixmap SatelliteIcon();   // 24 x 24
QPixmap ArgentineFlag();   // 67 x 48

}  // namespace search_export
