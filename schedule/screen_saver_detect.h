#pragma once
// Screen-saver detection by polling. Each poll asks a probe whether a screen saver runs now and
// reports the change since the previous poll, so that a start and an end are each reported by
// exactly one poll.
#include <cstdint>
#include <string_view>

#include "platform/saver/saver_probe.h"
#include "platform/saver/screen_snapshot.h"

namespace chv {

class TScreenSaverDetect {
 public:
  static constexpr int16_t kNone = 0;     // no screen saver, as at the previous poll
  static constexpr int16_t kRunning = 1;  // a screen saver runs, as at the previous poll
  static constexpr int16_t kEnded = 2;    // it ran at the previous poll and runs no more
  static constexpr int16_t kStarted = 3;  // it did not run at the previous poll and runs now

  explicit TScreenSaverDetect(SaverProbe& probe) : probe_(probe) {}

  // Updates and returns the state. A saver already running at the first poll is reported as
  // just started.
  int16_t Poll();
  int16_t State() const { return state_; }

  // The candidate tests a probe applies to a window it found: the window may belong to a
  // running screen saver when it is a window of its own (no parent), or kept above all others,
  // or covers the screen. So a saver-class child window inside some program is not taken for a
  // running saver unless it is topmost or covers the screen.
  static bool IsSaverCandidate(const SaverWindow& w, ScreenSize screen);
  // What an X screen shows: xscreensaver blanking, the server's saver on, a candidate window
  // of a saver class, or an active candidate window whose program file ends in ".scr".
  static bool IsSaverRunning(const ScreenSnapshot& s);
  static bool SaverClassWindowFound(const ScreenSnapshot& s);
  static bool ActiveWindowIsSaver(const ScreenSnapshot& s);
  static bool IsTopmost(const SaverWindow& w) { return w.topmost; }
  static bool IsFullScreen(const SaverWindow& w, ScreenSize screen);
  // Whether a program file's name ends in ".scr", in any case.
  static bool HasSaverExtension(std::string_view path);

 private:
  SaverProbe& probe_;
  int16_t state_ = kNone;
};

}  // namespace chv
