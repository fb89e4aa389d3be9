// Where sounds are found: the plain-name guard, the lookup without regard to case, the list
// of sounds across the search path, and the search path the XDG variables make. Over real
// folders in a temporary directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files/no_case.h"
#include "platform/files/sound_files.h"
#include "tests/support/scoped_env.h"

namespace chv::test {
namespace {

namespace fs = std::filesystem;

// Each test works under a root folder named after itself, so two tests of this fixture never share
// files.
class SoundFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) /
            ("chirrava_sound_files_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed before TearDown leaves its folder behind under the same name; its old
    // files would turn up in the lookups and lists of this run.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // A folder under the temporary root holding files with the given names; each file's
  // content is its own name, so a test can tell which one was read.
  std::string Folder(const std::string& name, const std::vector<std::string>& files) {
    // The name may hold a slash, as "sounds/sub" does, since missing parents are made too. A
    // folder that already exists keeps its files, so a second call with the same name adds to it.
    const fs::path dir = root_ / name;
    fs::create_directories(dir);
    // The stream is a temporary that closes at the end of the statement, so the content is written
    // out before a test reads the file.
    for (const std::string& f : files) std::ofstream(dir / f) << f;
    return dir.string();
  }
  static std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  }

  fs::path root_;
};

// The text in what also becomes the end of the test's name, so it has to be unique in the table
// and made of letters, digits or underscores only.
struct NameCase {
  const char* what;
  std::string name;
  bool plain;
};

// GoogleTest finds this by its name and the argument's type, and prints the row's label instead of
// the bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.what;
}

class PlainNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(PlainNames, OnlyPlainFileNamesAreOpened) {
  EXPECT_EQ(IsPlainFileName(GetParam().name), GetParam().plain) << GetParam().what;
}

// The two length rows stand on either side of the limit: 251 + 4 = 255 bytes is accepted, 252 + 4
// = 256 is refused. The literal in the Delete row is split because a hex escape takes every hex
// digit that follows, and the 'c' of "cket" would become part of it.
INSTANTIATE_TEST_SUITE_P(
    Table, PlainNames,
    ::testing::Values(NameCase{"SoundFile", "cricket.chv", true},
                      NameCase{"SpacesAndUtf8", "nuit d'\xC3\xA9t\xC3\xA9.chv", true},
                      NameCase{"DotInTheMiddle", "a.b.chv", true}, NameCase{"Empty", "", false},
                      NameCase{"Slash", "sounds/cricket.chv", false},
                      NameCase{"AbsolutePath", "/etc/passwd", false},
                      NameCase{"Backslash", "..\\cricket.chv", false},
                      NameCase{"ParentFolder", "..", false},
                      NameCase{"TwoDotsInside", "a..chv", false},
                      NameCase{"LineBreak", "cri\ncket.chv", false},
                      NameCase{"Tab", "cri\tcket.chv", false},
                      NameCase{"Delete",
                               "cri\x7F"
                               "cket.chv",
                               false},
                      NameCase{"LongestFileName", std::string(251, 'n') + ".chv", true},
                      // Longer than a file name can be on Linux: it could never be opened.
                      NameCase{"TooLong", std::string(252, 'n') + ".chv", false}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(SoundFolders, AFileIsFoundWithoutRegardToCaseAndTheExactNameWins) {
  // These names have to be five separate files, so the temporary folder must be on a file system
  // that tells upper case from lower.
  const std::string one =
      Folder("one", {"Rain.CHV", "SURF.chv", "surf.CHV", "fire.chv", "FIRE.chv"});
  SearchPathSoundFiles files({one});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(files.Read("rain.chv", bytes));
  EXPECT_EQ(Text(bytes), "Rain.CHV");
  // Two spellings, neither exact: the byte-wise smallest, whatever the folder's order.
  EXPECT_EQ(files.Find("Surf.chv"), one + "/SURF.chv");
  EXPECT_EQ(files.Find("fire.chv"), one + "/fire.chv");
  EXPECT_EQ(files.Find("FIRE.chv"), one + "/FIRE.chv");
  // 'F' is 0x46 and 'f' is 0x66, so "FIRE.chv" is the smaller of the two spellings.
  EXPECT_EQ(files.Find("Fire.chv"), one + "/FIRE.chv");
  // Only ASCII letters fold.
  Folder("one", {"\xC3\x89t\xC3\xA9.chv"});
  // The file was added after the earlier lookups, so a folder listing kept from one of them would
  // fail the next check. Here the bytes C3 A9 are asked for and the file has C3 89: no match.
  EXPECT_EQ(files.Find("\xC3\xA9t\xC3\xA9.chv"), "");
  // The first letter's bytes are the same in both names; only the 'T' and "CHV" need folding.
  EXPECT_EQ(files.Find("\xC3\x89T\xC3\xA9.CHV"), one + "/\xC3\x89t\xC3\xA9.chv");
}

TEST_F(SoundFolders, TheFirstFolderThatHasTheFileWins) {
  const std::string first = Folder("first", {"Rain.chv"});
  const std::string second = Folder("second", {"rain.chv", "stream.chv"});
  // The missing folder stands first, so a lookup that gave up there would find nothing at all.
  SearchPathSoundFiles files({root_.string() + "/missing", first, second});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(files.Read("rain.chv", bytes));
  EXPECT_EQ(Text(bytes), "Rain.chv");  // a match in case in a later folder does not win
  // The buffer still holds the previous sound, so Read has to replace its content, not append to
  // it.
  ASSERT_TRUE(files.Read("stream.chv", bytes));
  EXPECT_EQ(Text(bytes), "stream.chv");
  EXPECT_FALSE(files.Read("fire.chv", bytes));
}

TEST_F(SoundFolders, NamesThatAreNotPlainAreNeverLookedUp) {
  const std::string dir = Folder("sounds", {"rain.chv"});
  Folder("sounds/sub", {"deep.chv"});
  SearchPathSoundFiles files({dir});
  std::vector<uint8_t> bytes;
  // Joined to the folder, the first two names lead to files that exist, so an empty answer comes
  // from the guard on the name and not from a missing file.
  for (const std::string& name : {std::string("sub/deep.chv"), std::string("../sounds/rain.chv"),
                                  std::string(""), std::string(300, 'n') + ".chv"}) {
    EXPECT_EQ(files.Find(name), "") << name;
    EXPECT_FALSE(files.Read(name, bytes)) << name;
  }
}

TEST_F(SoundFolders, TheListIsLowerCaseSortedPerFolderAndEachNameOnce) {
  const std::string first = Folder("first", {"b.chv", "Crick.CHV", "notes.txt", "chv", ".chv"});
  const std::string second = Folder("second", {"crick.chv", "a.chv", "B.Chv", "zz.chv.bak"});
  fs::create_directories(fs::path(second) / "folder.chv");  // a folder is not a sound
  SearchPathSoundFiles files({first, root_.string() + "/missing", second});
  // The first folder gives "b" and "crick". The second adds only "a", which stays behind them
  // because sorting is done within a folder; its "crick.chv" and "B.Chv" fold to names already
  // listed. "chv" has no dot and ".chv" has nothing before it, so neither counts as a sound.
  EXPECT_EQ(files.List(), (std::vector<std::string>{"b", "crick", "a"}));
}

struct XdgCase {
  const char* what;
  const char* dataHome;  // nullptr: unset
  const char* dataDirs;
  std::vector<std::string> wanted;  // in this order after "."; HOME is /home/u
  std::vector<std::string> unwanted;
};

void PrintTo(const XdgCase& c, std::ostream* os) {
  *os << c.what;
}

class SearchPathFromXdg : public ::testing::TestWithParam<XdgCase> {};

TEST_P(SearchPathFromXdg, FoldersInOrder) {
  const XdgCase& c = GetParam();
  // HOME is fixed as well, because the user's folder is made from it when XDG_DATA_HOME is unset,
  // empty or relative.
  ScopedEnv home("HOME", "/home/u");
  ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
  ScopedEnv dataDirs("XDG_DATA_DIRS", c.dataDirs);
  const std::vector<std::string> path = DefaultSoundSearchPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], ".");
  // The search goes on from just after the last match, so other folders may stand between the
  // wanted ones, but a wanted folder that comes too early is reported as missing.
  size_t at = 0;
  for (const std::string& dir : c.wanted) {
    size_t i = at;
    while (i < path.size() && path[i] != dir) ++i;
    ASSERT_LT(i, path.size()) << c.what << ": " << dir << " missing or out of order";
    at = i + 1;
  }
  for (const std::string& dir : c.unwanted)
    for (const std::string& p : path) EXPECT_NE(p, dir) << c.what;
  // Every pair is compared, not only neighbours. In the last row /usr/share comes once from the
  // data home and twice from the data folders, and may appear only once.
  for (size_t i = 0; i < path.size(); ++i)
    for (size_t j = i + 1; j < path.size(); ++j) EXPECT_NE(path[i], path[j]) << "twice";
}

// The system folders (XDG_DATA_DIRS) have their own table in default_search_path_test.cpp.
INSTANTIATE_TEST_SUITE_P(
    Table, SearchPathFromXdg,
    ::testing::Values(
        XdgCase{"Unset", nullptr, nullptr, {"/home/u/.local/share/chirrava/sounds"}, {}},
        XdgCase{"Set",
                "/data",
                nullptr,
                {"/data/chirrava/sounds"},
                {"/home/u/.local/share/chirrava/sounds"}},
        XdgCase{"RelativeIsIgnored",
                "data",
                nullptr,
                {"/home/u/.local/share/chirrava/sounds"},
                {"data/chirrava/sounds"}},
        XdgCase{"EmptyIsUnset",
                "",
                nullptr,
                {"/home/u/.local/share/chirrava/sounds"},
                {"/chirrava/sounds"}},
        XdgCase{"AFolderNamedTwiceIsListedOnce",
                "/usr/share",
                "/usr/share:/usr/share",
                {"/usr/share/chirrava/sounds"},
                {}}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(NoCase, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(EqualsNoCase("Setup", "sETUP"));
  EXPECT_FALSE(EqualsNoCase("Setup", "Setup "));
  EXPECT_FALSE(EqualsNoCase("[", "{"));  // 0x5B and 0x7B differ by the case bit only
  // The second bytes, A9 and 89, also differ by 0x20 only, but they lie outside ASCII.
  EXPECT_FALSE(EqualsNoCase("\xC3\xA9", "\xC3\x89"));
  EXPECT_TRUE(StartsWithNoCase("Crickets", "CRICK"));
  // A text shorter than the prefix is no match, even though all of its letters agree.
  EXPECT_FALSE(StartsWithNoCase("Cri", "Crick"));
  EXPECT_TRUE(StartsWithNoCase("rain", ""));
}

}  // namespace
}  // namespace chv::test
