#include "desktop/panel/latching_button.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPainter>
#include <QShortcutEvent>

#include "desktop/resources/bitmaps.h"
#include "desktop/resources/palette_colours.h"

namespace chv {

namespace {

// How a screen reader sees the button: a push button that can be checked, checked (and drawn
// pressed in) while it is the latched one, named by its caption, pressed by its action as a
// click would press it. Qt's AT-SPI bridge has no toggle-button role; a checkable button is
// how every Qt toggle button shows there.
class TODButtonAccessible final : public QAccessibleWidget {
 public:
  explicit TODButtonAccessible(TODButton* button)
      : QAccessibleWidget(button, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return Button()->Caption();
    if (t == QAccessible::Accelerator) return Mnemonic();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = Button()->Latched();
    s.pressed = Button()->Latched() || Button()->isDown();
    return s;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled()) names << pressAction();
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (action != pressAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    // As Space presses it: the latch first (on pressed()), then the click.
    if (widget()->isEnabled()) Button()->click();
  }

  QStringList keyBindingsForAction(const QString& action) const override {
    if (action == pressAction() && !Mnemonic().isEmpty()) return {Mnemonic()};
    return QAccessibleWidget::keyBindingsForAction(action);
  }

 private:
  TODButton* Button() const { return static_cast<TODButton*>(widget()); }
  QString Mnemonic() const {
    return QKeySequence::mnemonic(Button()->text()).toString(QKeySequence::NativeText);
  }
};

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1StringView(TODButton::staticMetaObject.className()) && object &&
      object->isWidgetType())
    return new TODButtonAccessible(static_cast<TODButton*>(object));
  return nullptr;
}

}  // namespace

TODButton::TODButton(QWidget* parent, int16_t id, int normalBitmap, int latchedBitmap,
                     const QString& caption, int16_t* pressedVar, int16_t groupFirst,
                     int16_t groupLast, int16_t underlineIndex)
    : QAbstractButton(parent),
      id_(id),
      normalBitmap_(normalBitmap),
      latchedBitmap_(latchedBitmap),
      caption_(caption),
      pressedVar_(pressedVar),
      groupFirst_(groupFirst),
      groupLast_(groupLast),
      underlineIndex_(underlineIndex),
      announcedLatched_(Latched()) {
  // Every button of the program is seen through the same interface, wherever it is made.
  static const bool accessible = (QAccessible::installFactory(&AccessibleFactory), true);
  (void)accessible;
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The window text keeps the mnemonic marker (for the Alt shortcut and accessibility); the
  // face draws the caption and its underline itself.
  QString text = caption;
  if (underlineIndex >= 0 && underlineIndex < caption.size()) text.insert(underlineIndex, '&');
  setText(text);
  connect(this, &QAbstractButton::pressed, this, &TODButton::Select);
  connect(this, &QAbstractButton::released, this, &TODButton::RepaintGroup);
}

QSize TODButton::sizeHint() const {
  return {60, 24};
}

void TODButton::Select() {
  *pressedVar_ = id_;
  RepaintGroup();
}

void TODButton::RepaintGroup() {
  if (groupFirst_ <= -1 || !parentWidget()) return;
  for (QObject* child : parentWidget()->children())
    if (auto* button = qobject_cast<TODButton*>(child))
      button->EvRepaintGroup(groupFirst_, groupLast_);
}

void TODButton::EvRepaintGroup(int first, int last) {
  if (id_ >= first && id_ <= last) Repaint();
}

void TODButton::Repaint() {
  update();
  const bool latched = Latched();
  if (latched == announcedLatched_) return;
  announcedLatched_ = latched;
  // A screen reader says "checked" or "not checked" as the latch moves.
  QAccessible::State changed;
  changed.checked = true;
  changed.pressed = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
}

bool TODButton::event(QEvent* event) {
  // Alt+mnemonic: a press and a release, as a keyboard press of the button would be, so the
  // button latches before its click arrives.
  if (event->type() == QEvent::Shortcut && isEnabled()) {
    setFocus(Qt::ShortcutFocusReason);
    Select();
    click();
    return true;
  }
  return QAbstractButton::event(event);
}

void TODButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool latched = Latched();
  const bool held = isDown();
  // While held, everything is drawn a pixel lower: the rectangle grows by two at the bottom,
  // so its centre moves by one and the lower edge falls outside the button.
  QRect item = rect();
  if (held) item.setBottom(item.bottom() + 2);
  const int l = item.left(), t = item.top(), r = item.right() + 1, b = item.bottom() + 1;

  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Button));

  const int bitmap = latched ? latchedBitmap_ : normalBitmap_;
  const QSize bm = ButtonBitmapSize(bitmap);
  if (bm.height() < b - t) {
    PaintButtonBitmap(p, bitmap, QPoint(l + 3, (t + b - bm.height()) / 2), pal);
  } else {
    const int h = b - t - 6;
    if (h > 0) {
      p.save();
      p.translate(l + 3, t + 3);
      p.scale(static_cast<qreal>(h) / bm.height(), static_cast<qreal>(h) / bm.height());
      PaintButtonBitmap(p, bitmap, QPoint(0, 0), pal);
      p.restore();
    }
  }

  p.setFont(font());
  const QFontMetrics fm(font());
  const int hL = fm.boundingRect(QStringLiteral("L")).height();
  const int tw = fm.horizontalAdvance(caption_);
  const int x = (l + r) / 2;
  const int y = (t + b) / 2 + hL / 2;  // the bottom of the text
  const int x0 = x - tw / 2;
  const QColor text = pal.color(QPalette::ButtonText);
  p.setPen(text);
  p.drawText(x0, y - fm.descent(), caption_);
  if (underlineIndex_ > -1 && underlineIndex_ < caption_.size()) {
    const int a = fm.horizontalAdvance(caption_.left(underlineIndex_));
    const int c = fm.horizontalAdvance(caption_.left(underlineIndex_ + 1));
    FillPixels(p, x0 + a, y - 1, x0 + c - 1, y - 1, text);
  }

  PaintSoftEdge(p, QRect(QPoint(l, t), QPoint(r - 1, b - 1)), latched, pal);

  if (hasFocus()) {
    const int th = fm.height();
    const int cx = (l + r - tw) / 2;
    QPen dotted(text, 1, Qt::DotLine);
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(cx - 2, y - th - 2), QPoint(cx + tw + 1, y + 1)));
  }
}

}  // namespace chv
