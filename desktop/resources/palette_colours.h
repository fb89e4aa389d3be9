#pragma once
// What the owner-drawn controls take from the widget palette, so that they read under a light,
// a dark or a high-contrast colour scheme as the style's own widgets do: the contrast measure
// of the Web Content Accessibility Guidelines, the rule for a colour of our own that may not
// stand out against the palette's, and the soft two-pixel 3-D edge.
#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRect>

namespace chv {

// WCAG 2 contrast: text needs 4.5:1 against what it is drawn on (1.4.3), the parts of a
// control that show what it is and what state it is in need 3:1 (1.4.11).
inline constexpr double kTextContrast = 4.5;
inline constexpr double kGraphicContrast = 3.0;

// WCAG 2 relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(const QColor& color);
// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter: 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b);
// `wanted` where it reaches `minRatio` against `background`, else `fallback`.
QColor Legible(const QColor& wanted, const QColor& background, double minRatio,
               const QColor& fallback);

// The four colours of a soft 3-D edge, outer line first on each side. They are the palette's
// four shading roles (Light, Midlight, Dark, Shadow) ordered by lightness: the two lightest on
// the lit side (top and left when raised), the two darkest on the shaded side. For the usual
// palettes that is Light and Midlight against Dark and Shadow, as the roles are named; palettes
// derived from a dark colour scheme may name them the other way round (Qt's KDE theme makes
// Light darker than Button there), and a raised edge must still look raised. Where the outer
// lines would not differ by 3:1 (a flat scheme), the button text colour takes the outer line on
// its side, so that raised and sunken still differ.
struct EdgeColours {
  QColor litOuter;
  QColor litInner;
  QColor shadedInner;
  QColor shadedOuter;
};
EdgeColours SoftEdgeColours(const QPalette& palette);

// Fills whole logical pixels from (x0, y0) to (x1, y1) inclusive. Filled, not stroked: a
// one-pixel pen at a fractional or doubled scale straddles device pixels and draws one side of
// an edge thinner than the other, while a fill doubles exactly at 200%.
void FillPixels(QPainter& painter, int x0, int y0, int x1, int y1, const QColor& color);

// A two-pixel soft 3-D edge on the inside of r, raised or sunken, in whole logical pixels.
void PaintSoftEdge(QPainter& painter, const QRect& r, bool sunken, const QPalette& palette);

}  // namespace chv
