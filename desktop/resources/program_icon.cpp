/*
 * Tries one source after another and returns at the first that yields a non-null icon. The last
 * two look for the same set of sizes, gathered into a single QIcon.
 */
#include "desktop/resources/program_icon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace chv {

namespace {
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
}  // namespace

QIcon ProgramIcon() {
  QIcon icon = QGuiApplication::windowIcon();
  if (!icon.isNull()) return icon;
  icon = QIcon::fromTheme(QString::fromUtf8(kIconName));
  if (!icon.isNull()) return icon;
  // The sizes built into the program (present where the program's resources are linked).
  for (int size : kIconSizes) {
    // With size 16 both %1 become 16, giving :/icons/16x16/apps/org.chirrava.chirrava.png.
    const QString file =
        QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(QString::fromUtf8(kIconName));
    // Absent sizes are skipped, so an icon still null afterwards sends the search on to disk.
    if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
  }
  if (!icon.isNull()) return icon;
  const QDir hicolor(QCoreApplication::applicationDirPath() +
                     QStringLiteral("/../share/icons/hicolor"));
  for (int size : kIconSizes) {
    const QString file = hicolor.filePath(
        QStringLiteral("%1x%1/apps/%2.png").arg(size).arg(QString::fromUtf8(kIconName)));
    if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
  }
  return icon;
}

}  // namespace chv
