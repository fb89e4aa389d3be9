/*
 * Finds the program's icon by trying the window icon, then the icon theme, then PNG files under
 * the share folder beside the program's own.
 */
#include "about/program_icon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace chv {

QIcon ProgramIcon() {
  QIcon icon = QGuiApplication::windowIcon();
  if (!icon.isNull()) return icon;
  icon = QIcon::fromTheme(QString::fromUtf8(kIconName));
  if (!icon.isNull()) return icon;
  const QDir hicolor(QCoreApplication::applicationDirPath() +
                     QStringLiteral("/../share/icons/hicolor"));
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    // One size fills both %1 places, so 16 gives 16x16/apps; when no file exists, the icon
    // returned is null.
    const QString file = hicolor.filePath(
        QStringLiteral("%1x%1/apps/%2.png").arg(size).arg(QString::fromUtf8(kIconName)));
    if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
  }
  return icon;
}

}  // namespace chv
