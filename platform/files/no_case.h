#pragma once
// Names that match without regard to case: sections and keys of a settings file, a settings
// file's name in the profile folder, a sound's file in a folder of the search path, a sound
// name in the panel's list. Only the ASCII letters fold (A-Z to a-z); every other byte, UTF-8
// included, matches only itself, whatever the locale.
#include <string>
#include <string_view>

namespace chv {

constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
std::string LowerAscii(std::string text);

// The entry of the folder dir that stands for fileName: fileName itself when the folder has
// an entry of exactly that name, else the byte-wise smallest entry equal to it without regard
// to case, so that the choice never depends on the order the folder lists its entries in.
// "" when there is none (or the folder cannot be read).
std::string FindNoCase(const std::string& dir, std::string_view fileName);

}  // namespace chv
