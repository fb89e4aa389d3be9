#pragma once
// Replacing a file whole: the one way this program writes a file that may already exist
// (settings, the autostart entry, renders, chvtool's sounds, recipes, samples and graphs).
//
// The new contents go to a temporary file in the target's folder, which takes the target's
// name only once everything is written: a full disk, a file-size limit, an early return or a
// kill costs the new file, never the old one, and never leaves a half-written file under the
// target's name. The temporary is unnamed (O_TMPFILE) where the file system has such files,
// so a writer killed mid-way leaves nothing in the folder; elsewhere it is a hidden sibling
// ".<name>.chirrava-XXXXXX", locked while its writer lives, and the next replacement of the
// same target removes every such sibling whose writer is gone.
//
// A symbolic link is written through: the file it finally names is replaced and the link
// stays a link (except where the kernel would not follow it either; see FinalTarget).
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/text/ui_text.h"

namespace chv {

class ReplacementFile {
 public:
  // What Commit waits for.
  enum class Sync {
    // The file is synced before it takes the target's name and the folder after: a crash or
    // a power cut leaves the old file or the new one, whole.
    kFileAndFolder,
    // Nothing is synced: for large files that are made again by running the command again
    // (renders), where syncing would cost as much as making them. A crash of this process
    // still leaves the old file or the new one, whole; a crash of the system soon after may
    // leave the new one incomplete.
    kNone,
  };
  // Where the temporary lives until Commit. kNamed is what file systems without unnamed
  // files get; tests choose it to try that path.
  enum class Temporary { kUnnamedWherePossible, kNamed };

  explicit ReplacementFile(Sync sync = Sync::kFileAndFolder,
                           Temporary temporary = Temporary::kUnnamedWherePossible)
      : sync_(sync), temporary_(temporary) {}
  // Removes the temporary file unless Commit has put it in place.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary file for path. False with a reason when the folder cannot take it,
  // when path is a loop of links, or when the file it names exists and is not a regular file
  // (a folder, a FIFO, a device): those are not replaced.
  bool Open(const std::string& path, UiText& error);

  // The temporary file, open for writing (and reading); null before Open and after Commit.
  std::FILE* Stream() const { return stream_; }
  // The file that Commit replaces: path with its links followed.
  const std::string& Target() const { return target_; }

  // Flushes and closes the temporary file, gives it the replaced file's mode and owner (the
  // owner only where this process may: root editing another user's file) or the mode a new
  // file gets (0666 less the umask), and renames it over the target, syncing as asked. False
  // with a reason when any of that fails: the temporary is then gone and the target as it
  // was, except when only the folder's sync failed, where the new file is in place but may
  // not survive a power cut.
  bool Commit(UiText& error);

  // The same with the reason in English, for the command-line programs.
  bool Open(const std::string& path, std::string& error) {
    return English(Open(path, why_), error);
  }
  bool Commit(std::string& error) { return English(Commit(why_), error); }

 private:
  bool English(bool ok, std::string& error) {
    if (!ok) error = why_.English();
    return ok;
  }
  void Discard();
  int LinkIntoFolder();

  Sync sync_;
  Temporary temporary_;
  std::FILE* stream_ = nullptr;
  // A second descriptor of the temporary, open until the rename: it holds the lock that
  // tells other writers the temporary is in use, and names an unnamed one for linkat.
  int holdFd_ = -1;
  std::string target_;
  std::string tempPath_;  // "" while the temporary is unnamed
  UiText why_;
  mode_t mode_ = 0;
  bool keepOwner_ = false;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

// The file that path finally names once every symbolic link on it is followed: path itself
// when it is no link, the last link's target when that does not exist yet. "" with errno for
// a loop (ELOOP) and for a link that the kernel would not follow either: one in a shared
// sticky folder (/tmp) owned neither by this user nor by the folder's owner (EACCES).
std::string FinalTarget(const std::string& path);

// ".<name><suffix>" in target's folder, a long name cut so that a short suffix still fits.
std::string HiddenSibling(const std::string& target, std::string_view suffix);

// The process's umask, read without changing it (umask() can only be read by setting it,
// which would race with other threads creating files).
mode_t CurrentUmask();

// True when path names something (a file, a folder, a link, even a dangling one).
bool PathExists(const std::string& path);

// True when a and b name the same file (both exist, same device and inode).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace chv
