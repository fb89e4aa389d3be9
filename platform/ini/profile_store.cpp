/*
 * Reads take no lock: they resolve the name, load the whole text and parse it for one value, and a
 * failure at any of these steps ends as the caller's default. Writes resolve, lock, read, edit in
 * memory and replace, in that order; the lock is a local held until the return, so it covers both
 * the read and the replacement. The single-value write is a batch of one and takes the same path.
 */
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
  // Missing and Failed look alike to a reader; only the write path tells them apart.
  if (files.Read(path, text) != ProfileRead::Ok) return std::nullopt;
  const IniDocument doc(std::move(text));
  const std::optional<std::string_view> value = doc.Value(section, key);
  if (!value) return std::nullopt;
  // The view may point into doc, which ends with this function, so a copy goes out.
  return std::string(*value);
}

// What a NUL-terminated buffer of size bytes would hold of text.
std::string CutToBuffer(std::string_view text, int size) {
  // Must come before the subtraction below: 0 - 1 as size_t would wrap and keep the whole text.
  // Size 4 keeps "hel" of "hello", and size 1 keeps nothing.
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
                                              std::string_view file, UiText* why) {
  std::string path = files_.Resolve(file, true);
  auto fail = [&](UiText reason) {
    if (why) *why = PathAndReason(path.empty() ? std::string(file) : path, std::move(reason));
    return false;
  };
  if (path.empty())
    return fail(CHV_TEXT("Files",
                         "no settings file can have this name, or no settings folder is known"));
  // A refused lock has already filled why, so this returns without fail, which would overwrite the
  // reason.
  const std::unique_ptr<ProfileLock> lock = files_.LockForUpdate(path, why);
  if (!lock) return false;
  std::string text;
  const ProfileRead read = files_.Read(path, text);
  // A file that exists but cannot be read is never replaced by one holding only these keys.
  if (read == ProfileRead::Failed)
    return fail(CHV_TEXT("Files", "there, but it cannot be read as a settings file"));
  // A Missing file gets this far too: the edits start from empty text and the write creates it.
  IniDocument doc(std::move(text));
  std::string refused;  // the first entry the format cannot keep
  size_t stored = 0;
  for (const ProfileEntry& e : entries) {
    // Counted whether or not the key was there, so a batch of nothing but removals still reaches
    // the write.
    if (e.remove) {
      doc.Remove(e.section, e.key);
      ++stored;
    } else if (doc.Set(e.section, e.key, e.value))
      ++stored;
    else if (refused.empty())
      refused = "[" + std::string(e.section) + "] " + std::string(e.key);
  }
  const UiText unkept =
      refused.empty()
          ? CHV_TEXT("Files", "nothing to write")
          : CHV_TEXT("Files",
                     "the value of %1 holds what a settings file cannot keep (a line break or NUL)")
                .Arg(refused);
  if (stored == 0) return fail(unkept);
  if (doc.Text().size() > kMaxProfileFileBytes)
    return fail(CHV_TEXT("Files", "it would be larger than a settings file may be"));
  if (!files_.WriteAtomically(path, doc.Text(), why)) return false;
  // With three entries of which the second is refused, stored is 2 and the file now holds the
  // other two, yet the result is false and why names the second.
  return refused.empty() || fail(unkept);
}

}  // namespace chv
