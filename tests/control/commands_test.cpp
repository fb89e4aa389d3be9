// The command table with context help in front of it, and the status-bar hints.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "control/commands.h"

namespace chv::test {
namespace {

class RecordingHelp final : public HelpPort {
 public:
  bool WinHelp(HelpCommand command, int data) override {
    calls.push_back(std::to_string(static_cast<int>(command)) + ":" + std::to_string(data));
    return works;
  }
  std::vector<std::string> calls;
  bool works = true;
};

class CommandsTest : public ::testing::Test {
 protected:
  CommandsTest() {
    for (int id : {CM_PREFERENCES, CM_TIMERENABLE, CM_FILESAVEAS})
      table.Set(id, [this, id] { ran.push_back(id); });
  }
  RecordingHelp viewer;
  ContextHelp help{viewer};
  CommandTable table{help};
  std::vector<int> ran;
};

TEST_F(CommandsTest, MenuCommandRunsOutsideHelpMode) {
  EXPECT_TRUE(table.Dispatch(CM_PREFERENCES, CommandTable::Source::Menu));
  EXPECT_EQ(ran, std::vector<int>{CM_PREFERENCES});
  EXPECT_TRUE(viewer.calls.empty());
  EXPECT_FALSE(table.Dispatch(4242, CommandTable::Source::Menu));
}

struct HelpCase {
  const char* name;
  bool helpMode;
  bool f1Down;
  CommandTable::Source source;
  bool runs;  // otherwise its topic opens
};

void PrintTo(const HelpCase& c, std::ostream* os) {
  *os << c.name;
}

class ContextHelpTable : public CommandsTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(ContextHelpTable, CommandRunsOrOpensItsTopic) {
  const HelpCase& c = GetParam();
  help.HelpMode = c.helpMode;
  table.Dispatch(CM_FILESAVEAS, c.source, c.f1Down);
  if (c.runs) {
    EXPECT_EQ(ran, std::vector<int>{CM_FILESAVEAS});
    EXPECT_TRUE(viewer.calls.empty());
    EXPECT_EQ(help.HelpMode, c.helpMode);  // an accelerator leaves help mode as it was
  } else {
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(viewer.calls, std::vector<std::string>{"1:24334"});
    EXPECT_FALSE(help.HelpMode);
    EXPECT_TRUE(help.HelpUsed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContextHelpTable,
    ::testing::Values(
        HelpCase{"HelpModeTakesMenuCommand", true, false, CommandTable::Source::Menu, false},
        HelpCase{"F1HeldTakesMenuCommand", false, true, CommandTable::Source::Menu, false},
        HelpCase{"AcceleratorRunsInHelpMode", true, false, CommandTable::Source::Accelerator, true},
        HelpCase{"PlainMenuCommandRuns", false, false, CommandTable::Source::Menu, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CommandsTest, F1AndEscape) {
  help.OnF1(/*shiftDown=*/false);
  EXPECT_EQ(viewer.calls, std::vector<std::string>{"3:0"});
  EXPECT_FALSE(help.HelpMode);
  EXPECT_FALSE(help.OnEscape());  // Esc outside help mode is not help's

  help.OnF1(/*shiftDown=*/true);
  EXPECT_TRUE(help.HelpMode);
  EXPECT_EQ(viewer.calls.size(), 1u);  // Shift+F1 opens nothing yet
  EXPECT_TRUE(help.OnEscape());
  EXPECT_FALSE(help.HelpMode);
  EXPECT_TRUE(table.Dispatch(CM_PREFERENCES, CommandTable::Source::Menu));
  EXPECT_EQ(ran, std::vector<int>{CM_PREFERENCES});
}

// F1 in a window with a topic of its own opens that topic; Shift+F1 there is help mode as
// anywhere. A Help button opens its topic whatever the mode.
TEST_F(CommandsTest, F1InAWindowWithItsOwnTopic) {
  help.OnF1(/*shiftDown=*/false, CM_NEWSOUND);
  EXPECT_EQ(viewer.calls, std::vector<std::string>{"1:24331"});
  EXPECT_FALSE(help.HelpMode);
  EXPECT_TRUE(help.HelpUsed);
  help.OnF1(/*shiftDown=*/true, CM_NEWSOUND);
  EXPECT_TRUE(help.HelpMode);
  EXPECT_EQ(viewer.calls.size(), 1u);
  viewer.works = false;
  help.ShowTopic(CM_NEWSOUND);
  EXPECT_EQ(viewer.calls.back(), "1:24331");
  EXPECT_FALSE(help.HelpUsed) << "a failed call clears HelpUsed";
}

TEST_F(CommandsTest, QuitReachesTheViewerOnlyWhenTheLatestHelpCallWorked) {
  help.Quit();
  EXPECT_TRUE(viewer.calls.empty());
  help.OnF1(false);
  viewer.works = false;
  help.OnMenuF1();
  table.Dispatch(CM_PREFERENCES, CommandTable::Source::Menu);  // a failed call clears HelpUsed
  viewer.calls.clear();
  help.Quit();
  EXPECT_TRUE(viewer.calls.empty());
  viewer.works = true;
  help.OnF1(false);
  viewer.calls.clear();
  help.Quit();
  EXPECT_EQ(viewer.calls, std::vector<std::string>{"2:0"});
}

TEST(CommandHints, ItemsAndPopups) {
  EXPECT_EQ(CommandHint(CM_FILESAVEAS), "Saves settings as file");
  EXPECT_EQ(CommandHint(CM_TOGGLEPLAY), "");
  EXPECT_EQ(CommandHint(61488), "Enlarges the window to it maximum size");
  // A popup's hint is the one numbered below its first command: only Help has one.
  EXPECT_EQ(PopupHint(kMenuBar[0]), "");
  EXPECT_EQ(PopupHint(kMenuBar[1]), "");
  EXPECT_EQ(PopupHint(kMenuBar[2]), "Access online help");
  EXPECT_EQ(CommandHint(CM_NEWSOUND), "Make a sound of a recording");
}

// The File menu is the original one, its items in their order, with New Sound from Recording
// in front, on its own.
TEST(MenuBar, TheFileMenuKeepsItsItemsWithNewSoundFirst) {
  std::vector<std::string> file;
  for (const MenuItemSpec& item : kMenuBar[0].items)
    file.push_back(item.command == 0 ? "-" : item.text);
  EXPECT_EQ(file, (std::vector<std::string>{"New Sound from &Recording...", "-",
                                            "&Open Settings...", "&Save Settings",
                                            "Save Settings &As...", "-", "E&xit\tAlt+F4"}));
}

}  // namespace
}  // namespace chv::test
