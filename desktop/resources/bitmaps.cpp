#include "desktop/resources/bitmaps.h"

#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace chv {

namespace {

const QColor kLightGrey(192, 192, 192);
const QColor kDarkGreen(0, 128, 0);
const QColor kBrightGreen(0, 255, 0);
const QColor kMaroon(128, 0, 0);
const QColor kBrightRed(255, 0, 0);

// Fills a shape; a latched bitmap keeps the dark outline of the normal one around its
// bright fill, so that both read as the same glyph.
void FillGlyph(QPainter& p, const QPainterPath& shape, const QColor& dark, const QColor& fill) {
  p.setPen(Qt::NoPen);
  p.setBrush(dark);
  p.drawPath(shape);
  if (fill != dark) {
    // The outline is one pixel wide on every side: the fill is the shape shrunk by a pixel.
    QPainterPathStroker stroker;
    stroker.setWidth(2.0);
    stroker.setJoinStyle(Qt::MiterJoin);
    const QPainterPath inner = shape.subtracted(stroker.createStroke(shape));
    p.setBrush(fill);
    p.drawPath(inner);
  }
}

}  // namespace

QSize ButtonBitmapSize(int id) {
  switch (id) {
    case kBitmapPlay:
    case kBitmapPlayLatched:
      return {13, 14};
    case kBitmapStop:
    case kBitmapStopLatched:
      return {13, 13};
    default:
      return {};
  }
}

void PaintButtonBitmap(QPainter& painter, int id, QPoint at) {
  const QSize size = ButtonBitmapSize(id);
  if (size.isEmpty()) return;
  painter.save();
  painter.translate(at);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(QRect(QPoint(0, 0), size), kLightGrey);
  QPainterPath shape;
  if (id == kBitmapPlay || id == kBitmapPlayLatched) {
    shape.addPolygon(QPolygonF({QPointF(3, 1.5), QPointF(11, 7), QPointF(3, 12.5)}));
    shape.closeSubpath();
    FillGlyph(painter, shape, kDarkGreen, id == kBitmapPlay ? kDarkGreen : kBrightGreen);
  } else {
    shape.addRect(QRectF(2.5, 2.5, 8, 8));
    FillGlyph(painter, shape, kMaroon, id == kBitmapStop ? kMaroon : kBrightRed);
  }
  painter.restore();
}

void PaintSliderThumb(QPainter& painter, QPoint at, bool draggedOrDisabled) {
  painter.save();
  painter.translate(at);
  const int w = kThumbSize.width();
  const int h = kThumbSize.height();
  const QColor face = draggedOrDisabled ? QColor(160, 160, 160) : kLightGrey;
  painter.fillRect(0, 0, w, h, face);
  // A raised two-pixel edge, and a groove across the middle to grip.
  painter.setPen(Qt::white);
  painter.drawLine(0, 0, w - 2, 0);
  painter.drawLine(0, 0, 0, h - 2);
  painter.setPen(QColor(223, 223, 223));
  painter.drawLine(1, 1, w - 3, 1);
  painter.drawLine(1, 1, 1, h - 3);
  painter.setPen(Qt::black);
  painter.drawLine(0, h - 1, w - 1, h - 1);
  painter.drawLine(w - 1, 0, w - 1, h - 1);
  painter.setPen(QColor(128, 128, 128));
  painter.drawLine(1, h - 2, w - 2, h - 2);
  painter.drawLine(w - 2, 1, w - 2, h - 2);
  painter.drawLine(4, h / 2, w - 5, h / 2);
  painter.setPen(Qt::white);
  painter.drawLine(4, h / 2 + 1, w - 5, h / 2 + 1);
  painter.restore();
}

QCursor HelpCursor() {
  // Drawn at twice the size and marked so: crisp at 200%, scaled down cleanly at 100%.
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  {
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(2, 2);
    const QPolygonF arrow({QPointF(1, 1), QPointF(1, 17), QPointF(5, 13), QPointF(8, 20),
                           QPointF(10.5, 19), QPointF(7.5, 12), QPointF(13, 12)});
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
    QFont font(QStringLiteral("Sans Serif"));
    font.setBold(true);
    font.setPixelSize(13);
    p.setFont(font);
    QPainterPath mark;
    mark.addText(QPointF(15, 17), font, QStringLiteral("?"));
    p.setPen(QPen(Qt::white, 2.0));
    p.drawPath(mark);
    p.fillPath(mark, Qt::black);
  }
  pixmap.setDevicePixelRatio(2.0);
  return QCursor(pixmap, 1, 1);
}

}  // namespace chv
