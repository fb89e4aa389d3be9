#include "desktop/about/hot_link.h"

#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QPainter>
#include <QUrl>

#include "desktop/resources/palette_colours.h"

namespace chv {

namespace {

// How a screen reader sees it: a link named by the address it shows, opened by its action.
class THotLinkAccessible final : public QAccessibleWidget {
 public:
  explicit THotLinkAccessible(THotLink* link) : QAccessibleWidget(link, QAccessible::Link) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return Link()->LinkText();
    if (t == QAccessible::Value) return Link()->LinkTarget();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.linked = true;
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
    if (widget()->isEnabled()) Link()->click();
  }

 private:
  THotLink* Link() const { return static_cast<THotLink*>(widget()); }
};

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1StringView(THotLink::staticMetaObject.className()) && object &&
      object->isWidgetType())
    return new THotLinkAccessible(static_cast<THotLink*>(object));
  return nullptr;
}

}  // namespace

QColor THotLink::LinkColour(const QPalette& palette) {
  // The palette's link colour where it is legible on the face; the text colour otherwise, when
  // the underline alone marks the link.
  return Legible(palette.color(QPalette::Link), palette.color(QPalette::Button), kTextContrast,
                 palette.color(QPalette::ButtonText));
}

THotLink::THotLink(const QString& address, QWidget* parent)
    : QAbstractButton(parent), linkText_(address), linkTarget_(address) {
  static const bool accessible = (QAccessible::installFactory(&AccessibleFactory), true);
  (void)accessible;
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleDescription(tr("Opens the address in the web browser."));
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
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Button));

  // Centred on x, the bottom of the text's cell on y.
  const int hL = m.height();
  const int x = (l + r) / 2;
  const int y = (t + b) / 2 + hL / 2;
  const int w = m.horizontalAdvance(linkText_);
  const int x0 = x - w / 2;
  const QColor link = LinkColour(pal);
  p.setPen(link);
  p.drawText(x0, y - m.descent(), linkText_);
  // The first row below the text, end point excluded.
  p.fillRect(x0, y, w, 1, link);

  if (hasFocus()) {
    // Dotted in the text colour, like the other focus marks of the program.
    const int cx = (l + r - w) / 2;
    QPen pen(pal.color(QPalette::ButtonText), 1, Qt::DotLine);
    p.setPen(pen);
    p.drawRect(QRect(QPoint(cx - 2, y - hL - 2), QPoint(cx + w + 2 - 1, y + 2 - 1)));
  }
}

}  // namespace chv
