#include "platform/ini/profile_store.h"

#include <optional>

#include "platform/ini/ini_document.h"

namespace chv {

namespace {

std::optional<std::string> Lookup(ProfileFiles& files, std::string_view section,
                                  std::string_view key, std::string_view file) {
  const std::string path = files.Resolve(file, false);
  if (path.empty()) return std::nullopt;
  std::string text;
  if (files.Read(path, text) != ProfileRead::Ok) return std::nullopt;
  const IniDocument doc(std::move(text));
  const std::optional<std::string_view> value = doc.Value(section, key);
  if (!value) return std::nullopt;
  return std::string(*value);
}

// What a NUL-terminated buffer of size bytes would hold of text.
std::string CutToBuffer(std::string_view text, int size) {
  if (size <= 0) return {};
  text = text.substr(0, text.find('\0'));
  return std::string(text.substr(0, static_cast<size_t>(size) - 1));
}

}  // namespace

int16_t ProfileStore::GetPrivateProfileInt(std::string_view section, std::string_view key,
                                           int16_t defaultValue, std::string_view file) {
  const std::optional<std::string> value = Lookup(files_, section, key, file);
  return value ? ProfileIntOfValue(*value) : defaultValue;
}

std::string ProfileStore::GetPrivateProfileString(std::string_view section, std::string_view key,
                                                  std::string_view defaultValue, int size,
                                                  std::string_view file) {
  const std::optional<std::string> value = Lookup(files_, section, key, file);
  return CutToBuffer(value ? std::string_view(*value) : defaultValue, size);
}

bool ProfileStore::WritePrivateProfileString(std::string_view section, std::string_view key,
                                             std::string_view value, std::string_view file) {
  const ProfileEntry entry{section, key, std::string(value)};
  return WritePrivateProfileStrings(std::span(&entry, 1), file);
}

bool ProfileStore::WritePrivateProfileStrings(std::span<const ProfileEntry> entries,
                                              std::string_view file) {
  const std::string path = files_.Resolve(file, true);
  if (path.empty()) return false;
  const std::unique_ptr<ProfileLock> lock = files_.LockForUpdate(path);
  if (!lock) return false;
  std::string text;
  const ProfileRead read = files_.Read(path, text);
  // A file that exists but cannot be read is never replaced by one holding only these keys.
  if (read == ProfileRead::Failed) return false;
  IniDocument doc(std::move(text));
  bool all = true;
  size_t stored = 0;
  for (const ProfileEntry& e : entries) {
    if (e.remove) {
      doc.Remove(e.section, e.key);
      ++stored;
    } else if (doc.Set(e.section, e.key, e.value))
      ++stored;
    else
      all = false;
  }
  if (stored == 0) return false;
  if (doc.Text().size() > kMaxProfileFileBytes) return false;
  return files_.WriteAtomically(path, doc.Text()) && all;
}

}  // namespace chv
