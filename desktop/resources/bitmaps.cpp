#include "desktop/resources/bitmaps.h"

#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "desktop/resources/palette_colours.h"

namespace chv {

namespace {

const QColor kDarkGreen(0, 128, 0);
const QColor kBrightGreen(0, 255, 0);
const QColor kMaroon(128, 0, 0);
const QColor kBrightRed(255, 0, 0);

bool IsPlay(int id) {
  return id == kBitmapPlay || id == kBitmapPlayLatched;
}
bool IsLatched(int id) {
  return id == kBitmapPlayLatched || id == kBitmapStopLatched;
}

// Fills a shape; a latched bitmap keeps the outline of the normal one around its bright fill,
// so that both read as the same glyph.
void FillGlyph(QPainter& p, const QPainterPath& shape, const GlyphColours& colours) {
  p.setPen(Qt::NoPen);
  p.setBrush(colours.outline);
  p.drawPath(shape);
  if (colours.fill != colours.outline) {
    // The outline is one pixel wide on every side: the fill is the shape shrunk by a pixel.
    QPainterPathStroker stroker;
    stroker.setWidth(2.0);
    stroker.setJoinStyle(Qt::MiterJoin);
    const QPainterPath inner = shape.subtracted(stroker.createStroke(shape));
    p.setBrush(colours.fill);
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

GlyphColours ButtonGlyphColours(int id, const QPalette& palette) {
  const QColor face = palette.color(QPalette::Button);
  const QColor dark = IsPlay(id) ? kDarkGreen : kMaroon;
  const QColor bright = IsPlay(id) ? kBrightGreen : kBrightRed;
  const bool darkStandsOut = ContrastRatio(dark, face) >= kGraphicContrast;
  const QColor outline = darkStandsOut ? dark : palette.color(QPalette::ButtonText);
  // The bright fill lies inside the outline, which is all that touches the face: it shows the
  // latch when it stands out against either.
  const bool brightStandsOut = ContrastRatio(bright, face) >= kGraphicContrast ||
                               ContrastRatio(bright, outline) >= kGraphicContrast;
  if (IsLatched(id)) return {outline, brightStandsOut ? bright : outline};
  return {outline, darkStandsOut && brightStandsOut ? dark : face};
}

void PaintButtonBitmap(QPainter& painter, int id, QPoint at, const QPalette& palette) {
  const QSize size = ButtonBitmapSize(id);
  if (size.isEmpty()) return;
  painter.save();
  painter.translate(at);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(QRect(QPoint(0, 0), size), palette.color(QPalette::Button));
  QPainterPath shape;
  if (IsPlay(id)) {
    shape.addPolygon(QPolygonF({QPointF(3, 1.5), QPointF(11, 7), QPointF(3, 12.5)}));
    shape.closeSubpath();
  } else {
    shape.addRect(QRectF(2.5, 2.5, 8, 8));
  }
  FillGlyph(painter, shape, ButtonGlyphColours(id, palette));
  painter.restore();
}

void PaintSliderThumb(QPainter& painter, QPoint at, bool draggedOrDisabled,
                      const QPalette& palette) {
  painter.save();
  painter.translate(at);
  const int w = kThumbSize.width();
  const int h = kThumbSize.height();
  // The second face is a shade darker, as the palette's Mid is; a flat palette, whose Mid is
  // the face itself, shows the drag in its selection colour instead.
  const QColor face = palette.color(QPalette::Button);
  const QColor mid = palette.color(QPalette::Mid);
  const QColor second = mid != face ? mid : palette.color(QPalette::Highlight);
  painter.fillRect(0, 0, w, h, draggedOrDisabled ? second : face);
  // A raised two-pixel edge, and a groove across the middle to grip.
  PaintSoftEdge(painter, QRect(0, 0, w, h), false, palette);
  const EdgeColours edge = SoftEdgeColours(palette);
  FillPixels(painter, 4, h / 2, w - 5, h / 2, edge.shadedInner);
  FillPixels(painter, 4, h / 2 + 1, w - 5, h / 2 + 1, edge.litOuter);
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
