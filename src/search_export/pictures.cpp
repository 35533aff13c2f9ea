/*
 * Paints two fixed-size pictures with QPainter, so no image file has to be loaded.
 */
#include "search_export/pictures.h"

#include <QPainter>

namespace search_export {

QPixmap SatelliteIcon() {
  QPixmap pm(24, 24);
  // A new pixmap's content is undefined, so it is cleared before drawing.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // With the origin at the centre, the rotation turns the shapes in place.
  p.translate(12, 12);
  p.rotate(-30);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(0, 70, 160));
  p.drawRect(-11, -3, 7, 6);  // solar panels
  p.drawRect(4, -3, 7, 6);
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(-3, -4, 6, 8);  // body
  p.drawLine(0, 4, 0, 9);    // antenna
  return pm;
}

QPixmap ArgentineFlag() {
  QPixmap pm(67, 48);
  QPainter p(&pm);
  const QColor blue(116, 172, 223);
  p.fillRect(0, 0, 67, 16, blue);
  p.fillRect(0, 16, 67, 16, Qt::white);
  p.fillRect(0, 32, 67, 16, blue);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(132, 53, 17));
  p.setBrush(QColor(246, 180, 14));
  p.drawEllipse(QPointF(33.5, 24), 5.5, 5.5);
  p.setPen(QColor(160, 160, 160));
  p.setBrush(Qt::NoBrush);
  // A one-pixel outline reaches one pixel past the given size, so 66 x 47 frames the full 67 x 48.
  p.drawRect(0, 0, 66, 47);
  return pm;
}

}  // namespace search_export
