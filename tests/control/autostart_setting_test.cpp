// The autostart entry made to match the Start With Desktop setting, in a configuration folder
// of the test's own.
#include "control/autostart_setting.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "platform/autostart/autostart.h"
#include "tests/support/recording_boxes.h"
#include "tests/support/scoped_env.h"

namespace chv::test {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  int16_t before;    // the setting before
  bool entryBefore;  // an entry is there before
  bool blocked;      // a file stands where the entry's folder goes
  int16_t wanted;
  bool applied;   // the entry could be made to match
  int16_t after;  // the setting after
  bool entryAfter;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ApplyStartWithDesktopTest : public ::testing::TestWithParam<Case> {
 protected:
  ApplyStartWithDesktopTest()
      : dir(fs::temp_directory_path() /
            ("chirrava-autostart-setting-" + std::to_string(getpid()))) {
    fs::create_directories(dir);
  }
  ~ApplyStartWithDesktopTest() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_P(ApplyStartWithDesktopTest, TheEntryFollowsTheSettingOrTheSettingSaysWhatTheDesktopWillDo) {
  const Case& c = GetParam();
  const ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
  fs::create_directories(dir / "config");
  const fs::path entry = dir / "config/autostart/chirrava.desktop";
  if (c.entryBefore && c.blocked) {
    // A folder under the entry's name: no unlink removes it, not even root's.
    fs::create_directories(entry / "inside");
  } else if (c.entryBefore) {
    fs::create_directories(entry.parent_path());
    std::ofstream(entry) << "[Desktop Entry]\n";
  } else if (c.blocked) {
    std::ofstream(entry.parent_path()) << "a file where the folder goes";
  }
  TSettings settings;
  settings.StartWithDesktop = c.before;
  RecordingBoxes boxes;
  EXPECT_EQ(ApplyStartWithDesktop(settings, c.wanted, boxes), c.applied);
  EXPECT_EQ(settings.StartWithDesktop, c.after);
  EXPECT_EQ(AutostartPresent(), c.entryAfter);
  if (c.applied) {
    EXPECT_TRUE(boxes.shown.empty());
  } else {
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Start with the desktop");
    EXPECT_NE(boxes.shown[0].text.find(entry.string()), std::string::npos) << boxes.shown[0].text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyStartWithDesktopTest,
    ::testing::Values(
        Case{"TurnedOn", 0, false, false, 1, true, 1, true},
        Case{"TurnedOff", 1, true, false, 0, true, 0, false},
        // A file that lacks the key reads as off: the entry goes even though the setting was off
        // as far as the program knew, and one that is on puts a missing entry back.
        Case{"OffWithAnEntryLeftOver", 0, true, false, 0, true, 0, false},
        Case{"OnWithTheEntryGone", 1, false, false, 1, true, 1, true},
        Case{"OffWithoutAnEntry", 0, false, false, 0, true, 0, false},
        // Where the entry cannot be written the setting says it is off, and the other way round.
        Case{"OnButTheFolderCannotBeMade", 0, false, true, 1, false, 0, false},
        Case{"OffButTheEntryCannotBeRemoved", 1, true, true, 0, false, 1, true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace chv::test
