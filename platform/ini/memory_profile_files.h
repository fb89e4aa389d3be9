#pragma once
// Profile files held in memory, for tests and fuzzing: bare names resolve in "/profile",
// matched without regard to case; reads and writes can be made to fail.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/ini/profile_files.h"

namespace chv {

class MemoryProfileFiles final : public ProfileFiles {
 public:
  static constexpr std::string_view kDirectory = "/profile";

  std::string Resolve(std::string_view fileName, bool forWriting) override;
  ProfileRead Read(const std::string& path, std::string& text) override;
  // A failed write says why as the disk would: "Read-only file system" for a file marked
  // read-only or unreadable, "No space left on device" for every other.
  bool WriteAtomically(const std::string& path, std::string_view text,
                       UiText* why = nullptr) override;
  // Always granted: one thread reaches these files at a time.
  std::unique_ptr<ProfileLock> LockForUpdate(const std::string& path,
                                             UiText* why = nullptr) override;

  // The files by full path; tests put files here and look at what was written.
  std::map<std::string, std::string>& Files() { return files_; }
  const std::map<std::string, std::string>& Files() const { return files_; }

  // Writes to path fail, as they would for a file without write permission.
  void MarkReadOnly(const std::string& path) { readOnly_.insert(path); }
  // Reads of path fail (the file is there but cannot be read), and so do writes.
  void MarkUnreadable(const std::string& path) { unreadable_.insert(path); }
  // Every write fails from now on, as on a full disk.
  void FailAllWrites(bool fail) { failAll_ = fail; }
  // Only the write with this number fails (1 = the first write ever attempted).
  void FailWriteNumber(int number) { failNumber_ = number; }
  int WriteAttempts() const { return writeAttempts_; }

 private:
  std::map<std::string, std::string> files_;
  std::set<std::string> readOnly_;
  std::set<std::string> unreadable_;
  bool failAll_ = false;
  int failNumber_ = 0;
  int writeAttempts_ = 0;
};

}  // namespace chv
