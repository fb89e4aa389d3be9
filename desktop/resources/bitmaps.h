#pragma once
// The program's bitmaps, drawn as vectors so that they stay crisp at any screen scale. Each
// is addressed by its resource number and drawn at its size in logical pixels.
#include <QCursor>
#include <QPainter>
#include <QPoint>
#include <QSize>

namespace chv {

inline constexpr int kBitmapPlay = 5000;         // 13 x 14: dark green triangle pointing right
inline constexpr int kBitmapPlayLatched = 5001;  // the same, filled with bright green
inline constexpr int kBitmapStop = 5002;         // 13 x 13: maroon square
inline constexpr int kBitmapStopLatched = 5003;  // the same, filled with bright red
inline constexpr int kBitmapSliderThumb = 5007;  // 40 x 9: two 20 x 9 thumbs side by side
inline constexpr int kCursorHelp = 24000;

inline constexpr QSize kThumbSize{20, 9};

// Size of a button bitmap; empty for a number that is not one.
QSize ButtonBitmapSize(int id);
// Draws a button bitmap with its top left corner at `at`.
void PaintButtonBitmap(QPainter& painter, int id, QPoint at);
// Draws one of the two slider thumbs of bitmap 5007: the left one normally, the right one
// while the thumb is dragged or the slider is disabled.
void PaintSliderThumb(QPainter& painter, QPoint at, bool draggedOrDisabled);
// The arrow with a question mark shown while context help waits for a command.
QCursor HelpCursor();

}  // namespace chv
