/*
 * Checks the profile store's reading and writing rules against an in-memory set of files, so no
 * disk is touched. Each test puts text under a full path in that set, calls the store with a bare
 * name or a path, then compares the returned value or the whole stored text. Bare names resolve
 * under /profile, which is why text stored at kIni is found as chirrava.ini. Failures are switched
 * on in the in-memory files, and a refused write must leave their content unchanged.
 */
#include "platform/ini/profile_store.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ini/memory_profile_files.h"

namespace chv {
namespace {

using namespace std::string_literals;

const std::string kIni = "/profile/chirrava.ini";

class ProfileStoreTest : public ::testing::Test {
 protected:
  MemoryProfileFiles files;
  // Must stay declared after files: members are built in declaration order, and the store is
  // constructed from files.
  ProfileStore store{files};
};

// A key that is present does not fall back to the default, even when its value is empty or not a
// number: those give 0. Large numbers keep their low 16 bits, so 70000 - 65536 = 4464.
TEST_F(ProfileStoreTest, IntIsTheDefaultOnlyWhenSomethingIsMissing) {
  struct Case {
    const char* what;
    bool fileThere;
    std::string text;
    int16_t expected;
  };
  const Case cases[] = {
      {"no file", false, "", -7},
      {"no section", true, "[Timer]\nVolume=3\n", -7},
      {"no key", true, "[Setup]\nTempo=3\n", -7},
      {"number", true, "[Setup]\nVolume=3\n", 3},
      {"not a number", true, "[Setup]\nVolume=abc\n", 0},
      {"empty value", true, "[Setup]\nVolume=\n", 0},
      {"wraps", true, "[Setup]\nVolume=70000\n", 4464},
  };
  for (const auto& c : cases) {
    files.Files().clear();
    // Left out for the first case, so that an absent file is tested and not an empty one.
    if (c.fileThere) files.Files()[kIni] = c.text;
    EXPECT_EQ(store.GetPrivateProfileInt("Setup", "Volume", -7, "chirrava.ini"), c.expected)
        << c.what;
  }
}

// The size counts the terminating NUL, so size 6 leaves five characters of abcdef. Zero and
// negative sizes give an empty string, and the default is cut in the same way.
TEST_F(ProfileStoreTest, StringIsCutAsABufferOfSizeWouldHoldIt) {
  // The s suffix keeps the text after the embedded NUL; a plain literal would end there.
  files.Files()[kIni] = "[S]\nk=abcdef\nnul=ab\0cd\n"s;
  struct Case {
    std::string key;
    int size;
    std::string expected;
  };
  const Case cases[] = {
      {"k", 40, "abcdef"}, {"k", 7, "abcdef"}, {"k", 6, "abcde"},        {"k", 1, ""},
      {"k", 0, ""},        {"k", -3, ""},      {"missing", 40, "xyzzy"}, {"missing", 3, "xy"},
      {"nul", 40, "ab"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(store.GetPrivateProfileString("S", c.key, "xyzzy", c.size, "chirrava.ini"),
              c.expected)
        << c.key << " size " << c.size;
}

TEST_F(ProfileStoreTest, FileNamesIgnoreCaseAndPathsAreUsedAsGiven) {
  files.Files()["/profile/Chirrava.INI"] = "[Setup]\nVolume=30\n";
  EXPECT_EQ(store.GetPrivateProfileInt("setup", "volume", 50, "chirrava.ini"), 30);
  ASSERT_TRUE(store.WritePrivateProfileString("Setup", "Volume", "31", "CHIRRAVA.ini"));
  EXPECT_EQ(files.Files().size(), 1u);  // the existing file, not a second one
  EXPECT_EQ(files.Files()["/profile/Chirrava.INI"], "[Setup]\nVolume=31\n");

  ASSERT_TRUE(store.WritePrivateProfileString("Setup", "Volume", "9", "/elsewhere/chirrava.ini"));
  EXPECT_EQ(files.Files()["/elsewhere/chirrava.ini"], "[Setup]\nVolume=9\n");
  EXPECT_EQ(files.Files()["/profile/Chirrava.INI"], "[Setup]\nVolume=31\n");
}

TEST_F(ProfileStoreTest, WriteCreatesFileAndSectionAndKeepsTheRest) {
  ASSERT_TRUE(store.WritePrivateProfileString("Setup", "Volume", "30", "new.ini"));
  ASSERT_TRUE(store.WritePrivateProfileString("Timer", "Time Start", "08:00", "new.ini"));
  // Setup is no longer the last section here, so the new key has to be inserted before [Timer],
  // not appended to the file.
  ASSERT_TRUE(store.WritePrivateProfileString("Setup", "Tempo", "40", "new.ini"));
  EXPECT_EQ(files.Files()["/profile/new.ini"],
            "[Setup]\nVolume=30\nTempo=40\n[Timer]\nTime Start=08:00\n");
}

TEST_F(ProfileStoreTest, FailedWritesLeaveTheFileAsItWas) {
  const std::string before = "[Setup]\nVolume=30\n";
  // Four bytes under the limit; the 18 bytes of section and key take it over.
  const std::string big(kMaxProfileFileBytes - 4, ';');  // a comment line: adding a key overflows
  struct Case {
    const char* what;
    std::string text;
    void (*prepare)(MemoryProfileFiles&);
  };
  const Case cases[] = {
      {"read-only", before, [](MemoryProfileFiles& f) { f.MarkReadOnly(kIni); }},
      {"unreadable", before, [](MemoryProfileFiles& f) { f.MarkUnreadable(kIni); }},
      {"disk full", before, [](MemoryProfileFiles& f) { f.FailAllWrites(true); }},
      {"result too large", big, [](MemoryProfileFiles&) {}},
      {"file too large", big + std::string(8, ';'), [](MemoryProfileFiles&) {}},
  };
  for (const auto& c : cases) {
    // Fresh objects for each case, so that one case's failure setting does not reach the next.
    MemoryProfileFiles f;
    ProfileStore s(f);
    f.Files()[kIni] = c.text;
    c.prepare(f);
    EXPECT_FALSE(s.WritePrivateProfileString("Setup", "Volume", "31", "chirrava.ini")) << c.what;
    EXPECT_EQ(f.Files()[kIni], c.text) << c.what;
    EXPECT_EQ(f.Files().size(), 1u) << c.what;
  }
}

TEST_F(ProfileStoreTest, UnreadableOrOversizedFilesReadAsDefaults) {
  files.Files()[kIni] = "[Setup]\nVolume=30\nSound=rain\n";
  files.MarkUnreadable(kIni);
  EXPECT_EQ(store.GetPrivateProfileInt("Setup", "Volume", 50, "chirrava.ini"), 50);
  EXPECT_EQ(store.GetPrivateProfileString("Setup", "Sound", "cricket", 40, "chirrava.ini"),
            "cricket");

  // The valid key comes first, so getting 50 shows that the whole file is refused, not read up to
  // the limit.
  files.Files()["/profile/big.ini"] =
      "[Setup]\nVolume=30\n" + std::string(kMaxProfileFileBytes, ';');
  EXPECT_EQ(store.GetPrivateProfileInt("Setup", "Volume", 50, "big.ini"), 50);
}

TEST_F(ProfileStoreTest, UnstorableNamesAndValuesAreRefusedWithoutWriting) {
  // Stored as it is, this value would add a second line that sets Volume.
  EXPECT_FALSE(store.WritePrivateProfileString("Setup", "Sound", "a\nVolume=0", "x.ini"));
  EXPECT_FALSE(store.WritePrivateProfileString("Set]up", "Sound", "a", "x.ini"));
  EXPECT_FALSE(store.WritePrivateProfileString("Setup", "So=und", "a", "x.ini"));
  EXPECT_FALSE(store.WritePrivateProfileString("Setup", "Sound", "a", ""));
  EXPECT_EQ(files.WriteAttempts(), 0);
  EXPECT_TRUE(files.Files().empty());
}

}  // namespace
}  // namespace chv
