/*
 * Passes each settings file operation on to a real PosixProfileFiles and returns its result
 * unchanged; only WriteAtomically adds bookkeeping, kept so that another thread can read it during
 * a write.
 */
#pragma once
// The real settings files, counting the file replacements and noting the thread of the last.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ini/profile_files.h"

namespace chv::test {

class CountingProfileFiles final : public ProfileFiles {
 public:
  CountingProfileFiles(std::string directory, std::atomic<int>& writes)
      : files_(std::move(directory)), writes_(writes) {}

  std::string Resolve(std::string_view fileName, bool forWriting) override {
    return files_.Resolve(fileName, forWriting);
  }
  ProfileRead Read(const std::string& path, std::string& text) override {
    return files_.Read(path, text);
  }
  bool WriteAtomically(const std::string& path, std::string_view text,
                       UiText* why = nullptr) override {
    {
      // Held only to note the thread, so LastWriter does not wait for the disk.
      std::lock_guard lock(mutex_);
      writer_ = std::this_thread::get_id();
    }
    // Counted before the attempt, so a failed replacement counts too; the thread is already noted
    // when the new count shows.
    ++writes_;
    return files_.WriteAtomically(path, text, why);
  }
  std::unique_ptr<ProfileLock> LockForUpdate(const std::string& path,
                                             UiText* why = nullptr) override {
    return files_.LockForUpdate(path, why);
  }
  // Before the first write this is the default id, which matches no running thread.
  std::thread::id LastWriter() {
    std::lock_guard lock(mutex_);
    return writer_;
  }

 private:
  PosixProfileFiles files_;
  // The caller's counter, which must outlive this object.
  std::atomic<int>& writes_;
  std::mutex mutex_;
  std::thread::id writer_;
};

}  // namespace chv::test
