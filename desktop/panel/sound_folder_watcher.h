#pragma once
// Watches the sound folders for files added, removed or renamed while the program runs, and
// says so once they have settled: a copy or an unpacking of many files is one change, not one
// per file. Writing into a file that is already there changes no folder and is not seen.
//
// A folder that does not exist (yet) is watched through the nearest folder above it that
// does, so the user's sound folder, made after the start (by New Sound from Recording, or by
// hand), is watched from when it appears. Each change looks again at every folder, so one
// made and filled between two looks is not missed: the listing that follows the change reads
// the folders themselves.
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <string>
#include <vector>

namespace chv {

class SoundFolderWatcher final : public QObject {
  Q_OBJECT
 public:
  // How long the folders must be quiet before Changed: long enough for a file manager's copy
  // of a few files, short enough that a new sound shows at once to the user.
  static constexpr int kSettleMs = 500;

  // folders: the sound search path, in any order; relative ones are taken from the current
  // folder now.
  explicit SoundFolderWatcher(const std::vector<std::string>& folders, QObject* parent = nullptr);

  // What is watched now: each folder, or the nearest folder above it that exists.
  QStringList Watched() const { return watcher_.directories(); }

 signals:
  // Something in the folders changed, and they have been quiet for kSettleMs since.
  void Changed();

 private:
  void Arm();

  std::vector<QString> folders_;  // absolute
  QFileSystemWatcher watcher_;
  QTimer settle_;
};

}  // namespace chv
