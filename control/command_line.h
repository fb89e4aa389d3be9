#pragma once
// The desktop program's command line. Its arguments change nothing but its own few: --help and
// --version are answered before anything needs a display, and --toggle is the launcher's
// Play/Stop action. Anything else, Qt's own options among them, is ignored.
namespace chv {

struct DesktopOptions {
  bool help = false;     // --help, -h
  bool version = false;  // --version
  bool toggle = false;   // --toggle
};

DesktopOptions ParseDesktopOptions(int argc, const char* const* argv);

// What --help prints.
extern const char* const kDesktopUsage;

}  // namespace chv
