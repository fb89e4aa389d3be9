/*
 * Shows a message as a modal Qt box, or as standard error output once unattended.
 */
#include "desktop/kit/qt_messages.h"

#include <QMessageBox>

#include "desktop/kit/translation.h"

namespace chv {

void QtMessageBoxes::Show(const UiText& text, const UiText& caption, MessageIcon icon) {
  if (unattended_) return stderr_.Show(text, caption, icon);
  QMessageBox::Icon qicon = QMessageBox::NoIcon;
  switch (icon) {
    case MessageIcon::None:
      break;
    case MessageIcon::Information:
      qicon = QMessageBox::Information;
      break;
    case MessageIcon::Warning:
      qicon = QMessageBox::Warning;
      break;
    case MessageIcon::Error:
      qicon = QMessageBox::Critical;
      break;
  }
  // An owner already destroyed reads as null from the QPointer, so the box then simply has no
  // parent.
  QMessageBox box(qicon, Tr(caption), Tr(text), QMessageBox::Ok, owner_.data());
  // Runs a nested event loop: other events are still handled before Show returns.
  box.exec();
}

}  // namespace chv
