/*
 * Keeps profile files in a map from path to text and imitates a disk, its failures included.
 * Resolve turns a name into the path that Read and WriteAtomically take as key, and both consult
 * the paths marked unreadable before touching the map.
 */
#include "platform/ini/memory_profile_files.h"

#include "platform/files/no_case.h"

namespace chv {

std::string MemoryProfileFiles::Resolve(std::string_view fileName, bool) {
  if (fileName.empty()) return {};
  if (fileName.find('/') != std::string_view::npos) return std::string(fileName);
  const std::string prefix = std::string(kDirectory) + "/";
  // As on disk: the exact name first, else the byte-wise smallest match (the map's order).
  if (files_.count(prefix + std::string(fileName)) != 0) return prefix + std::string(fileName);
  for (const auto& [path, text] : files_) {
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
        EqualsNoCase(std::string_view(path).substr(prefix.size()), fileName))
      return path;
  }
  // With no match the path is still returned, so a write to it can create the file.
  return prefix + std::string(fileName);
}

ProfileRead MemoryProfileFiles::Read(const std::string& path, std::string& text) {
  text.clear();
  // Tested before the lookup, so a marked path reads as Failed, not Missing, even when no file is
  // stored there.
  if (unreadable_.count(path)) return ProfileRead::Failed;
  const auto it = files_.find(path);
  if (it == files_.end()) return ProfileRead::Missing;
  if (it->second.size() > kMaxProfileFileBytes) return ProfileRead::Failed;
  text = it->second;
  return ProfileRead::Ok;
}

bool MemoryProfileFiles::WriteAtomically(const std::string& path, std::string_view text,
                                         UiText* why) {
  // Counted before the checks, so refused writes count too and failNumber_ is compared with a
  // number that includes this call.
  ++writeAttempts_;
  const bool locked = readOnly_.count(path) != 0 || unreadable_.count(path) != 0;
  if (failAll_ || writeAttempts_ == failNumber_ || locked) {
    if (why)
      *why = PathAndReason(path, UiText::Verbatim(locked ? "Read-only file system"
                                                         : "No space left on device"));
    return false;
  }
  files_[path] = std::string(text);
  return true;
}

std::unique_ptr<ProfileLock> MemoryProfileFiles::LockForUpdate(const std::string&, UiText*) {
  return std::make_unique<ProfileLock>();
}

}  // namespace chv
