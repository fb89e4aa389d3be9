/*
 * Checks how the settings record is read from and written to an ini file, for ordinary, damaged
 * and unwritable files. Most tests put a text into an in-memory file, let ReadSettings fill a
 * record that starts with no default in it, and look at the fields; the others write the record
 * and compare the file's text. Reading replaces the fields and applies the result, while writing
 * merges the record into what the file already holds. The last test repeats the read-only case on
 * a real disk.
 */
#include "settings/settings_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ini/memory_profile_files.h"
#include "settings/settings.h"
#include "tests/support/recording_boxes.h"

namespace chv {
namespace {

using namespace std::string_literals;

// The tests name the file in several spellings, such as Chirrava.ini, and all of them must lead to
// this lower-case path.
const std::string kIni = "/profile/chirrava.ini";

// The four sections whose layout a new file keeps, then the desktop's own.
const std::string kSpecifiedLayout =
    "[Version]\n"
    "Version=1.0\n"
    "[Setup]\n"
    "Volume=50\n"
    "Tempo=50\n"
    "Sound=cricket\n"
    "Play On Start-up=0\n"
    "Minimize On Start-up=0\n"
    "TrayIcon=0\n"
    "OnTop=0\n"
    "[Timer]\n"
    "Fixed Length CheckBox=0\n"
    "Fixed Length=\n"
    "Random CheckBox=0\n"
    "Random Play=\n"
    "Random Sleep=\n"
    "Time CheckBox=0\n"
    "Time Start=\n"
    "Time Stop=\n"
    "Timer Enable=0\n"
    "[ScreenSaver]\n"
    "ScreenActive=0\n"
    "ScreenInactive=0\n";
// The exact text that writing the defaults into an empty folder gives. A later test cuts it at its
// section headers to build its own expected file.
const std::string kDefaultFile =
    kSpecifiedLayout + "[Desktop]\nStart With Desktop=0\nFade Out On Timer Stop=0\n";

// Counts the applies, so that a test can tell that reading applies the settings and writing does
// not.
class TestApp final : public SettingsApp {
 public:
  explicit TestApp(ProfileFiles& files) : store_(files) {}
  ProfileStore& Profile() override { return store_; }
  MessageBoxes& TaskBoxes() override { return boxes; }
  void ApplySettings() override { ++applied; }

  test::RecordingBoxes boxes;
  int applied = 0;

 private:
  ProfileStore store_;
};

// A record in which no field has its default, so that a field ReadSettings forgets shows.
TSettings Scrambled() {
  TSettings s;
  s.Volume = 99;
  s.Tempo = 98;
  s.Sound = "stale";
  s.PlayOnStartup = 1;
  s.MinimizeOnStartup = 1;
  s.TrayIcon = 1;
  s.OnTop = 1;
  // The nine values all differ, so two timer keys exchanged in the reader or the writer would show
  // in a round trip. They follow the order in which TimerSettings declares its fields.
  s.TimerData = {3, 4, 5, "a", "b", "c", "d", "e", 6};
  s.ScreenActive = 7;
  s.ScreenInactive = 8;
  s.StartWithDesktop = 1;
  s.FadeOutOnTimerStop = 1;
  return s;
}

class SettingsIoTest : public ::testing::Test {
 protected:
  // Replaces the whole file but does not reset the record. After an earlier read the fields still
  // hold its values, so a default seen afterwards was put there by this read.
  void ReadFile(const std::string& text) {
    files.Files()[kIni] = text;
    ReadSettings(app, settings, "Chirrava.ini");
  }

  TSettings settings = Scrambled();
  MemoryProfileFiles files;
  TestApp app{files};
};

TEST(DefaultSettings, AreFiftyFiftyCricketAndEverythingElseZero) {
  const TSettings d = DefaultSettings();
  EXPECT_EQ(d.Volume, 50);
  EXPECT_EQ(d.Tempo, 50);
  EXPECT_EQ(d.Sound, "cricket");
  // With the three special fields zeroed, the rest is compared as a whole, so a field added to the
  // record later is covered without being named here.
  TSettings rest = d;
  rest.Volume = 0;
  rest.Tempo = 0;
  rest.Sound.clear();
  EXPECT_EQ(rest, TSettings{});
}

// A missing file is an ordinary start, not an error: no box appears, and the settings are applied
// once all the same.
TEST_F(SettingsIoTest, MissingFileGivesEveryDefaultAndStillApplies) {
  ReadSettings(app, settings, "Chirrava.ini");
  EXPECT_EQ(settings, DefaultSettings());
  EXPECT_EQ(app.applied, 1);
  EXPECT_TRUE(app.boxes.shown.empty());
}

TEST_F(SettingsIoTest, DefaultsWrittenIntoAnEmptyFolderMakeTheStandardFile) {
  settings = DefaultSettings();
  WriteSettings(app, settings, DefaultSettingsFile);
  // The whole map is compared, so a second file left behind would fail this too.
  EXPECT_EQ(files.Files(), (std::map<std::string, std::string>{{kIni, kDefaultFile}}));
  EXPECT_TRUE(app.boxes.shown.empty());
  EXPECT_EQ(app.applied, 0);
  // Four section headers and 19 keys make the 23 lines.
  EXPECT_EQ(std::count(kSpecifiedLayout.begin(), kSpecifiedLayout.end(), '\n'), 23);
}

// The desktop's own flags: in section Desktop, off in a file from before them, any non-zero
// value read as on, and written back in place under the file's own spelling of the key.
struct DesktopFlagCase {
  // The key as the file spells it and the field it fills, so that one test body serves both flags.
  const char* key;
  int16_t TSettings::*field;
};

class DesktopFlagTest : public SettingsIoTest,
                        public ::testing::WithParamInterface<DesktopFlagCase> {};

TEST_P(DesktopFlagTest, LivesInItsOwnSectionAndAnOldFileReadsAsOff) {
  const auto [key, field] = GetParam();
  ReadFile(kSpecifiedLayout);
  EXPECT_EQ(settings.*field, 0);
  // The key is looked up in lower case to show that its spelling in the file does not matter. The
  // detour through unsigned char is needed because tolower is undefined for a negative char.
  std::string lower = key;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  ReadFile("[Desktop]\n" + lower + "=7\n");
  EXPECT_EQ(settings.*field, 1);
  // The other flag of the section is not this one.
  EXPECT_EQ(settings.StartWithDesktop + settings.FadeOutOnTimerStop, 1);
  ReadFile("[Setup]\n" + std::string(key) + "=1\n");
  EXPECT_EQ(settings.*field, 0) << "only section Desktop counts";
  // The lower-case key has to be put back first, because the read before this one replaced the
  // file.
  ReadFile("[Desktop]\n" + lower + "=7\n");
  WriteSettings(app, settings, "chirrava.ini");
  // Updated in place, as every key is: the file's own spelling of the key stays.
  EXPECT_EQ(files.Files()[kIni].rfind("[Desktop]\n" + lower + "=1\n", 0), 0u)
      << files.Files()[kIni];
}

// The suffixes are chosen by field, since the keys contain spaces and gtest allows none in a
// test's name.
INSTANTIATE_TEST_SUITE_P(
    Keys, DesktopFlagTest,
    ::testing::Values(DesktopFlagCase{"Start With Desktop", &TSettings::StartWithDesktop},
                      DesktopFlagCase{"Fade Out On Timer Stop", &TSettings::FadeOutOnTimerStop}),
    [](const auto& p) { return p.param.field == &TSettings::StartWithDesktop ? "Start" : "Fade"; });

TEST_F(SettingsIoTest, EveryFieldRoundTrips) {
  settings = Scrambled();
  // A negative action, to show that the sign survives the text form.
  settings.ScreenActive = -1;
  settings.TimerData.StartText = "08:30";
  WriteSettings(app, settings, "x.ini");
  const TSettings written = settings;
  settings = DefaultSettings();
  // Read under another spelling than it was written, so the two names must resolve to one file.
  ReadSettings(app, settings, "X.INI");
  EXPECT_EQ(settings, written);
}

TEST_F(SettingsIoTest, VolumeAndTempoOutsideTheirRangeBecomeFifty) {
  struct Case {
    std::string value;
    int16_t expected;
  };
  // The limits are 0 and 127. Text that does not start with a number counts as 0, which is in
  // range and stays, while 12abc gives its leading 12. The range is checked after the number has
  // been narrowed to 16 bits: 65563 - 65536 = 27, which is accepted.
  const Case cases[] = {
      {"200", 50}, {"-5", 50}, {"abc", 0},    {"127", 127},  {"0", 0},
      {"128", 50}, {"-1", 50}, {"12abc", 12}, {"65563", 27},  // wraps to 27 first
  };
  for (const char* key : {"Volume", "Tempo"}) {
    for (const auto& c : cases) {
      ReadFile("[Setup]\n"s + key + "=" + c.value + "\n");
      EXPECT_EQ(std::string(key) == "Volume" ? settings.Volume : settings.Tempo, c.expected)
          << key << "=" << c.value;
    }
  }
}

TEST_F(SettingsIoTest, FlagsBecomeOneButTimerWordsAndSaverActionsStayAsRead) {
  ReadFile(
      "[Setup]\nPlay On Start-up=7\nMinimize On Start-up=-2\nTrayIcon=300\nOnTop=0\n"
      "[Timer]\nFixed Length CheckBox=7\nRandom CheckBox=-3\nTime CheckBox=2\nTimer Enable=9\n"
      "[ScreenSaver]\nScreenActive=-1\nScreenInactive=5\n");
  // Any non-zero value becomes 1 here, be it 7, -2 or 300, whereas the timer's words and the
  // saver's actions below keep their number and sign.
  EXPECT_EQ(settings.PlayOnStartup, 1);
  EXPECT_EQ(settings.MinimizeOnStartup, 1);
  EXPECT_EQ(settings.TrayIcon, 1);
  EXPECT_EQ(settings.OnTop, 0);
  EXPECT_EQ(settings.TimerData.FixedLengthOn, 7);
  EXPECT_EQ(settings.TimerData.RandomOn, -3);
  EXPECT_EQ(settings.TimerData.FixedTimeOn, 2);
  EXPECT_EQ(settings.TimerData.Enable, 9);
  EXPECT_EQ(settings.ScreenActive, -1);
  EXPECT_EQ(settings.ScreenInactive, 5);

  // Writing carries the normalised flags back, so the file's 7 for Play On Start-up turns into 1,
  // but its 7 for Fixed Length CheckBox stays.
  WriteSettings(app, settings, "chirrava.ini");
  // The line breaks around each searched text make it match a whole line, not the tail of a longer
  // key or the start of a longer number.
  const std::string& text = files.Files()[kIni];
  for (const char* line :
       {"\nPlay On Start-up=1\n", "\nMinimize On Start-up=1\n", "\nTrayIcon=1\n",
        "\nFixed Length CheckBox=7\n", "\nRandom CheckBox=-3\n", "\nScreenActive=-1\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The timer's texts are cut to their fields. A sound's name is not: cut, it would name another
// sound (here the one of its first 39 characters), so it is kept whole for loading to refuse.
TEST_F(SettingsIoTest, TimerTextsAreCutToTheirFieldsButSoundNamesNever) {
  // 26 letters, 10 digits and 9 capitals: six characters more than the 39 read first.
  const std::string sound45 = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHI";
  ASSERT_EQ(sound45.size(), 45u);
  ReadFile("[Setup]\nSound=" + sound45.substr(0, 39) + "\n");
  EXPECT_EQ(settings.Sound, sound45.substr(0, 39));
  ReadFile("[Setup]\nSound=" + sound45 +
           "\n[Timer]\nFixed Length=1234567890\nRandom Play= 12 \nTime Start=08:00:00:00\n");
  EXPECT_EQ(settings.Sound, sound45);
  // The field holds nine characters, so the tenth digit goes, and 08:00:00:00 below loses its last
  // two. Blanks around a value are removed, as in " 12 ".
  EXPECT_EQ(settings.TimerData.FixedMinutes, "123456789");
  EXPECT_EQ(settings.TimerData.PlayMinutes, "12");
  EXPECT_EQ(settings.TimerData.StartText, "08:00:00:");
  EXPECT_EQ(settings.TimerData.SleepMinutes, "");
}

TEST_F(SettingsIoTest, FileWithoutVersionReadsAndGetsItOnTheNextWrite) {
  ReadFile("[Setup]\nVolume=30\n");
  EXPECT_EQ(settings.Volume, 30);
  WriteSettings(app, settings, "chirrava.ini");
  // The version is written first, so its new section follows the file's last one.
  const std::string setup =
      "[Setup]\nVolume=30\nTempo=50\nSound=cricket\nPlay On Start-up=0\n"
      "Minimize On Start-up=0\nTrayIcon=0\nOnTop=0\n";
  // The expected text is the file's own Setup section, completed, then the Version section cut
  // from the front of the default file, then everything from Timer to its end.
  const size_t version = kDefaultFile.find("[Setup]");
  const size_t timer = kDefaultFile.find("[Timer]");
  EXPECT_EQ(files.Files()[kIni],
            setup + kDefaultFile.substr(0, version) + kDefaultFile.substr(timer));
}

TEST_F(SettingsIoTest, WritingUpdatesInPlaceAndKeepsEverythingForeign) {
  // Sections and keys in mixed case, CRLF line ends, a comment, an unknown key and an unknown
  // section that also has a Volume: all must survive a write.
  const std::string before =
      "; my settings\r\n"
      "[setup]\r\n"
      "SOUND = rain\r\n"
      "Colour=blue\r\n"
      "volume=10\r\n"
      "\r\n"
      "[Plugins]\r\n"
      "Volume=keep me\r\n"
      "[ScreenSaver]\r\n"
      "ScreenActive=1\r\n";
  // Reading first gives the record the file's own values, so the volume is the only known value
  // that changes.
  ReadFile(before);
  settings.Volume = 20;
  WriteSettings(app, settings, "chirrava.ini");
  // Missing keys join the end of their section, before the blank line that closes it, and missing
  // sections follow the last one in the order Version, Timer, Desktop. New lines take the file's
  // CRLF. The line "SOUND = rain" keeps its spaces, and the Volume under Plugins is left alone.
  EXPECT_EQ(files.Files()[kIni],
            "; my settings\r\n"
            "[setup]\r\n"
            "SOUND = rain\r\n"
            "Colour=blue\r\n"
            "volume=20\r\n"
            "Tempo=50\r\n"
            "Play On Start-up=0\r\n"
            "Minimize On Start-up=0\r\n"
            "TrayIcon=0\r\n"
            "OnTop=0\r\n"
            "\r\n"
            "[Plugins]\r\n"
            "Volume=keep me\r\n"
            "[ScreenSaver]\r\n"
            "ScreenActive=1\r\n"
            "ScreenInactive=0\r\n"
            "[Version]\r\n"
            "Version=1.0\r\n"
            "[Timer]\r\n"
            "Fixed Length CheckBox=0\r\n"
            "Fixed Length=\r\n"
            "Random CheckBox=0\r\n"
            "Random Play=\r\n"
            "Random Sleep=\r\n"
            "Time CheckBox=0\r\n"
            "Time Start=\r\n"
            "Time Stop=\r\n"
            "Timer Enable=0\r\n"
            "[Desktop]\r\n"
            "Start With Desktop=0\r\nFade Out On Timer Stop=0\r\n");
}

TEST_F(SettingsIoTest, WriteFailuresWarnOnceAndWriteTheFileOnceOrNotAtAll) {
  struct Case {
    const char* what;
    void (*prepare)(MemoryProfileFiles&, TSettings&);
    bool fileAfter;
    const char* reason;  // the second line of the box, after the file
  };
  const Case cases[] = {
      {"read-only file", [](MemoryProfileFiles& f, TSettings&) { f.MarkReadOnly(kIni); }, true,
       "Read-only file system"},
      {"every write fails", [](MemoryProfileFiles& f, TSettings&) { f.FailAllWrites(true); }, false,
       "No space left on device"},
      // A value the format cannot keep; the keys after it must still be written.
      {"one key cannot be stored",
       [](MemoryProfileFiles&, TSettings& s) { s.TimerData.StartText = "9\n[Setup]"; }, true,
       "the value of [Timer] Time Start holds what a settings file cannot keep (a line break or "
       "NUL)"},
  };
  for (const auto& c : cases) {
    // Fresh files for each case, since the failure switches set by prepare would otherwise carry
    // over to the next.
    MemoryProfileFiles f;
    TestApp a(f);
    // The file must exist before prepare marks it read-only, so that there is something whose
    // survival can be checked.
    if (std::string(c.what) == "read-only file") f.Files()[kIni] = "[Setup]\nVolume=1\n";
    settings = Scrambled();
    c.prepare(f, settings);
    const TSettings before = settings;
    const auto filesBefore = f.Files();
    WriteSettings(a, settings, "chirrava.ini");

    EXPECT_EQ(f.WriteAttempts(), 1) << c.what;  // all 19 keys in one document
    ASSERT_EQ(a.boxes.shown.size(), 1u) << c.what;
    EXPECT_EQ(a.boxes.shown[0].text, "File write not successful.\n" + kIni + ": " + c.reason);
    EXPECT_EQ(a.boxes.shown[0].caption, "File Error");
    EXPECT_EQ(a.boxes.shown[0].icon, MessageIcon::Warning);
    // A failed write must not touch the record in memory.
    EXPECT_EQ(settings, before) << c.what;
    if (std::string(c.what) == "one key cannot be stored") {
      // The refused text holds a line break and a section header; written as it is, it would start
      // a new section in the file. Only that key is left out: Tempo before it and Time Stop and
      // ScreenInactive after it arrive.
      const std::string& text = f.Files()[kIni];
      EXPECT_EQ(text.find("Time Start"), std::string::npos);
      EXPECT_NE(text.find("\nTempo=98\n"), std::string::npos);
      EXPECT_NE(text.find("\nTime Stop=e\n"), std::string::npos);
      EXPECT_NE(text.find("\nScreenInactive=8\n"), std::string::npos);
    } else {
      EXPECT_EQ(f.Files(), filesBefore) << c.what;
    }
    EXPECT_EQ(f.Files().count(kIni) == 1, c.fileAfter) << c.what;
  }
}

TEST_F(SettingsIoTest, GarbageFilesReadAsDefaultsAroundWhatTheyHold) {
  std::string binary;
  // The multiplier is odd, so every run of 256 steps gives each byte value once, line breaks and
  // NUL included; 2048 steps give each eight times.
  for (int i = 0; i < 2048; ++i) binary.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  const std::string longSound(1 << 20, 's');
  struct Case {
    const char* what;
    std::string text;
    int16_t volume;
    std::string sound;
  };
  // A header without its closing bracket opens no section, so the 33 below it is ignored and the
  // default 50 stands. A NUL ends a value, which leaves "ra". The s suffix on the literals keeps
  // the characters after a NUL, where a plain literal would be cut at the first one.
  const Case cases[] = {
      {"binary", binary, 50, "cricket"},
      {"NUL bytes around a good section", "\0\xff\n[Setup]\nVolume=30\n\0\0"s, 30, "cricket"},
      {"binary then a good section", binary + "\n[Setup]\nVolume=31\n", 31, "cricket"},
      {"a megabyte-long line", "[Setup]\nSound=" + longSound + "\nVolume=32\n", 32, longSound},
      {"broken header", "[Setup\nVolume=33\n", 50, "cricket"},
      {"only equals signs", "=====\n[Setup]\n=\n==\n", 50, "cricket"},
      {"NUL inside the value", "[Setup]\nSound=ra\0in\n"s, 50, "ra"},
  };
  for (const auto& c : cases) {
    settings = Scrambled();
    ReadFile(c.text);
    EXPECT_EQ(settings.Volume, c.volume) << c.what;
    EXPECT_EQ(settings.Sound, c.sound) << c.what;
    // No case holds a valid Tempo or timer key, so these must be defaults whatever the garbage
    // around them.
    EXPECT_EQ(settings.Tempo, 50) << c.what;
    EXPECT_EQ(settings.TimerData, TimerSettings{}) << c.what;
  }
}

// On a real file without write permission: one warning, and not one byte of the file changes.
TEST(SettingsIoPosix, ReadOnlyFileWarnsOnceAndStaysByteIdentical) {
  namespace fs = std::filesystem;
  // An unset and an empty TMPDIR both fall back to /tmp.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/chirrava-settings-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path file = dir / "chirrava.ini";
  const std::string before = "[Setup]\r\nVolume=10\r\n; keep\r\n";
  { std::ofstream(file, std::ios::binary) << before; }
  // Only the file loses its write permission, the folder keeps it. A writer that renamed a new
  // file over the old one would therefore succeed, and the comparison below would show it.
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);

  PosixProfileFiles files(dir.string());
  TestApp app(files);
  const TSettings settings = DefaultSettings();
  // The disk may tell upper from lower case, so the name has to be matched to the existing file.
  WriteSettings(app, settings, "CHIRRAVA.INI");

  EXPECT_EQ(app.boxes.shown.size(), 1u);
  std::ostringstream after;
  // Read in binary, as it was written, so that the CRLF line ends are compared byte by byte.
  after << std::ifstream(file, std::ios::binary).rdbuf();
  EXPECT_EQ(after.str(), before);
  // One entry in the folder: neither a temporary file nor a second one in capitals was left
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace chv
