#pragma once
// What a look at an X screen found, for the logic to judge whether a screen saver runs. The
// probe that gathers it decides nothing itself.
#include <string>
#include <vector>

namespace chv {

// A window as the candidate tests see it, in screen coordinates; right and bottom are
// exclusive.
struct SaverWindow {
  bool valid = false;
  bool hasParent = false;  // a window inside another, or one owned by another (transient)
  bool topmost = false;    // kept above all others (override-redirect or the "above" state)
  bool visible = false;
  bool minimized = false;
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct ScreenSize {
  int width = 0;
  int height = 0;
};

struct ScreenSnapshot {
  ScreenSize screen;
  bool xscreensaverActive = false;             // xscreensaver runs and blanks or locks the screen
  bool serverSaverOn = false;                  // the server's MIT-SCREEN-SAVER state is on
  std::vector<SaverWindow> saverClassWindows;  // windows of a known screen-saver class
  bool hasActive = false;
  SaverWindow active;
  // The active window's program: its executable and the name it was started by, where the
  // window names a local process.
  std::vector<std::string> activePrograms;
};

}  // namespace chv
