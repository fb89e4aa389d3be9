#pragma once
// The panel's vertical sliders. Position 0 is at the top, the range's maximum at the bottom;
// Up and Page Up move the thumb up. The thumb is bitmap 5007 (drawn normally, or with its
// second face while dragged or disabled) over a sunken groove, in the palette's colours.
//
// A screen reader reads the value the user sees, 100 - position (0 at the bottom), and may set
// it; a value set that way moves the thumb and ends the scroll like a key press would.
//
// Notifications: valueChanged() for every change the user makes (dragging, clicking the
// groove, keys, wheel), then EndScroll() once the user lets go: the mouse button released,
// the key released, each wheel step.
#include <QAbstractSlider>

namespace chv {

class TVSlider : public QAbstractSlider {
  Q_OBJECT
 public:
  explicit TVSlider(QWidget* parent);
  QSize sizeHint() const override { return {24, 100}; }

 signals:
  void EndScroll();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QRect ThumbRect() const;
  int PositionAt(int y) const;

  int grabOffset_ = 0;
  bool paging_ = false;
};

}  // namespace chv
