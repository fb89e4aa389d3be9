/*
 * Builds the ordered list of sound folders and resolves sound names against it. A read passes the
 * plain-name check, then the folder walk in Find, then ReadWholeFile with its size cap. The first
 * folder holding a match decides: when that file cannot be read, later folders are not tried. List
 * walks the same folders in the same order, so the folder order settles both which file is opened
 * and how names are listed.
 */
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

#include "platform/files/no_case.h"
#include "platform/files/sound_files.h"

namespace chv {

namespace {

std::string ExecutableDirectory() {
  char buf[PATH_MAX];
  // readlink writes no terminating NUL, so the string below is built from the returned count.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > NAME_MAX || name.find("..") != std::string_view::npos)
    return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would compare below 0x20, so
    // without the cast accented names would be refused.
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
  });
}

std::string SearchPathSoundFiles::Find(const std::string& fileName) const {
  if (!IsPlainFileName(fileName)) return {};
  for (const std::string& dir : directories_) {
    const std::string match = FindNoCase(dir, fileName);
    if (!match.empty()) return dir + "/" + match;
  }
  return {};
}

bool SearchPathSoundFiles::Read(const std::string& fileName, std::vector<uint8_t>& out,
                                SoundFileReport& report) {
  report = {fileName, {}};
  // Find makes the same check but answers "" for a bad name and a missing file alike; testing here
  // first gives the bad name its own reason.
  if (!IsPlainFileName(fileName)) {
    report.reason = CHV_TEXT("Files",
                             "not a plain file name (no folders, no \"..\", no control characters)");
    return false;
  }
  const std::string path = Find(fileName);
  if (path.empty()) {
    std::string folders;
    for (size_t i = 0; i < directories_.size(); ++i) folders += (i == 0 ? "" : ", ") + directories_[i];
    report.reason = directories_.empty() ? CHV_TEXT("Files", "not found in")
                                         : CHV_TEXT("Files", "not found in %1").Arg(folders);
    return false;
  }
  // Set before the read, so a failed read still reports the path that was tried.
  report.file = path;
  return ReadWholeFile(path, kMaxSoundFileBytes, out, &report.reason);
}

std::vector<std::string> SearchPathSoundFiles::List() const {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const std::string& dir : directories_) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) continue;
    std::vector<std::string> here;
    while (dirent* e = ::readdir(d)) {
      std::string file = e->d_name;
      if (file.size() <= 4 || !EqualsNoCase(std::string_view(file).substr(file.size() - 4), ".chv"))
        continue;
      // Some file systems report no type, and a link may lead to a regular file, so both are
      // listed unchecked; a listed name can still fail in Read.
      if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) continue;
      std::string name = LowerAscii(file.substr(0, file.size() - 4));
      // The set spans all folders and holds lower-case names, so "Cricket.chv" and "cricket.chv"
      // give one entry even within one folder.
      if (IsPlainFileName(name) && seen.insert(name).second) here.push_back(std::move(name));
    }
    ::closedir(d);
    // readdir promises no order; sorting each folder by itself keeps the search order between
    // folders.
    std::sort(here.begin(), here.end());
    names.insert(names.end(), here.begin(), here.end());
  }
  return names;
}

std::string UserSoundFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
    return std::string(data) + "/chirrava/sounds";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/chirrava/sounds";
  return {};
}

std::vector<std::string> DefaultSoundSearchPath() {
  std::vector<std::string> dirs{"."};
  auto add = [&dirs](std::string dir) {
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(std::move(dir));
  };
  if (std::string user = UserSoundFolder(); !user.empty()) add(std::move(user));
  // Found from the program's own place, so an installed tree works wherever its prefix is
  // (a temporary prefix, /opt, a moved folder) and the build tree works the same way.
  if (std::string bin = ExecutableDirectory(); !bin.empty()) {
    add(bin + "/" CHIRRAVA_SOUNDS_FROM_BINDIR);
  }
  // Sounds that other packages or the administrator put in the system data folders.
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string_view rest = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    // With no colon left, substr(0, npos) takes the whole rest. "/a/::b:/c" adds
    // /a/chirrava/sounds and /c/chirrava/sounds; the empty entry and the relative "b" are skipped.
    std::string_view dir = rest.substr(0, colon);
    while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
    if (!dir.empty() && dir.front() == '/') add(std::string(dir) + "/chirrava/sounds");
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return dirs;
}

}  // namespace chv
