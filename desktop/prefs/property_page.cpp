/*
 * Fills a page's controls on its first showing only, so returning to a tab keeps what the user has
 * changed.
 */
#include "desktop/prefs/property_page.h"

namespace chv {

PropertyPage::PropertyPage(const QString& caption, QWidget* parent)
    : QWidget(parent), du_(DialogFont()), caption_(caption) {
  setFont(DialogFont());
  setFixedSize(du_.Size(kWidthDu, kHeightDu));
}

void PropertyPage::showEvent(QShowEvent* event) {
  if (!shown_) {
    shown_ = true;
    SetupPage();
  }
  QWidget::showEvent(event);
}

}  // namespace chv
