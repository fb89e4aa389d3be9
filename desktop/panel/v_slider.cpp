/*
 * Draws a vertical slider and turns mouse, key, wheel and screen reader input into positions.
 * QAbstractSlider holds the position; ThumbRect maps it to pixels for painting and hit tests, and
 * PositionAt maps a dragged pixel back, so both must use the same margin and span. A press either
 * grabs the thumb or pages along the groove, and the slider-down state or paging_ carries that
 * choice to the release, which then emits EndScroll.
 */
#include "desktop/panel/v_slider.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "desktop/resources/bitmaps.h"
#include "desktop/resources/palette_colours.h"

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

// How a screen reader sees the slider: its value is the one the user reads beside it, 0 at the
// bottom and 100 at the top, not the position (0 at the top) that QAbstractSlider holds. A value
// set through it is a change by the user: it moves the thumb and ends the scroll, as a key
// press and release would.
class TVSliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit TVSliderAccessible(TVSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // QAccessibleWidget offers no value interface of its own. The cast matters because the result
    // travels as void*: the second base class lies at another address than the object itself.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return QString::number(Shown());
    return QAccessibleWidget::text(t);
  }

  QVariant currentValue() const override { return Shown(); }
  void setCurrentValue(const QVariant& value) override {
    const int shown = std::clamp(value.toInt(), Slider()->minimum(), Slider()->maximum());
    // Mirrors the value within the range: with 0 to 100, a shown 30 becomes position 70. Shown()
    // does the same sum the other way.
    const int position = Slider()->maximum() + Slider()->minimum() - shown;
    if (position == Slider()->value()) return;
    Slider()->setValue(position);
    emit Slider()->EndScroll();
  }
  QVariant maximumValue() const override { return Slider()->maximum(); }
  QVariant minimumValue() const override { return Slider()->minimum(); }
  QVariant minimumStepSize() const override { return Slider()->singleStep(); }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled()) names << increaseAction() << decreaseAction();
    return names + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == increaseAction() || action == decreaseAction()) {
      const int step = Slider()->singleStep();
      // A call for a disabled slider is taken but does nothing. At the ends the clamp in
      // setCurrentValue holds: 100 + 1 becomes 100 again.
      if (widget()->isEnabled())
        setCurrentValue(Shown() + (action == increaseAction() ? step : -step));
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  TVSlider* Slider() const { return static_cast<TVSlider*>(widget()); }
  int Shown() const { return Slider()->maximum() + Slider()->minimum() - Slider()->value(); }
};

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object) {
  // Null for any other class leaves Qt to find that object's interface elsewhere.
  if (className == QLatin1StringView(TVSlider::staticMetaObject.className()) && object &&
      object->isWidgetType())
    return new TVSliderAccessible(static_cast<TVSlider*>(object));
  return nullptr;
}

}  // namespace

TVSlider::TVSlider(QWidget* parent) : QAbstractSlider(parent) {
  // A static local is initialised once, so the first slider installs the factory and later ones do
  // not.
  static const bool accessible = (QAccessible::installFactory(&AccessibleFactory), true);
  (void)accessible;
  setOrientation(Qt::Vertical);
  setRange(0, 100);
  setSingleStep(1);
  setPageStep(10);
  setInvertedAppearance(true);
  // Makes Up and Page Up subtract, which moves the thumb up because position 0 is at the top.
  setInvertedControls(true);
  setFocusPolicy(Qt::StrongFocus);
  setTracking(true);
}

QRect TVSlider::ThumbRect() const {
  const int span = height() - 2 * kMargin;
  const int range = maximum() - minimum();
  // At height 100 the span is 90, so position 50 of 0 to 100 puts the centre at 5 + 45 = 50. An
  // empty range would divide by zero, so the thumb then rests at the top margin.
  const int centre = kMargin + (range > 0 ? (sliderPosition() - minimum()) * span / range : 0);
  return QRect((width() - kThumbSize.width()) / 2, centre - kThumbSize.height() / 2,
               kThumbSize.width(), kThumbSize.height());
}

int TVSlider::PositionAt(int y) const {
  const int span = height() - 2 * kMargin;
  if (span <= 0) return minimum();
  // Qt clamps here: a y above the top margin gives the minimum and one past the span the maximum,
  // so a drag may leave the widget.
  return QStyle::sliderValueFromPosition(minimum(), maximum(), y - kMargin, span);
}

void TVSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  // The groove: a sunken channel four pixels wide down the middle, shaded on the top and left,
  // lit on the bottom and right, in whole pixels.
  const int gx = width() / 2 - 2;
  const QRect g(gx, kMargin - 2, 4, height() - 2 * kMargin + 4);
  const EdgeColours edge = SoftEdgeColours(pal);
  p.fillRect(g, pal.color(QPalette::Base));
  FillPixels(p, g.left(), g.top(), g.right() - 1, g.top(), edge.shadedInner);
  FillPixels(p, g.left(), g.top(), g.left(), g.bottom() - 1, edge.shadedInner);
  FillPixels(p, g.left(), g.bottom(), g.right(), g.bottom(), edge.litOuter);
  FillPixels(p, g.right(), g.top(), g.right(), g.bottom(), edge.litOuter);
  PaintSliderThumb(p, ThumbRect().topLeft(), isSliderDown() || !isEnabled(), pal);
  if (hasFocus()) {
    p.setPen(QPen(pal.color(QPalette::WindowText), 1, Qt::DotLine));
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
    // Keeps the distance from the thumb's centre so that the thumb does not jump: grabbed 3 pixels
    // low, a move to y asks for the centre at y - 3.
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
  // paging_ lets the release after a groove click end the scroll too, though the slider was never
  // down. Both states are cleared before EndScroll, so its receivers see the slider at rest.
  if (event->button() != Qt::LeftButton || (!isSliderDown() && !paging_)) return;
  setSliderDown(false);
  paging_ = false;
  update();
  emit EndScroll();
}

void TVSlider::keyReleaseEvent(QKeyEvent* event) {
  // A held key can send repeated releases; only the real one ends the scroll.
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
