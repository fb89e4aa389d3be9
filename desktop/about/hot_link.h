#pragma once
// A web address drawn as underlined text in the palette's link colour on the button face, that
// opens in the desktop's web browser when clicked (or when Space is pressed while it has the
// focus), once per click. Pressing it changes nothing on screen; the focus is a dotted
// rectangle around the text. A screen reader sees a link named by the address.
#include <QAbstractButton>
#include <QPalette>

namespace chv {

class THotLink final : public QAbstractButton {
  Q_OBJECT
 public:
  THotLink(const QString& address, QWidget* parent);

  const QString& LinkText() const { return linkText_; }
  const QString& LinkTarget() const { return linkTarget_; }

  QSize sizeHint() const override;

  // The colour of the text and its underline on a palette's face.
  static QColor LinkColour(const QPalette& palette);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void BnClicked();

  QString linkText_;
  QString linkTarget_;
};

}  // namespace chv
