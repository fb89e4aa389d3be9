#pragma once
// The program's bitmaps, drawn as vectors so that they stay crisp at any screen scale. Each
// is addressed by its resource number and drawn at its size in logical pixels, on the face
// colour of the palette it is given (its Button colour).
#include <QCursor>
#include <QPainter>
#include <QPalette>
#include <QPoint>
#include <QSize>

namespace chv {

inline constexpr int kBitmapPlay = 5000;         // 13 x 14: dark green triangle pointing right
inline constexpr int kBitmapPlayLatched = 5001;  // the same outline, filled with bright green
inline constexpr int kBitmapStop = 5002;         // 13 x 13: maroon square
inline constexpr int kBitmapStopLatched = 5003;  // the same outline, filled with bright red
inline constexpr int kBitmapSliderThumb = 5007;  // 40 x 9: two 20 x 9 thumbs side by side
inline constexpr int kCursorHelp = 24000;

inline constexpr QSize kThumbSize{20, 9};

// Size of a button bitmap; empty for a number that is not one.
QSize ButtonBitmapSize(int id);

// The colours of a button glyph on a palette's face. A glyph keeps its own colours (dark green
// or maroon, filled bright when latched) where they stand out against the face by WCAG's 3:1
// for graphics. Where its dark colour does not, the glyph is outlined in the button text colour
// instead; where the pair cannot show the latch (the dark colour lost, or the bright fill
// standing out against neither the face nor the outline), the unlatched glyph is drawn hollow
// and the latched one filled, so that the latch still shows in the glyph and not in the hue
// alone.
struct GlyphColours {
  QColor outline;
  QColor fill;  // the face colour: hollow
};
GlyphColours ButtonGlyphColours(int id, const QPalette& palette);

// Draws a button bitmap with its top left corner at `at`.
void PaintButtonBitmap(QPainter& painter, int id, QPoint at, const QPalette& palette);
// Draws one of the two slider thumbs of bitmap 5007: the left one normally, the right one
// (on the palette's Mid colour, or its Highlight where Mid is the face colour) while the thumb
// is dragged or the slider is disabled.
void PaintSliderThumb(QPainter& painter, QPoint at, bool draggedOrDisabled,
                      const QPalette& palette);
// The arrow with a question mark shown while context help waits for a command.
QCursor HelpCursor();

}  // namespace chv
