#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files/sound_files.h"
#include "tests/support/scoped_env.h"

namespace chv {
namespace {

struct DataDirsCase {
  const char* name;
  std::optional<std::string> xdgDataDirs;
  std::vector<std::string> systemFolders;  // what follows the folder beside the program
};

void PrintTo(const DataDirsCase& c, std::ostream* os) {
  *os << c.name;
}

class DefaultSearchPathTest : public ::testing::TestWithParam<DataDirsCase> {};

// The path is ".", the user's folder, the folder beside the program, then the system folders.
TEST_P(DefaultSearchPathTest, SystemDataFoldersFollowTheInstalledSounds) {
  const DataDirsCase& c = GetParam();
  test::ScopedEnv home("HOME", "/home/tester");
  test::ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
  test::ScopedEnv dataDirs("XDG_DATA_DIRS", c.xdgDataDirs ? c.xdgDataDirs->c_str() : nullptr);
  const std::vector<std::string> dirs = DefaultSoundSearchPath();
  ASSERT_EQ(dirs.size(), 3 + c.systemFolders.size());
  EXPECT_EQ(dirs[0], ".");
  EXPECT_EQ(dirs[1], "/home/tester/.local/share/chirrava/sounds");
  EXPECT_EQ(std::vector<std::string>(dirs.begin() + 3, dirs.end()), c.systemFolders);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultSearchPathTest,
    ::testing::Values(
        DataDirsCase{"Unset",
                     std::nullopt,
                     {"/usr/local/share/chirrava/sounds", "/usr/share/chirrava/sounds"}},
        DataDirsCase{"EmptyMeansTheDefault",
                     "",
                     {"/usr/local/share/chirrava/sounds", "/usr/share/chirrava/sounds"}},
        DataDirsCase{
            "InOrder", "/opt/b:/opt/a", {"/opt/b/chirrava/sounds", "/opt/a/chirrava/sounds"}},
        DataDirsCase{
            "RelativeAndEmptyEntriesSkipped", "share::./x:/opt/a:", {"/opt/a/chirrava/sounds"}},
        DataDirsCase{
            "TrailingSlashesAndRepeatsOnce", "/opt/a/:/opt/a//:/opt/a", {"/opt/a/chirrava/sounds"}},
        DataDirsCase{"TheUsersFolderIsNotRepeated",
                     "/home/tester/.local/share:/opt/a",
                     {"/opt/a/chirrava/sounds"}}),
    [](const ::testing::TestParamInfo<DataDirsCase>& row) { return std::string(row.param.name); });

// The build tree lays out bin/ and share/chirrava/sounds as an installed tree does, so the
// folder found beside this test program is the one the build writes the sounds into.
TEST(DefaultSearchPath, FolderBesideTheProgramIsTheBuildTreesSounds) {
  const std::vector<std::string> dirs = DefaultSoundSearchPath();
  ASSERT_GE(dirs.size(), 3u);
  std::error_code error;
  EXPECT_TRUE(std::filesystem::equivalent(dirs[2], CHIRRAVA_SOUNDS_BUILD_DIR, error))
      << dirs[2] << " is not " << CHIRRAVA_SOUNDS_BUILD_DIR << ": " << error.message();
}

}  // namespace
}  // namespace chv
