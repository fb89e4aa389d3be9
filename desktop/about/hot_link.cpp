#include "desktop/about/hot_link.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QPainter>
#include <QUrl>

namespace chv {

namespace {

const QColor kFace(192, 192, 192);
const QColor kLinkBlue(0, 0, 192);

}  // namespace

THotLink::THotLink(const QString& address, QWidget* parent)
    : QAbstractButton(parent), linkText_(address), linkTarget_(address) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(address);
  setToolTip(address);
  connect(this, &QAbstractButton::clicked, this, &THotLink::BnClicked);
}

QSize THotLink::sizeHint() const {
  const QFontMetrics m(font());
  return {m.horizontalAdvance(linkText_) + 8, m.height() + 6};
}

void THotLink::BnClicked() {
  // The desktop's handler for web addresses (xdg-open): no shell, and a failure is not ours
  // to report.
  QDesktopServices::openUrl(QUrl(linkTarget_));
}

void THotLink::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics m(font());
  // A rectangle as owner-drawn controls get it: right and bottom lie just outside.
  const int l = 0, t = 0, r = width(), b = height();
  p.fillRect(rect(), kFace);

  // Centred on x, the bottom of the text's cell on y.
  const int hL = m.height();
  const int x = (l + r) / 2;
  const int y = (t + b) / 2 + hL / 2;
  const int w = m.horizontalAdvance(linkText_);
  const int x0 = x - w / 2;
  p.setPen(kLinkBlue);
  p.drawText(x0, y - m.descent(), linkText_);
  // The first row below the text, end point excluded.
  p.fillRect(x0, y, w, 1, kLinkBlue);

  if (hasFocus()) {
    // Dotted, and inverting what lies beneath, like every other focus mark of the program.
    const int cx = (l + r - w) / 2;
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white, 1, Qt::DotLine);
    p.setPen(pen);
    p.drawRect(QRect(QPoint(cx - 2, y - hL - 2), QPoint(cx + w + 2 - 1, y + 2 - 1)));
  }
}

}  // namespace chv
