#include "desktop/panel/sound_folder_watcher.h"

#include <QDir>
#include <QFileInfo>

namespace chv {

SoundFolderWatcher::SoundFolderWatcher(const std::vector<std::string>& folders, QObject* parent)
    : QObject(parent) {
  for (const std::string& f : folders)
    folders_.push_back(
        QDir::cleanPath(QDir::current().absoluteFilePath(QString::fromStdString(f))));
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    // At once, not when settled: a folder made under a watched one is watched before files
    // are put into it, as far as that can be.
    Arm();
    settle_.start();
  });
  connect(&settle_, &QTimer::timeout, this, [this] {
    Arm();
    emit Changed();
  });
  Arm();
}

void SoundFolderWatcher::Arm() {
  QStringList wanted;
  for (const QString& folder : folders_) {
    QString dir = folder;
    while (!QFileInfo(dir).isDir()) {
      const QString up = QFileInfo(dir).path();
      if (up == dir) break;
      dir = up;
    }
    if (QFileInfo(dir).isDir() && !wanted.contains(dir)) wanted.push_back(dir);
  }
  // A folder that went away leaves the watcher by itself; one no longer wanted (its child has
  // appeared) is let go, so that changes beside the sound folder stop counting.
  const QStringList watched = watcher_.directories();
  for (const QString& dir : watched)
    if (!wanted.contains(dir)) watcher_.removePath(dir);
  for (const QString& dir : wanted)
    if (!watched.contains(dir)) watcher_.addPath(dir);
}

}  // namespace chv
