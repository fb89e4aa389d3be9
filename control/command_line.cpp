/*
 * Scans the arguments once into independent flags and at most one sound file path, passing over
 * unknown ones silently, so the caller decides which flag wins when several are set.
 */
#include "control/command_line.h"

#include <string_view>

#include "control/added_sound.h"

namespace chv {

const char* const kDesktopUsage =
    "Usage: chirrava [--toggle] [FILE.chv]\n"
    "       chirrava --help | --version\n"
    "Plays an endless, ever-changing ambient sound in a small window. One copy runs per user:\n"
    "starting it again brings the running copy's window forward.\n"
    "\n"
    "  FILE.chv   add this sound to your sounds (~/.local/share/chirrava/sounds), asking\n"
    "             before it replaces one of the same name, and select it; the running copy\n"
    "             does this when one runs\n"
    "  --toggle   start or stop the running copy's sound, or start playing\n"
    "  --help     show this text\n"
    "  --version  show the version and the licence\n"
    "\n"
    "Any other argument is ignored. Exit status: 0, or 1 when no display can be opened.\n";

DesktopOptions ParseDesktopOptions(int argc, const char* const* argv) {
  DesktopOptions o;
  // Starts past the program's name; a null entry ends the scan even before argc is reached.
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) break;
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") o.help = true;
    if (arg == "--version") o.version = true;
    if (arg == "--toggle") o.toggle = true;
    // With "rain.chv fire.chv" the second is passed over, since soundFile is no longer empty.
    if (o.soundFile.empty() && IsSoundFileArgument(arg)) o.soundFile = arg;
  }
  return o;
}

}  // namespace chv
