#pragma once
// Dialog units: window layouts given in units of the dialog font, so that a layout keeps its
// proportions whatever the font's size. One horizontal unit is a quarter of the font's
// average character width, one vertical unit an eighth of its height.
//
//   DialogUnits du(DialogFont());   // or the font of the dialog being laid out
//   label->setGeometry(du.Rect(22, 9, 59, 10));
//
// Pixels here are Qt's logical pixels: at 200% scale the toolkit doubles them on the screen,
// so a layout is converted once, from the font's metrics at 100%.
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace chv {

// a * b / c rounded to the nearest integer, halves away from zero.
constexpr int MulDiv(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  const long long half = (c < 0 ? -c : c) / 2;
  const long long q = ((p < 0) == (c < 0)) ? (p + ((p < 0) ? -half : half)) / c
                                           : (p - ((p < 0) ? -half : half)) / c;
  return static_cast<int>(q);
}

// The font's base units: average character width and height in pixels.
struct BaseUnits {
  int x = 0;
  int y = 0;
};

constexpr int DialogUnitsToPixelsX(int du, BaseUnits base) { return MulDiv(du, base.x, 4); }
constexpr int DialogUnitsToPixelsY(int du, BaseUnits base) { return MulDiv(du, base.y, 8); }

// The font dialogs are laid out in: 8-point sans-serif.
QFont DialogFont();

// The base units of a font: the average width of the 52 letters of the Latin alphabet,
// rounded, and the line height.
BaseUnits BaseUnitsOf(const QFont& font);

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font) : base_(BaseUnitsOf(font)) {}
  explicit DialogUnits(BaseUnits base) : base_(base) {}

  int X(int du) const { return DialogUnitsToPixelsX(du, base_); }
  int Y(int du) const { return DialogUnitsToPixelsY(du, base_); }
  QPoint Point(int x, int y) const { return {X(x), Y(y)}; }
  QSize Size(int w, int h) const { return {X(w), Y(h)}; }
  // Position and size are converted each on its own, as dialog templates always were.
  QRect Rect(int x, int y, int w, int h) const { return QRect(X(x), Y(y), X(w), Y(h)); }
  BaseUnits Base() const { return base_; }

 private:
  BaseUnits base_;
};

}  // namespace chv
