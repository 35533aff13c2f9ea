/*
 * Paints the award pictures in code with QPainter, each on a transparent pixmap that the shared
 * helper prepares. StatusIcon turns a cell status into one of three small icons, which are painted
 * on its first call and then reused, while LdaLogo paints its picture again on every call. QPixmap
 * needs a running QGuiApplication, so neither may be called before one exists.
 */
#include "awards/award_icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace awards {
namespace {

QPixmap blank(int w, int h) {
  QPixmap pm(w, h);
  // A new pixmap has undefined contents, so without this fill the area around each drawing would
  // show garbage.
  pm.fill(Qt::transparent);
  return pm;
}

QPixmap checkMark() {
  QPixmap pm = blank(16, 16);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 150, 0), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
  return pm;
}

QPixmap badge() {
  QPixmap pm = blank(16, 16);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 150, 60));
  p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({QPointF(8, 2.5), QPointF(12.5, 8), QPointF(9.5, 8), QPointF(9.5, 13),
                           QPointF(6.5, 13), QPointF(6.5, 8), QPointF(3.5, 8)}));
  return pm;
}

QPixmap star() {
  QPixmap pm = blank(16, 16);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPolygonF poly;
  // Ten corners 36 degrees apart alternate between the outer radius 7.8 and the inner 3.2. Corner
  // 0 is at -90 degrees, which gives (8, 0.6), the top point.
  for (int i = 0; i < 10; ++i) {
    const double r = (i % 2 == 0) ? 7.8 : 3.2;
    const double a = -M_PI / 2 + i * M_PI / 5;
    poly << QPointF(8 + r * std::cos(a), 8.4 + r * std::sin(a));
  }
  p.setPen(QPen(QColor(170, 120, 0), 0.8));
  p.setBrush(QColor(255, 210, 0));
  p.drawPolygon(poly);
  return pm;
}

}  // namespace

QIcon StatusIcon(CellStatus status) {
  // The order follows the CellStatus values 0, 1 and 2, because the status itself is the index.
  // kNone is -1, so the range check has to come before the lookup.
  static const QIcon icons[3] = {QIcon(checkMark()), QIcon(badge()), QIcon(star())};
  if (status < kWorked || status > kConfirmed) return QIcon();
  return icons[status];
}

QPixmap LdaLogo() {
  QPixmap pm = blank(150, 96);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 70, 140), 2));
  p.setBrush(QColor(230, 240, 252));
  p.drawRoundedRect(QRectF(1, 1, 148, 94), 10, 10);
  // The Argentine flag's stripes behind the name.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(116, 172, 223));
  p.drawRect(QRectF(12, 62, 126, 8));
  p.drawRect(QRectF(12, 78, 126, 8));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(12, 70, 126, 8));
  QFont f = p.font();
  f.setBold(true);
  f.setPointSize(26);
  p.setFont(f);
  p.setPen(QColor(0, 70, 140));
  p.drawText(QRectF(0, 4, 150, 54), Qt::AlignCenter, QStringLiteral("LdA"));
  return pm;
}

}  // namespace awards
