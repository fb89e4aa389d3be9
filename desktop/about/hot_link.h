#pragma once
// A web address drawn as underlined blue text on light grey, that opens in the desktop's web
// browser when clicked (or when Space is pressed while it has the focus), once per click.
// Pressing it changes nothing on screen; the focus is a dotted rectangle around the text.
#include <QAbstractButton>

namespace chv {

class THotLink final : public QAbstractButton {
  Q_OBJECT
 public:
  THotLink(const QString& address, QWidget* parent);

  const QString& LinkText() const { return linkText_; }
  const QString& LinkTarget() const { return linkTarget_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void BnClicked();

  QString linkText_;
  QString linkTarget_;
};

}  // namespace chv
