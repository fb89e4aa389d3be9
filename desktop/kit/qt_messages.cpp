#include "desktop/kit/qt_messages.h"

#include <QMessageBox>

namespace chv {

void QtMessageBoxes::Show(std::string_view text, std::string_view caption, MessageIcon icon) {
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
  QMessageBox box(qicon, QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::Ok, owner_.data());
  box.exec();
}

}  // namespace chv
