// The desktop program's command line: its own options and a sound file are found wherever they
// stand, and every other argument, Qt's own options among them, is ignored.
#include "control/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chv::test {
namespace {

TEST(DesktopCommandLineTest, OnlyTheProgramsOwnOptionsCount) {
  struct Case {
    std::vector<const char*> args;  // after the program's name
    bool help, version, toggle;
    std::string soundFile;
  } const cases[] = {
      {{}, false, false, false, ""},
      {{"--help"}, true, false, false, ""},
      {{"-h"}, true, false, false, ""},
      {{"--version"}, false, true, false, ""},
      {{"--toggle"}, false, false, true, ""},
      {{"-reverse", "--toggle", "-style", "fusion"}, false, false, true, ""},
      {{"--version", "--help"}, true, true, false, ""},
      // Near misses are other arguments, not these options.
      {{"--toggle=1", "-toggle", "--Help", "-help", "--versions", "-v", "help"},
       false,
       false,
       false,
       ""},
      // A sound file: the first argument ending in .chv that is no option.
      {{"/home/me/rain.chv"}, false, false, false, "/home/me/rain.chv"},
      {{"--toggle", "rain.CHV", "surf.chv"}, false, false, true, "rain.CHV"},
      {{"-qwindowtitle", "x", "-x.chv", "rain.wav", "chv", "./-x.chv"},
       false,
       false,
       false,
       "./-x.chv"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"chirrava"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    SCOPED_TRACE(shown);
    const DesktopOptions o = ParseDesktopOptions(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(o.help, c.help);
    EXPECT_EQ(o.version, c.version);
    EXPECT_EQ(o.toggle, c.toggle);
    EXPECT_EQ(o.soundFile, c.soundFile);
  }
}

}  // namespace
}  // namespace chv::test
