#pragma once
// Sound files held in memory, for the tests, the renderers and the fuzzer: the engine asks
// for a file by name and gets the bytes put there under that name. Every name asked for is
// kept, so that a test can see what the engine tried to open.
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files/sound_files.h"

namespace chv {

class MemorySoundFiles final : public SoundFiles {
 public:
  MemorySoundFiles() = default;
  // One file, under fileName.
  MemorySoundFiles(std::string fileName, std::vector<uint8_t> bytes) {
    files_[std::move(fileName)] = std::move(bytes);
  }

  using SoundFiles::Read;
  bool Read(const std::string& fileName, std::vector<uint8_t>& out,
            SoundFileReport& report) override {
    const std::lock_guard lock(mutex_);
    requested_.push_back(fileName);
    report = {fileName, {}};
    const auto it = files_.find(fileName);
    if (it == files_.end()) {
      report.reason = OsReason(ENOENT);
      return false;
    }
    out = it->second;
    return true;
  }

  // The files by name; tests put files here while no other thread reads.
  std::map<std::string, std::vector<uint8_t>>& Files() { return files_; }
  // Every name Read was asked for, in order (while no other thread reads).
  const std::vector<std::string>& Requested() const { return requested_; }

 private:
  std::mutex mutex_;
  std::map<std::string, std::vector<uint8_t>> files_;
  std::vector<std::string> requested_;
};

}  // namespace chv
