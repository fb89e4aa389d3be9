#pragma once
// The private profile functions: integers and texts kept under a section and a key in an INI
// file. Every call reads the file afresh, and every write replaces it whole and atomically, so
// two calls never see half of one another and other programs' edits are picked up.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/ini/profile_files.h"

namespace chv {

// One value to store under a section and a key, or with `remove` a key to take out.
struct ProfileEntry {
  std::string_view section;
  std::string_view key;
  std::string value;
  bool remove = false;
};

class ProfileStore {
 public:
  explicit ProfileStore(ProfileFiles& files) : files_(files) {}

  // The number at the start of the value (see ProfileIntOfValue), or defaultValue when the
  // file, the section or the key is missing.
  int16_t GetPrivateProfileInt(std::string_view section, std::string_view key, int16_t defaultValue,
                               std::string_view file);

  // The value, or defaultValue when the file, the section or the key is missing; either cut
  // to at most size-1 bytes (and at a NUL byte), as a buffer of size bytes would hold it.
  std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                      std::string_view defaultValue, int size,
                                      std::string_view file);

  // Stores value under section and key, creating the file and the section when needed;
  // false when the file could not be written (it is then as it was) or a name or the value
  // holds what the format cannot keep (line breaks, NUL, '=' in a key, ']' in a section).
  bool WritePrivateProfileString(std::string_view section, std::string_view key,
                                 std::string_view value, std::string_view file);

  // Stores every entry, in order, as WritePrivateProfileString would one after another, but
  // reads and replaces the file once: the file then holds all of them or, when the write
  // fails, none. An entry the format cannot keep is skipped and the others are still
  // stored; an entry to remove takes its key's line out (a key not there is done already).
  // True when every entry was stored; otherwise why (when given) names the file and says what
  // failed: "PATH: REASON".
  bool WritePrivateProfileStrings(std::span<const ProfileEntry> entries, std::string_view file,
                                  UiText* why = nullptr);

 private:
  ProfileFiles& files_;
};

}  // namespace chv
