#include "desktop/panel/v_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>

#include "desktop/resources/bitmaps.h"

namespace chv {

namespace {

// The thumb's centre travels between these margins of the slider's height.
constexpr int kMargin = 5;

bool IsStepKey(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

}  // namespace

TVSlider::TVSlider(QWidget* parent) : QAbstractSlider(parent) {
  setOrientation(Qt::Vertical);
  setRange(0, 100);
  setSingleStep(1);
  setPageStep(10);
  setInvertedAppearance(true);
  setInvertedControls(true);
  setFocusPolicy(Qt::StrongFocus);
  setTracking(true);
}

QRect TVSlider::ThumbRect() const {
  const int span = height() - 2 * kMargin;
  const int range = maximum() - minimum();
  const int centre = kMargin + (range > 0 ? (sliderPosition() - minimum()) * span / range : 0);
  return QRect((width() - kThumbSize.width()) / 2, centre - kThumbSize.height() / 2,
               kThumbSize.width(), kThumbSize.height());
}

int TVSlider::PositionAt(int y) const {
  const int span = height() - 2 * kMargin;
  if (span <= 0) return minimum();
  return QStyle::sliderValueFromPosition(minimum(), maximum(), y - kMargin, span);
}

void TVSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The groove: a sunken channel four pixels wide down the middle.
  const int gx = width() / 2 - 2;
  const QRect groove(gx, kMargin - 2, 4, height() - 2 * kMargin + 4);
  p.fillRect(groove, palette().color(QPalette::Base));
  p.setPen(QColor(128, 128, 128));
  p.drawLine(groove.topLeft(), groove.topRight());
  p.drawLine(groove.topLeft(), groove.bottomLeft());
  p.setPen(Qt::white);
  p.drawLine(groove.bottomLeft(), groove.bottomRight());
  p.drawLine(groove.topRight(), groove.bottomRight());
  PaintSliderThumb(p, ThumbRect().topLeft(), isSliderDown() || !isEnabled());
  if (hasFocus()) {
    p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void TVSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  setFocus(Qt::MouseFocusReason);
  const int y = static_cast<int>(event->position().y());
  const QRect thumb = ThumbRect();
  if (thumb.contains(event->position().toPoint())) {
    grabOffset_ = y - thumb.center().y();
    setSliderDown(true);
  } else {
    // A click on the groove moves a page toward it.
    paging_ = true;
    triggerAction(y < thumb.top() ? SliderPageStepSub : SliderPageStepAdd);
  }
  update();
}

void TVSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!isSliderDown()) return;
  setSliderPosition(PositionAt(static_cast<int>(event->position().y()) - grabOffset_));
}

void TVSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || (!isSliderDown() && !paging_)) return;
  setSliderDown(false);
  paging_ = false;
  update();
  emit EndScroll();
}

void TVSlider::keyReleaseEvent(QKeyEvent* event) {
  if (IsStepKey(event->key()) && !event->isAutoRepeat()) {
    emit EndScroll();
    return;
  }
  QAbstractSlider::keyReleaseEvent(event);
}

void TVSlider::wheelEvent(QWheelEvent* event) {
  QAbstractSlider::wheelEvent(event);
  if (event->isAccepted()) emit EndScroll();
}

}  // namespace chv
