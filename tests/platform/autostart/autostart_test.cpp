/*
 * Checks where the autostart entry lives, what its text says, and how switching it on and off
 * changes the disk. The path comes from XDG_CONFIG_HOME and HOME alone, so a table of values for
 * both covers it, and the entry's text is checked without touching a file. The tests that write
 * point XDG_CONFIG_HOME into a temporary folder first. That order matters: SetAutostart takes no
 * path, so the environment is what keeps it off the user's own entry.
 */
#include "platform/autostart/autostart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "tests/support/scoped_env.h"

namespace chv {
namespace {

namespace fs = std::filesystem;

struct PathCase {
  const char* name;
  // In both variables nullptr means unset, which is a different case from the empty string.
  const char* xdgConfigHome;
  const char* home;
  // Empty when neither variable yields a folder.
  const char* path;
};

void PrintTo(const PathCase& c, std::ostream* os) {
  *os << c.name;
}

class AutostartPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(AutostartPathTest, FollowsTheXdgConfigFolder) {
  const PathCase& c = GetParam();
  test::ScopedEnv config("XDG_CONFIG_HOME", c.xdgConfigHome);
  test::ScopedEnv home("HOME", c.home);
  EXPECT_EQ(AutostartPath(), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutostartPathTest,
    ::testing::Values(
        PathCase{"Set", "/cfg", "/home/u", "/cfg/autostart/chirrava.desktop"},
        PathCase{"Unset", nullptr, "/home/u", "/home/u/.config/autostart/chirrava.desktop"},
        PathCase{"Empty", "", "/home/u", "/home/u/.config/autostart/chirrava.desktop"},
        PathCase{"RelativeIsIgnored", "cfg", "/home/u",
                 "/home/u/.config/autostart/chirrava.desktop"},
        PathCase{"Nowhere", nullptr, nullptr, ""}),
    [](const ::testing::TestParamInfo<PathCase>& row) { return std::string(row.param.name); });

TEST(AutostartEntry, StartsTheProgramByItsQuotedPath) {
  const std::string entry = AutostartEntry("/opt/my \"sounds\"/bin/chirrava");
  // rfind from position 0 is a prefix test: it gives 0 only if the entry starts with these lines.
  EXPECT_EQ(entry.rfind("[Desktop Entry]\nType=Application\n", 0), 0u) << entry;
  // Each quote within the path gains a backslash, and the newlines at both ends pin the whole Exec
  // line.
  EXPECT_NE(entry.find("\nExec=\"/opt/my \\\"sounds\\\"/bin/chirrava\"\n"), std::string::npos)
      << entry;
  EXPECT_NE(entry.find("\nIcon=org.chirrava.chirrava\n"), std::string::npos);
}

class SetAutostartTest : public ::testing::Test {
 protected:
  // The process id keeps test programs running at the same time out of each other's folders.
  SetAutostartTest()
      : dir(fs::temp_directory_path() / ("chirrava-autostart-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~SetAutostartTest() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(SetAutostartTest, OnWritesTheEntryInAFolderItMakesAndOffRemovesIt) {
  test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
  UiText error;
  ASSERT_TRUE(SetAutostart(true, error)) << error.English();
  const fs::path entry = dir / "config/autostart/chirrava.desktop";
  std::ifstream in(entry);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Exec=\""), std::string::npos) << text.str();
  EXPECT_FALSE(fs::exists(entry.string() + ".new"));
  ASSERT_TRUE(SetAutostart(true, error)) << "writing again replaces the entry: " << error.English();
  ASSERT_TRUE(SetAutostart(false, error)) << error.English();
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_TRUE(SetAutostart(false, error)) << "nothing to remove is no failure: " << error.English();
}

// Put into effect at every start-up: an entry that already says what it should is not written
// again; one that says something else (another program's path, a desktop tool's change) is.
TEST_F(SetAutostartTest, AnEntryAsItWouldBeWrittenIsLeftAloneAndAnyOtherReplaced) {
  test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
  const fs::path entry = dir / "config/autostart/chirrava.desktop";
  // The entry's inode number, or 0 if there is no entry. A new file renamed over the entry brings
  // its own number.
  auto inode = [&] {
    struct stat st {};
    return ::stat(entry.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  UiText error;
  EXPECT_FALSE(AutostartPresent());
  ASSERT_TRUE(SetAutostart(true, error)) << error.English();
  EXPECT_TRUE(AutostartPresent());
  const auto written = inode();
  // Without this, two failed lookups would compare equal below.
  ASSERT_NE(written, 0u);
  ASSERT_TRUE(SetAutostart(true, error)) << error.English();
  EXPECT_EQ(inode(), written) << "rewritten though it said what it should";

  // The temporary stream closes at the end of the statement, so the text is on disk before
  // SetAutostart reads it.
  std::ofstream(entry) << "[Desktop Entry]\nExec=/elsewhere/chirrava\nHidden=true\n";
  ASSERT_TRUE(SetAutostart(true, error)) << error.English();
  std::ifstream in(entry);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find("/elsewhere"), std::string::npos) << text.str();
  // The foreign key must go too, so correcting the Exec line alone would not pass.
  EXPECT_EQ(text.str().find("Hidden"), std::string::npos) << text.str();
  ASSERT_TRUE(SetAutostart(false, error)) << error.English();
  EXPECT_FALSE(AutostartPresent());
}

TEST_F(SetAutostartTest, AFolderThatCannotBeMadeIsReportedWithItsPath) {
  // A regular file where the folder should be makes creation fail even for root, which permissions
  // would not stop.
  std::ofstream(dir / "file") << "not a folder";
  test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "file").c_str());
  UiText error;
  EXPECT_FALSE(SetAutostart(true, error));
  EXPECT_NE(error.English().find((dir / "file").string()), std::string::npos) << error.English();
}

}  // namespace
}  // namespace chv
