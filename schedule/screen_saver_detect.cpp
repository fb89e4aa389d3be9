/*
 * Turns a yes-or-no answer about a running screen saver into reports of change, and holds the
 * window tests that can supply such an answer. Poll folds each answer into state_, the only memory
 * here; the static tests keep nothing and judge only the snapshot or window they are given.
 */
#include "schedule/screen_saver_detect.h"

namespace chv {

int16_t TScreenSaverDetect::Poll() {
  // The old state counts only as running or not: from kNone, the answers no, yes, yes, no, no give
  // 0, 3, 1, 2, 0.
  if (probe_.IsSaverRunning())
    state_ = (state_ == kRunning || state_ == kStarted) ? kRunning : kStarted;
  else
    state_ = (state_ == kNone || state_ == kEnded) ? kNone : kEnded;
  return state_;
}

bool TScreenSaverDetect::IsSaverCandidate(const SaverWindow& w, ScreenSize screen) {
  return w.valid && (!w.hasParent || IsTopmost(w) || IsFullScreen(w, screen));
}

bool TScreenSaverDetect::IsSaverRunning(const ScreenSnapshot& s) {
  return s.xscreensaverActive || s.serverSaverOn || SaverClassWindowFound(s) ||
         ActiveWindowIsSaver(s);
}

bool TScreenSaverDetect::SaverClassWindowFound(const ScreenSnapshot& s) {
  for (const SaverWindow& w : s.saverClassWindows)
    if (IsSaverCandidate(w, s.screen)) return true;
  return false;
}

bool TScreenSaverDetect::ActiveWindowIsSaver(const ScreenSnapshot& s) {
  if (!s.hasActive || !IsSaverCandidate(s.active, s.screen)) return false;
  for (const std::string& program : s.activePrograms)
    if (HasSaverExtension(program)) return true;
  return false;
}

bool TScreenSaverDetect::IsFullScreen(const SaverWindow& w, ScreenSize screen) {
  if (!w.visible || w.minimized) return false;
  return w.left <= 0 && w.right >= screen.width && w.top <= 0 && w.bottom >= screen.height;
}

bool TScreenSaverDetect::HasSaverExtension(std::string_view path) {
  constexpr std::string_view kExtension = ".scr";
  // For a shorter path the subtraction below would wrap and substr would throw.
  if (path.size() < kExtension.size()) return false;
  const std::string_view tail = path.substr(path.size() - kExtension.size());
  for (size_t i = 0; i < kExtension.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kExtension[i]) return false;
  }
  return true;
}

}  // namespace chv
