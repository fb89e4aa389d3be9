#pragma once
// A file written under a temporary name in its target's folder and renamed over the target
// only once everything is written and synced. Until then the target (or its absence) stays as
// it was: a full disk, a file-size limit or an early return costs the new file, never the old
// one, and never leaves a half-written file under the target's name.
#include <sys/types.h>

#include <cstdio>
#include <string>

namespace chv {

class ReplacementFile {
 public:
  ReplacementFile() = default;
  // Removes the temporary file unless Commit has renamed it into place.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary file for target. False with a reason when the folder cannot take
  // it, or when target exists and is not a regular file (a folder, a FIFO, a device): those
  // are not replaced.
  bool Open(const std::string& target, std::string& error);

  // The temporary file, open for writing; null before Open and after Commit.
  std::FILE* Stream() const { return stream_; }
  // Its path, for libraries that open files by name.
  const std::string& TemporaryPath() const { return tempPath_; }

  // Flushes, syncs and closes the temporary file, gives it the mode a new file gets (0666
  // less the umask) or the replaced file's mode, and renames it over the target. False with
  // a reason (the temporary is then removed) when any of that fails.
  bool Commit(std::string& error);

 private:
  void Discard();

  std::FILE* stream_ = nullptr;
  std::string target_;
  std::string tempPath_;
  mode_t mode_ = 0;
};

// The process's umask, read without changing it (umask() can only be read by setting it,
// which would race with other threads creating files).
mode_t CurrentUmask();

// True when path names something (a file, a folder, a link, even a dangling one).
bool PathExists(const std::string& path);

// True when a and b name the same file (both exist, same device and inode).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace chv
