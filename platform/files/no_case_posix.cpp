/*
 * Compares names by folding both sides byte by byte, and looks for a folder's entry by exact name
 * before scanning the whole folder.
 */
#include "platform/files/no_case.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace chv {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string LowerAscii(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

std::string FindNoCase(const std::string& dir, std::string_view fileName) {
  const std::string exact(fileName);
  struct stat st {};
  // lstat does not follow links, so a dangling link with exactly this name still counts as found.
  if (::lstat((dir + "/" + exact).c_str(), &st) == 0) return exact;
  std::string match;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string_view name = e->d_name;
      // With Kick.wav and KICK.wav in the folder, kick.wav gives KICK.wav: 'I' sorts before 'i'.
      if (EqualsNoCase(name, fileName) && (match.empty() || name < match)) match = name;
    }
    ::closedir(d);
  }
  return match;
}

}  // namespace chv
