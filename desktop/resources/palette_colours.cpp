#include "desktop/resources/palette_colours.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace chv {

namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(const QColor& color) {
  const QColor c = color.toRgb();
  return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Legible(const QColor& wanted, const QColor& background, double minRatio,
               const QColor& fallback) {
  return ContrastRatio(wanted, background) >= minRatio ? wanted : fallback;
}

EdgeColours SoftEdgeColours(const QPalette& palette) {
  std::array<QColor, 4> shades = {palette.color(QPalette::Light), palette.color(QPalette::Midlight),
                                  palette.color(QPalette::Dark), palette.color(QPalette::Shadow)};
  // Stable: where two roles are equally light they keep the order of their names.
  std::stable_sort(shades.begin(), shades.end(), [](const QColor& a, const QColor& b) {
    return RelativeLuminance(a) > RelativeLuminance(b);
  });
  EdgeColours edge{shades[0], shades[1], shades[2], shades[3]};
  // Raised and sunken differ by the outer lines trading places: they must stand apart by 3:1.
  // A flat scheme (every shading role the face colour, as some high-contrast ones are) would
  // lose the edge and the latch with it; the text colour then takes the outer line of its side.
  if (ContrastRatio(edge.litOuter, edge.shadedOuter) < kGraphicContrast) {
    const QColor text = palette.color(QPalette::ButtonText);
    if (RelativeLuminance(text) > RelativeLuminance(palette.color(QPalette::Button)))
      edge.litOuter = text;
    else
      edge.shadedOuter = text;
  }
  return edge;
}

void FillPixels(QPainter& painter, int x0, int y0, int x1, int y1, const QColor& color) {
  painter.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), color);
}

void PaintSoftEdge(QPainter& painter, const QRect& r, bool sunken, const QPalette& palette) {
  const EdgeColours e = SoftEdgeColours(palette);
  const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
  auto frame = [&](int inset, const QColor& topLeft, const QColor& bottomRight) {
    FillPixels(painter, l + inset, t + inset, rt - inset - 1, t + inset, topLeft);
    FillPixels(painter, l + inset, t + inset, l + inset, b - inset - 1, topLeft);
    FillPixels(painter, l + inset, b - inset, rt - inset, b - inset, bottomRight);
    FillPixels(painter, rt - inset, t + inset, rt - inset, b - inset, bottomRight);
  };
  if (sunken) {
    frame(0, e.shadedOuter, e.litOuter);
    frame(1, e.shadedInner, e.litInner);
  } else {
    frame(0, e.litOuter, e.shadedOuter);
    frame(1, e.litInner, e.shadedInner);
  }
}

}  // namespace chv
