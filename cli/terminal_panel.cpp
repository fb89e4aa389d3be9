/*
 * Supplies the player's sound data from given paths and prints its message boxes as terminal
 * lines. Paths registered through Serve are consulted before the search path, so each must be
 * registered before its name is read. A box ends the status line before it is written.
 */
#include "cli/terminal_panel.h"

#include <poll.h>

#include <cstdio>
#include <string>

namespace chv {

bool SingleSoundFile::Read(const std::string&, std::vector<uint8_t>& out, SoundFileReport& report) {
  // The engine asks by the name the panel shows; there is only one file to give.
  report = {path_, {}};
  return ReadWholeFile(path_, kMaxSoundFileBytes, out, &report.reason);
}

bool PlaySoundFiles::Serve(const std::string& name, const std::string& path) {
  // An existing entry is left alone: the same path given twice succeeds, while a second path for
  // that name is refused.
  const auto [it, added] = paths_.emplace(name + ".chv", path);
  return added || it->second == path;
}

bool PlaySoundFiles::Read(const std::string& fileName, std::vector<uint8_t>& out,
                          SoundFileReport& report) {
  if (const auto it = paths_.find(fileName); it != paths_.end()) {
    report = {it->second, {}};
    return ReadWholeFile(it->second, kMaxSoundFileBytes, out, &report.reason);
  }
  if (search_) return search_->Read(fileName, out, report);
  report = {fileName, OsReason(ENOENT)};
  return false;
}

void PlayerBoxes::Show(const UiText& text, const UiText& caption, MessageIcon icon) {
  if (stopFd_ >= 0) {
    // The zero timeout makes this a check without waiting, and nothing is read, so the descriptor
    // stays readable for others.
    pollfd stop{stopFd_, POLLIN, 0};
    if (poll(&stop, 1, 0) == 1) return;
  }
  if (line_) line_->Break();
  next_.Show(text, caption, icon);
}

bool IsSoundPath(const std::string& a) {
  return a.find('/') != std::string::npos ||
         (a.size() > 4 && a.compare(a.size() - 4, 4, ".chv") == 0);
}

std::string SoundNameOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // "a/rain.chv" gives "rain", but a bare ".chv" keeps its text.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".chv") == 0)
    name.resize(name.size() - 4);
  return name;
}

}  // namespace chv
