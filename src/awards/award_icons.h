#pragma once
// The pictures of the provinces window, drawn rather than shipped.
#include <QIcon>
#include <QPixmap>

#include "awards/province_grid.h"

namespace awards {

// 16 x 16: worked (green check mark), uploaded (green badge with a white arrow), confirmed
// (yellow star). A null icon for kNone.
QIcon StatusIcon(CellStatus status);
// The LdA logo beside the grid.
QPixmap LdaLogo();

}  // namespace awards
