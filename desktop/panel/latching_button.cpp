#include "desktop/panel/latching_button.h"

#include <QKeySequence>
#include <QPainter>
#include <QShortcutEvent>

#include "desktop/resources/bitmaps.h"

namespace chv {

namespace {

const QColor kFace(192, 192, 192);
const QColor kHighlight(255, 255, 255);
const QColor kLight3d(223, 223, 223);
const QColor kShadow(128, 128, 128);
const QColor kDarkShadow(0, 0, 0);

// A row or column of whole logical pixels, from (x0, y0) to (x1, y1) inclusive. Filled, not
// stroked: a one-pixel pen at a fractional scale straddles device pixels and draws one side of
// an edge thinner than the other.
void Pixels(QPainter& p, int x0, int y0, int x1, int y1, const QColor& color) {
  p.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), color);
}

// A two-pixel soft 3-D edge on the inside of r: raised or sunken.
void DrawEdge(QPainter& p, const QRect& r, bool sunken) {
  const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
  auto frame = [&](int inset, const QColor& topLeft, const QColor& bottomRight) {
    Pixels(p, l + inset, t + inset, rt - inset - 1, t + inset, topLeft);
    Pixels(p, l + inset, t + inset, l + inset, b - inset - 1, topLeft);
    Pixels(p, l + inset, b - inset, rt - inset, b - inset, bottomRight);
    Pixels(p, rt - inset, t + inset, rt - inset, b - inset, bottomRight);
  };
  if (sunken) {
    frame(0, kDarkShadow, kHighlight);
    frame(1, kShadow, kLight3d);
  } else {
    frame(0, kHighlight, kDarkShadow);
    frame(1, kLight3d, kShadow);
  }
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
      underlineIndex_(underlineIndex) {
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

QSize TODButton::sizeHint() const { return {60, 24}; }

void TODButton::Select() {
  *pressedVar_ = id_;
  RepaintGroup();
}

void TODButton::RepaintGroup() {
  if (groupFirst_ <= -1 || !parentWidget()) return;
  for (QObject* child : parentWidget()->children())
    if (auto* button = qobject_cast<TODButton*>(child)) button->EvRepaintGroup(groupFirst_, groupLast_);
}

void TODButton::EvRepaintGroup(int first, int last) {
  if (id_ >= first && id_ <= last) update();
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

  p.fillRect(rect(), kFace);

  const int bitmap = latched ? latchedBitmap_ : normalBitmap_;
  const QSize bm = ButtonBitmapSize(bitmap);
  if (bm.height() < b - t) {
    PaintButtonBitmap(p, bitmap, QPoint(l + 3, (t + b - bm.height()) / 2));
  } else {
    const int h = b - t - 6;
    if (h > 0) {
      p.save();
      p.translate(l + 3, t + 3);
      p.scale(static_cast<qreal>(h) / bm.height(), static_cast<qreal>(h) / bm.height());
      PaintButtonBitmap(p, bitmap, QPoint(0, 0));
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
  p.setPen(palette().color(QPalette::ButtonText));
  p.drawText(x0, y - fm.descent(), caption_);
  if (underlineIndex_ > -1 && underlineIndex_ < caption_.size()) {
    const int a = fm.horizontalAdvance(caption_.left(underlineIndex_));
    const int c = fm.horizontalAdvance(caption_.left(underlineIndex_ + 1));
    Pixels(p, x0 + a, y - 1, x0 + c - 1, y - 1, palette().color(QPalette::ButtonText));
  }

  DrawEdge(p, QRect(QPoint(l, t), QPoint(r - 1, b - 1)), latched);

  if (hasFocus()) {
    const int th = fm.height();
    const int cx = (l + r - tw) / 2;
    QPen dotted(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(cx - 2, y - th - 2), QPoint(cx + tw + 1, y + 1)));
  }
}

}  // namespace chv
