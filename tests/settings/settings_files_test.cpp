/*
 * Runs the commands that open a settings file and save the settings under a chosen name, with the
 * files, the dialogs and the message boxes replaced by fakes. A test first scripts the user's
 * answers, then calls a command, then compares the settings record, the files, the boxes and a
 * log. Both fakes append to that one log, so the order of steps can be checked across the
 * application and the window side. One test works in a real temporary folder, because the limit on
 * a name's length comes from the system. The last tests call the extension and filter helpers
 * directly.
 */
#include "settings/settings_files.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ini/memory_profile_files.h"
#include "settings/settings.h"
#include "tests/support/recording_boxes.h"

namespace chv {
namespace {

const std::string kDefaultIni = "/profile/chirrava.ini";

// Everything the commands do to the windows, in order, in one log.
class FakeApp final : public SettingsApp {
 public:
  // The log is kept by reference and shared with FakeUi, so it has to outlive both.
  FakeApp(ProfileFiles& files, std::vector<std::string>& log) : store_(files), log_(log) {}
  ProfileStore& Profile() override { return store_; }
  MessageBoxes& TaskBoxes() override { return boxes; }
  // One entry stands for reading and applying together, since ReadSettings ends up here by itself.
  void ApplySettings() override { log_.push_back("read+apply"); }
  test::RecordingBoxes boxes;

 private:
  ProfileStore store_;
  std::vector<std::string>& log_;
};

// Plays the user: the public fields hold the answers a test sets beforehand and, in seen, what
// each dialog was given.
class FakeUi final : public SettingsFilesUi {
 public:
  FakeUi(ProfileFiles& files, std::vector<std::string>& log) : files_(files), log_(log) {}

  bool PanelCanClose() override { return panelAgrees; }
  // The data is recorded before the answer goes in, so seen shows the dialog's starting state even
  // after a Cancel. On Cancel the caller's FileName is left as it was.
  bool RunFileDialog(FileDialogKind kind, OpenSaveData& data) override {
    log_.push_back(kind == FileDialogKind::Open ? "open dialog" : "save dialog");
    seen.push_back(data);
    if (!answer) return false;
    data.FileName = *answer;
    return true;
  }
  bool ConfirmOverwrite(const std::string& path) override {
    log_.push_back("confirm " + path);
    return overwriteAgreed;
  }
  // Asks the same files as the application's store, so a missing or locked file fails here too.
  // The text read is dropped; only the outcome counts.
  ProfileRead ProbeSettingsFile(const std::string& path) override {
    std::string text;
    return files_.Read(files_.Resolve(path, false), text);
  }
  void ApplyTimerSettings() override { log_.push_back("timer"); }
  void ApplyPanelSettings() override { log_.push_back("panel"); }
  MessageBoxes& Boxes() override { return boxes; }

  bool panelAgrees = true;
  // An empty string is not a Cancel: the dialog then ends with OK and a path without a name.
  std::optional<std::string> answer;  // the path the dialog ends with; none: Cancel
  bool overwriteAgreed = true;
  std::vector<OpenSaveData> seen;  // the data each dialog started from
  test::RecordingBoxes boxes;

 private:
  ProfileFiles& files_;
  std::vector<std::string>& log_;
};

// Values away from the defaults, so that a read which leaves them in place shows. They must also
// survive a write and a read unchanged, because the nested path test compares a reopened record
// with this one.
TSettings Scrambled() {
  TSettings s;
  s.Volume = 99;
  s.Tempo = 98;
  s.Sound = "rain";
  s.PlayOnStartup = 1;
  s.OnTop = 1;
  s.TimerData = {3, 4, 5, "a", "b", "c", "d", "e", 6};
  s.ScreenActive = -1;
  s.ScreenInactive = 1;
  return s;
}

// What a file holding nothing but a Volume key must read as.
TSettings DefaultsWithVolume(int16_t volume) {
  TSettings s = DefaultSettings();
  s.Volume = volume;
  return s;
}

// The order of the members matters: app and ui take references to files and log, and commands to
// all it works on, so each is declared after what it refers to.
class SettingsFilesTest : public ::testing::Test {
 protected:
  TSettings settings = Scrambled();
  std::vector<std::string> log;
  MemoryProfileFiles files;
  FakeApp app{files, log};
  FakeUi ui{files, log};
  SettingsFiles commands{app, settings, ui};
};

// The file holds one key while the record starts scrambled, so every other field must come back to
// its default. The timer and the panel follow the read because they show what it brought in.
TEST_F(SettingsFilesTest, OpenReadsEveryKeyWithDefaultsAndAppliesAtOnce) {
  files.Files()["/home/me/volume30.ini"] = "[Setup]\nVolume=30\n";
  ui.answer = "/home/me/volume30.ini";
  commands.OpenSettings();

  EXPECT_EQ(settings, DefaultsWithVolume(30));
  EXPECT_EQ(log, (std::vector<std::string>{"open dialog", "read+apply", "timer", "panel"}));
  ASSERT_EQ(ui.seen.size(), 1u);
  EXPECT_EQ(ui.seen[0].Flags, 0x1006u);
  EXPECT_EQ(ui.seen[0].DefExt, "ini");
  EXPECT_EQ(commands.FileData.FileName, "/home/me/volume30.ini");

  // The program's own file stays the target of Save Settings; the opened file is only read.
  commands.SaveSettings();
  // A save to this file would have added the keys it lacks, so the single line proves that it was
  // not written.
  EXPECT_EQ(files.Files()["/home/me/volume30.ini"], "[Setup]\nVolume=30\n");
  // Scrambled again, so that the volume of 30 can only come from the program's own file.
  settings = Scrambled();
  ReadSettings(app, settings, "Chirrava.ini");
  EXPECT_EQ(settings, DefaultsWithVolume(30));
}

TEST_F(SettingsFilesTest, OpenThatEndsWithoutAUsableFileChangesNothing) {
  struct Case {
    const char* what;
    bool panelAgrees;
    std::optional<std::string> answer;
    bool dialogRuns;
    std::string message;  // first line of the box shown, if any
  };
  const Case cases[] = {
      {"panel refuses", false, "/home/me/a.ini", false, ""},
      {"dialog cancelled", true, std::nullopt, true, ""},
      {"file gone", true, "/home/me/gone.ini", true, "File read not successful."},
      {"unreadable", true, "/home/me/locked.ini", true, "File read not successful."},
      {"empty name", true, "", true, "The settings file has no name."},
  };
  // The cases share one fixture, so each starts by resetting the files, the record, the log and
  // the boxes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files.Files() = {{"/home/me/a.ini", "[Setup]\nVolume=1\n"},
                     {"/home/me/locked.ini", "[Setup]\nVolume=1\n"}};
    files.MarkUnreadable("/home/me/locked.ini");
    const auto before = files.Files();
    settings = Scrambled();
    // A leftover name is planted to show that it is cleared even when the panel refuses and no
    // dialog runs.
    commands.FileData.FileName = "/home/me/last.ini";
    log.clear();
    ui.boxes.shown.clear();
    ui.panelAgrees = c.panelAgrees;
    ui.answer = c.answer;

    commands.OpenSettings();

    EXPECT_EQ(settings, Scrambled());
    EXPECT_EQ(files.Files(), before);
    EXPECT_EQ(log,
              c.dialogRuns ? std::vector<std::string>{"open dialog"} : std::vector<std::string>{});
    // The name field is cleared for the dialog and stays so for the next Save Settings As.
    EXPECT_EQ(commands.FileData.FileName, "");
    if (c.message.empty()) {
      EXPECT_TRUE(ui.boxes.shown.empty());
    } else {
      ASSERT_EQ(ui.boxes.shown.size(), 1u);
      // The message is the text up to the first line break; the path is looked for separately.
      EXPECT_EQ(ui.boxes.shown[0].text.substr(0, ui.boxes.shown[0].text.find('\n')), c.message);
      EXPECT_NE(ui.boxes.shown[0].text.find(*c.answer), std::string::npos);
      EXPECT_EQ(ui.boxes.shown[0].caption, "File Error");
    }
  }
}

TEST_F(SettingsFilesTest, SaveAsAddsTheExtensionAndRemembersThePath) {
  commands.FileData.FileName = "/home/me/opened.ini";
  ui.answer = "/home/me/evening";
  commands.SaveSettingsAs();

  ASSERT_EQ(ui.seen.size(), 1u);
  // Unlike opening, saving offers the last path as the starting name.
  EXPECT_EQ(ui.seen[0].FileName, "/home/me/opened.ini");
  // Like the open dialog's, but a new file may be named.
  EXPECT_EQ(ui.seen[0].Flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  EXPECT_EQ(commands.FileData.FileName, "/home/me/evening.ini");
  // The flags of the open dialog are back after the save, so the next open still has the bit
  // 0x1000 that saving goes without.
  EXPECT_EQ(commands.FileData.Flags, 0x1006u);
  ASSERT_EQ(files.Files().count("/home/me/evening.ini"), 1u);
  EXPECT_EQ(files.Files().count("/home/me/evening"), 0u);

  const TSettings saved = settings;
  settings = TSettings{};
  ReadSettings(app, settings, "/home/me/evening.ini");
  EXPECT_EQ(settings, saved);

  // A Cancel keeps the path remembered from the save before it.
  ui.answer.reset();
  commands.SaveSettingsAs();
  ASSERT_EQ(ui.seen.size(), 2u);
  EXPECT_EQ(ui.seen[1].FileName, "/home/me/evening.ini");
  EXPECT_EQ(commands.FileData.FileName, "/home/me/evening.ini");
}

TEST_F(SettingsFilesTest, SaveAsReplacesAFileOnlyWithConsent) {
  struct Case {
    const char* what;
    std::optional<std::string> answer;
    bool agreed;
    bool asked;
    bool written;
  };
  const Case cases[] = {
      {"cancelled", std::nullopt, true, false, false},
      // The dialog itself asked about a name chosen with its extension.
      {"chosen with extension", "/home/me/night.ini", false, false, true},
      // A name the extension was added to here has not been asked about yet.
      {"extension added, agreed", "/home/me/night", true, true, true},
      {"extension added, refused", "/home/me/night", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files.Files() = {{"/home/me/night.ini", "old"}};
    log.clear();
    ui.answer = c.answer;
    ui.overwriteAgreed = c.agreed;
    commands.SaveSettingsAs();
    // The question must name the path with its extension, the one that would be replaced. The case
    // chosen with its extension sets agreed to false and is still written, which shows that no
    // second question is put.
    EXPECT_EQ(std::count(log.begin(), log.end(), "confirm /home/me/night.ini"), c.asked ? 1 : 0);
    EXPECT_EQ(files.Files()["/home/me/night.ini"] != "old", c.written);
    EXPECT_EQ(files.Files().size(), 1u);
  }
}

// A path may be as long as the system allows; only a path with no name at all is refused here.
TEST_F(SettingsFilesTest, AnyPathButAnEmptyOneIsTaken) {
  struct Case {
    std::string path;
    bool accepted;
  };
  // Nine characters: with 66 more and the four of ".ini" they make 79.
  const std::string dir = "/home/me/";
  const Case cases[] = {
      {dir + std::string(66, 'x') + ".ini", true},    // 79 characters
      {dir + std::string(67, 'x') + ".ini", true},    // 80
      {dir + std::string(67, 'x'), true},             // 80 once ".ini" is added
      {dir + std::string(3000, 'x') + ".ini", true},  // longer than any one name on disk
      {"", false},
  };
  for (const Case& c : cases) {
    files.Files().clear();
    ui.boxes.shown.clear();
    ui.answer = c.path;
    commands.SaveSettingsAs();
    EXPECT_EQ(!files.Files().empty(), c.accepted) << c.path.size();
    EXPECT_EQ(ui.boxes.shown.size(), c.accepted ? 0u : 1u) << c.path.size();
  }
}

// Ordinary nested folders give paths far longer than 80 characters; what is too long is for the
// system to say, and its refusal is the write's failure.
TEST(SettingsFilesPosix, ALongNestedPathIsSavedAndOpenedAndTheSystemsLimitIsAWriteFailure) {
  namespace fs = std::filesystem;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/chirrava-paths-XXXXXX";
  // mkdtemp puts the real name over the X's in the string's own buffer, so pattern names the new
  // folder from here on.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  // Each folder name is short enough for the system; only their sum makes the path long.
  const fs::path nested = fs::path(pattern) / std::string(60, 'a') / std::string(60, 'b');
  fs::create_directories(nested);

  std::vector<std::string> log;
  PosixProfileFiles files(pattern + "/config");
  FakeApp app(files, log);
  FakeUi ui(files, log);
  TSettings settings = Scrambled();
  SettingsFiles commands{app, settings, ui};
  ui.answer = (nested / "evening").string();
  ASSERT_GT(ui.answer->size(), 130u);
  commands.SaveSettingsAs();
  EXPECT_TRUE(ui.boxes.shown.empty());
  EXPECT_TRUE(app.boxes.shown.empty());
  ASSERT_TRUE(fs::exists(nested / "evening.ini"));

  settings = TSettings{};
  ui.answer = (nested / "evening.ini").string();
  commands.OpenSettings();
  EXPECT_EQ(settings, Scrambled());
  EXPECT_TRUE(ui.boxes.shown.empty());

  // The last name has 304 characters, so the system refuses that one component, not the path as a
  // whole.
  ui.answer = (nested / std::string(300, 'c')).string() + ".ini";  // a name past NAME_MAX
  commands.SaveSettingsAs();
  // The failed write reports through the application's boxes, while an unusable name is reported
  // through the ui's.
  ASSERT_EQ(app.boxes.shown.size(), 1u);
  EXPECT_EQ(app.boxes.shown[0].text,
            "File write not successful.\n" + *ui.answer + ": " + std::strerror(ENAMETOOLONG));
  fs::remove_all(pattern);
}

TEST(SettingsFilesNames, DefaultExtensionGoesOnlyOnANameWithoutOne) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // Only a dot in the last component counts, so me.d still leads to an added extension, while the
  // leading dot of .hidden is enough to prevent one. An empty path stays empty.
  const Case cases[] = {
      {"/home/me/evening", "/home/me/evening.ini"},
      {"/home/me.d/evening", "/home/me.d/evening.ini"},
      {"/home/me/evening.cfg", "/home/me/evening.cfg"},
      {"/home/me/.hidden", "/home/me/.hidden"},
      {"evening", "evening.ini"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithDefaultExtension(c.path, "ini"), c.expected);
}

TEST(SettingsFilesNames, FilterSplitsIntoDescriptionAndPattern) {
  const auto pairs = SplitFilter(OpenSaveData{}.Filter);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].description, "Chirrava settings (*.ini)");
  EXPECT_EQ(pairs[0].pattern, "*.ini");
  // Five pieces give two pairs: the trailing C has no pattern and is dropped.
  EXPECT_EQ(SplitFilter("A|*.a|B|*.b|C").size(), 2u);
}

}  // namespace
}  // namespace chv
