#pragma once
// The desktop program's command line. Its arguments change nothing but its own few: --help and
// --version are answered before anything needs a display, --toggle is the launcher's Play/Stop
// action, and a FILE.chv is a sound to add to the user's sounds (what opening one from a file
// manager runs). Anything else, Qt's own options among them, is ignored.
#include <string>

namespace chv {

struct DesktopOptions {
  bool help = false;     // --help, -h
  bool version = false;  // --version
  bool toggle = false;   // --toggle
  // The first argument that names a sound file (IsSoundFileArgument), as given; "" for none.
  std::string soundFile;
};

DesktopOptions ParseDesktopOptions(int argc, const char* const* argv);

// What --help prints.
extern const char* const kDesktopUsage;

}  // namespace chv
