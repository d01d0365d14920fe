#include "app/pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace wrenly {
namespace {

constexpr QColor kInk(0x1F, 0x4E, 0x8C);
constexpr QColor kPaper(0xFF, 0xFF, 0xFF);

QPixmap Blank(int Width, int Height) {
  QPixmap pixmap(Width, Height);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

}  // namespace

QPixmap ContactsPicture() {
  QPixmap pixmap = Blank(16, 16);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);

  // A card with a person on its left half and two lines of writing on its right.
  painter.setPen(QPen(kInk, 1));
  painter.setBrush(kPaper);
  painter.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 1.5, 1.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kInk);
  painter.drawEllipse(QPointF(5, 6.5), 1.8, 1.8);
  QPainterPath shoulders;
  shoulders.moveTo(2, 12);
  shoulders.cubicTo(2, 8.5, 8, 8.5, 8, 12);
  shoulders.closeSubpath();
  painter.drawPath(shoulders);
  painter.drawRect(QRectF(9.5, 5.5, 4, 1));
  painter.drawRect(QRectF(9.5, 8.5, 4, 1));
  return pixmap;
}

}  // namespace wrenly
