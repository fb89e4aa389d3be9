#pragma once
// Where the profile store's files live and how they are read and replaced. The store works on
// whole texts: it reads a file, edits the text, and hands the result back to be written in one
// step that either replaces the file completely or leaves it as it was.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/ui_text.h"

namespace chv {

// Profile files larger than this are not read (a settings file is a few hundred bytes); a
// write that would produce one fails.
inline constexpr size_t kMaxProfileFileBytes = 16u << 20;

enum class ProfileRead {
  Ok,       // text holds the whole file
  Missing,  // no such file: reads give defaults, a write creates it
  Failed,   // there, but not readable as a profile (no permission, not a file, too large):
            // reads give defaults, writes fail so that the file is never destroyed
};

// Held from the read to the replacement of one update of a file: while one holder has it,
// every other update of that file, in this process or another, waits for it. So two
// read-modify-write cycles never lose each other's changes.
class ProfileLock {
 public:
  virtual ~ProfileLock() = default;
};

class ProfileFiles {
 public:
  virtual ~ProfileFiles() = default;

  // The path a file name stands for: a bare name (no '/') in the profile directory, matched
  // against the names there without regard to case; a name with a directory as it is.
  // forWriting also creates the profile directory when it is missing. "" when the name
  // cannot stand for a file.
  virtual std::string Resolve(std::string_view fileName, bool forWriting) = 0;

  virtual ProfileRead Read(const std::string& path, std::string& text) = 0;

  // Replaces the file at path with text, or creates it. On failure the old file (or its
  // absence) is as it was, and why (when given) says which file and why: "PATH: REASON".
  virtual bool WriteAtomically(const std::string& path, std::string_view text,
                               UiText* why = nullptr) = 0;

  // The update lock of the file at path (as Resolve gave it), or null when it cannot be had:
  // nothing may then be written; why as for WriteAtomically.
  virtual std::unique_ptr<ProfileLock> LockForUpdate(const std::string& path,
                                                     UiText* why = nullptr) = 0;
};

// The files themselves. Bare names resolve in $XDG_CONFIG_HOME/chirrava (default
// ~/.config/chirrava), which the first write creates with mode 0700.
class PosixProfileFiles final : public ProfileFiles {
 public:
  PosixProfileFiles();
  explicit PosixProfileFiles(std::string profileDirectory)
      : directory_(std::move(profileDirectory)) {}

  const std::string& ProfileDirectory() const { return directory_; }

  std::string Resolve(std::string_view fileName, bool forWriting) override;
  ProfileRead Read(const std::string& path, std::string& text) override;
  // Replaced whole through ReplacementFile: a temporary beside the target, synced, given the
  // old file's mode and renamed over it; then the directory is synced. A symbolic link is
  // followed to the file it names. A file without any write bit in its mode, or that this
  // user may not write, counts as read-only and is not replaced.
  bool WriteAtomically(const std::string& path, std::string_view text,
                       UiText* why = nullptr) override;
  // An advisory lock (flock) on ".<name>.lock" beside the file a symbolic link finally names,
  // so that every name of one file shares one lock. The holder removes the lock file when it
  // lets go; a waiter that then holds a removed file's lock tries again on the new one, so
  // two writers never hold two different locks. A holder keeps it for milliseconds (read,
  // edit, sync, rename); a lock that stays taken for kLockWaitMs is given up, so a stuck
  // writer elsewhere costs a failed write, not a hang. Null, without creating anything, for
  // a file that WriteAtomically would refuse to replace.
  std::unique_ptr<ProfileLock> LockForUpdate(const std::string& path,
                                             UiText* why = nullptr) override;

  static constexpr int kLockWaitMs = 3000;

 private:
  std::string directory_;
};

// $XDG_CONFIG_HOME/chirrava when that is an absolute path, else $HOME/.config/chirrava (the
// home directory from the password database when HOME is unset); "" when neither is known.
std::string DefaultProfileDirectory();

}  // namespace chv
