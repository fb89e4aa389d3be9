// The panel's logic against a view and an engine that record what is done to them, in one
// log, so that the order of engine calls and message drains shows.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "control/sound_panel.h"
#include "platform/messages/message_queue.h"
#include "settings/settings.h"

namespace chv::test {
namespace {

using Log = std::vector<std::string>;

class FakeView final : public PanelView {
 public:
  explicit FakeView(Log& log) : log_(log) {}
  void SetSliderPosition(int id, int p) override {
    log_.push_back("slider " + std::to_string(id) + "=" + std::to_string(p));
  }
  void SetValueText(int id, const std::string& t) override {
    log_.push_back("text " + std::to_string(id) + "=" + t);
  }
  void SetSoundList(const std::vector<std::string>& names) override {
    entries = names;
    gone = -1;
  }
  void ShowGone(int index) override { gone = index; }
  void SelectSound(int index) override { selected = index; }
  std::string SelectedSound() const override {
    return selected < 0 ? std::string() : entries[static_cast<size_t>(selected)];
  }
  bool SoundUsable(int index) override {
    asked.push_back(index);
    return unusable.count(index) == 0;
  }
  void RepaintButtons() override { log_.push_back("repaint"); }
  void ProcessWaitingMessages() override {
    log_.push_back("drain");
    if (onDrain) onDrain();
  }
  void FitFrame() override { log_.push_back("fit"); }
  bool SetTimer(uint16_t id, uint32_t ms) override {
    log_.push_back("timer " + std::to_string(id) + " " + std::to_string(ms));
    return true;
  }
  void KillTimer(uint16_t id) override { log_.push_back("kill " + std::to_string(id)); }
  std::vector<std::string> entries;
  int selected = -1;
  int gone = -1;           // the entry shown as no longer in the folders
  std::set<int> unusable;  // entries whose sound cannot be played
  std::vector<int> asked;  // the entries SoundUsable was asked about, in order
  std::function<void()> onDrain;  // what the messages handled there see

 private:
  Log& log_;
};

class FakeEngine final : public Transport {
 public:
  FakeEngine(Log& log, SoundPanel& panel) : log_(log), panel_(panel) {}
  bool initdat(std::string_view soundName) override {
    log_.push_back("initdat " + std::string(soundName));
    loaded = soundName != unloadable;
    return loaded;
  }
  void freedat() override {
    log_.push_back("freedat");
    loaded = false;
  }
  void bnplay() override {
    log_.push_back("bnplay pressed=" + std::to_string(panel_.Pressed()));
    if (playing || !loaded) return;
    playing = true;
    panel_.Started();
  }
  void bnstop() override {
    log_.push_back("bnstop pressed=" + std::to_string(panel_.Pressed()));
    playing = false;
  }
  bool Playing() const override { return playing; }
  bool Loaded() const override { return loaded; }
  bool playing = false;
  bool loaded = true;
  std::string unloadable;  // initdat refuses this name

 private:
  Log& log_;
  SoundPanel& panel_;
};

class SoundPanelTest : public ::testing::Test {
 protected:
  SoundPanelTest() {
    panel.Attach(engine);
    panel.SetupWindow({"cricket", "crickets", "rain"}, queue);
    log.clear();
  }
  TSettings settings;
  Log log;
  FakeView view{log};
  SoundPanel panel{view, settings};
  FakeEngine engine{log, panel};
  MessageQueue queue;
};

struct MatchCase {
  std::vector<std::string> entries;
  const char* sound;
  int expected;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << '"' << c.sound << "\" in {";
  for (size_t i = 0; i < c.entries.size(); ++i) *os << (i ? ", " : "") << c.entries[i];
  *os << '}';
}

class MatchSoundTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchSoundTable, SearchStartsAtTheSecondEntry) {
  EXPECT_EQ(SoundPanel::MatchSound(GetParam().entries, GetParam().sound), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchSoundTable,
    ::testing::Values(MatchCase{{"cricket", "crickets"}, "cricket", 1},  // the second wins
                      MatchCase{{"cricket", "crickets"}, "crickets", 1},
                      MatchCase{{"rain", "cricket"}, "rain", 0},  // the first comes last
                      MatchCase{{"rain", "cricket"}, "CRICK", 1},  // prefix, any case
                      MatchCase{{"rain"}, "rain", 0},
                      MatchCase{{"rain", "surf"}, "fire", -1},
                      MatchCase{{}, "rain", -1},
                      MatchCase{{"rain", "surf"}, "", 1}));  // an empty name matches all

// Only a sound that can be played is chosen, by the same rule; only entries that begin with
// the name are asked about (each costs a read of its file).
struct UsableMatchCase {
  std::vector<std::string> entries;
  std::set<int> unusable;
  const char* sound;
  int expected;
  std::vector<int> asked;
};

void PrintTo(const UsableMatchCase& c, std::ostream* os) {
  *os << '"' << c.sound << "\" in " << c.entries.size() << " entries";
}

class UsableMatchTable : public ::testing::TestWithParam<UsableMatchCase> {};

TEST_P(UsableMatchTable, PassesOverSoundsThatCannotBePlayed) {
  const UsableMatchCase& c = GetParam();
  std::vector<int> asked;
  const int match = SoundPanel::MatchSound(c.entries, c.sound, [&](int i) {
    asked.push_back(i);
    return c.unusable.count(i) == 0;
  });
  EXPECT_EQ(match, c.expected);
  EXPECT_EQ(asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsableMatchTable,
    ::testing::Values(UsableMatchCase{{"cricket", "crickets"}, {1}, "cricket", 0, {1, 0}},
                      UsableMatchCase{
                          {"rain", "broken", "surf"}, {1}, "", 2, {1, 2}},  // the second is broken
                      UsableMatchCase{{"rain", "broken", "surf"}, {}, "", 1, {1}},
                      UsableMatchCase{{"rain", "broken"}, {1}, "broken", -1, {1}},
                      UsableMatchCase{{"a", "b", "c"}, {0, 1, 2}, "", -1, {1, 2, 0}},
                      UsableMatchCase{{"rain", "surf", "fire"}, {}, "fi", 2, {2}}));

// What ApplySettings selects and loads, also when the saved sound cannot be played or is not
// listed: the one message then names the sound looked for.
struct ApplyCase {
  const char* name;
  std::vector<std::string> entries;
  std::set<int> unusable;
  int selectedBefore;
  const char* sound;
  int selected;
  const char* loaded;
};

void PrintTo(const ApplyCase& c, std::ostream* os) {
  *os << c.name;
}

class ApplySettingsTable : public SoundPanelTest,
                           public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplySettingsTable, SelectsOnlyAPlayableSoundAndLoadsWhatNamesTheSound) {
  const ApplyCase& c = GetParam();
  panel.SetupWindow(c.entries, queue);
  view.unusable = c.unusable;
  view.selected = c.selectedBefore;
  settings.Sound = c.sound;
  log.clear();
  panel.ApplySettings();
  EXPECT_EQ(view.selected, c.selected);
  EXPECT_EQ(log.back(), std::string("initdat ") + c.loaded);
  EXPECT_EQ(settings.Sound, c.sound);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplySettingsTable,
    ::testing::Values(
        ApplyCase{"ABrokenSecondEntryIsPassedOver",
                  {"cricket", "crickets"},
                  {1},
                  -1,
                  "cricket",
                  0,
                  "cricket"},
        ApplyCase{
            "AnEmptyNameTakesTheFirstPlayableFromTheSecond", {"a", "b", "c"}, {1}, -1, "", 2, "c"},
        // Not selected, but loaded, so that its own message says what is wrong with it.
        ApplyCase{"OnlyABrokenSoundMatches", {"rain", "broken"}, {1}, -1, "broken", -1, "broken"},
        // Not "the sound has no name": the name looked for, and where.
        ApplyCase{"AnUnlistedSoundIsLoadedByItsName", {"rain", "surf"}, {}, -1, "fire", -1, "fire"},
        ApplyCase{"NothingListed", {}, {}, -1, "cricket", -1, "cricket"},
        // After Open Settings: an unlisted sound keeps the sound chosen before.
        ApplyCase{"AnUnlistedSoundKeepsTheSelection", {"rain", "surf"}, {}, 1, "fire", 1, "surf"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SoundPanelTest, SetupFillsTheListWithoutSelectingAndAsksForTheFit) {
  EXPECT_EQ(view.entries, (std::vector<std::string>{"cricket", "crickets", "rain"}));
  EXPECT_EQ(view.selected, -1);
  Message m;
  ASSERT_TRUE(queue.Take(m));
  EXPECT_EQ(m.message, UM_FITFRAME);
  EXPECT_TRUE(panel.HandleMessage(m));
  EXPECT_EQ(log, Log{"fit"});
}

TEST_F(SoundPanelTest, ApplySettingsSetsSlidersSelectsAndLoadsButLeavesTheLabels) {
  settings.Volume = 30;
  settings.Tempo = 127;  // beyond the slider: the thumb is clamped, the setting kept
  settings.Sound = "cricket";
  panel.ApplySettings();
  EXPECT_EQ(log, (Log{"slider 112=70", "slider 113=0", "initdat crickets"}));
  EXPECT_EQ(settings.Tempo, 127);
}

// The top of a slider is its position 0 and the value 100; values beyond the slider put the
// thumb at the nearer end.
TEST(SliderMapping, PositionsCountFromTheTop) {
  for (int p = 0; p <= 100; ++p) {
    EXPECT_EQ(SoundPanel::SliderValue(p), 100 - p);
    EXPECT_EQ(SoundPanel::SliderPosition(SoundPanel::SliderValue(p)), p);
  }
  EXPECT_EQ(SoundPanel::SliderPosition(127), 0);
  EXPECT_EQ(SoundPanel::SliderPosition(-5), 100);
}

TEST_F(SoundPanelTest, SlidersWriteTheirValuesAndLabels) {
  panel.SliderChanged(kTempoSliderId, 25);
  EXPECT_EQ(settings.Tempo, 75);
  EXPECT_EQ(log, Log{"text 113=75"});
}

struct OrderCase {
  const char* name;
  bool playing;
  int16_t pressed;
  std::function<void(SoundPanel&)> act;
  Log expected;
  int16_t pressedAfter;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.name;
}

class OrderTable : public SoundPanelTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OrderTable, EngineCallsInOrder) {
  const OrderCase& c = GetParam();
  view.selected = 2;
  engine.playing = c.playing;
  panel.SetPressed(c.pressed);
  c.act(panel);
  EXPECT_EQ(log, c.expected);
  EXPECT_EQ(panel.Pressed(), c.pressedAfter);
}

const auto kMessage = [](uint32_t m) {
  return [m](SoundPanel& p) { p.HandleMessage({m, 0, 0}); };
};

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderTable,
    ::testing::Values(
        // The latch moves first, so a toggled stop finds Stop latched (and resets the scheduler).
        OrderCase{"ToggleWhilePlayLatched",
                  true,
                  105,
                  kMessage(UM_TOGGLEPLAY),
                  {"bnstop pressed=106", "repaint"},
                  106},
        OrderCase{"ToggleWhileStopLatched",
                  false,
                  106,
                  kMessage(UM_TOGGLEPLAY),
                  {"bnplay pressed=105", "repaint"},
                  105},
        // UM_STOPSOUND stops with Play still latched (the scheduler keeps its counts).
        OrderCase{
            "StopSound", true, 105, kMessage(UM_STOPSOUND), {"bnstop pressed=105", "repaint"}, 106},
        OrderCase{"PlaySound",
                  false,
                  106,
                  kMessage(UM_PLAYSOUND),
                  {"bnplay pressed=106", "repaint"},
                  105},
        OrderCase{"EndOfScrollWhilePlaying",
                  true,
                  105,
                  [](SoundPanel& p) { p.SliderEndScroll(40); },
                  {"text 112=60", "bnstop pressed=105", "drain", "drain", "bnplay pressed=105"},
                  105},
        OrderCase{"EndOfScrollWhileStopped",
                  false,
                  106,
                  [](SoundPanel& p) { p.SliderEndScroll(40); },
                  {"text 112=60"},
                  106},
        // The media controls' volume: the thumb moves, then as at the slider's end of scroll.
        OrderCase{"SetVolumeWhilePlaying",
                  true,
                  105,
                  [](SoundPanel& p) { p.SetVolume(60); },
                  {"slider 112=40", "text 112=60", "bnstop pressed=105", "drain", "drain",
                   "bnplay pressed=105"},
                  105},
        OrderCase{"SetVolumeWhileStopped",
                  false,
                  106,
                  [](SoundPanel& p) { p.SetVolume(0); },
                  {"slider 112=100", "text 112=0"},
                  106},
        OrderCase{"SoundChangeWhilePlaying",
                  true,
                  105,
                  [](SoundPanel& p) { p.SoundChanged(); },
                  {"bnstop pressed=105", "drain", "drain", "freedat", "initdat rain",
                   "bnplay pressed=105"},
                  105},
        OrderCase{"SoundChangeWhileStopped",
                  false,
                  106,
                  [](SoundPanel& p) { p.SoundChanged(); },
                  {"freedat", "initdat rain"},
                  106},
        // The engine's reports: a start that failed and a lost output show Stop, also when
        // the Play button had just latched itself.
        OrderCase{"EngineStartFailed",
                  false,
                  105,
                  [](SoundPanel& p) { p.StartFailed(StartFailure::NoDevice); },
                  {"repaint"},
                  106},
        OrderCase{"EngineLostItsOutput",
                  false,
                  105,
                  [](SoundPanel& p) { p.DeviceLost(); },
                  {"repaint"},
                  106}),
    [](const auto& p) { return std::string(p.param.name); });

// Settings put into effect while the sound plays (Open Settings): it plays on, without a gap
// where nothing it plays at changes, and the buttons say what is heard.
struct PlayingApplyCase {
  const char* name;
  const char* sound;    // Sound in the settings read; rain is playing
  int16_t volume;       // Volume in them; rain started at 50
  const char* refused;  // a sound that does not load
  Log expected;
  bool playingAfter;
  int16_t pressedAfter;
};

void PrintTo(const PlayingApplyCase& c, std::ostream* os) {
  *os << c.name;
}

class PlayingApplyTable : public SoundPanelTest,
                          public ::testing::WithParamInterface<PlayingApplyCase> {};

TEST_P(PlayingApplyTable, PlaysOnAndTheLatchSaysWhatIsHeard) {
  const PlayingApplyCase& c = GetParam();
  settings.Volume = 50;
  settings.Tempo = 50;
  view.selected = 2;  // rain
  panel.SetPressed(kPlayButtonId);
  engine.bnplay();
  engine.unloadable = c.refused;
  settings.Sound = c.sound;
  settings.Volume = c.volume;
  log.clear();
  panel.ApplySettings();
  EXPECT_EQ(log, c.expected);
  EXPECT_EQ(engine.playing, c.playingAfter);
  EXPECT_EQ(panel.Playing(), c.playingAfter);
  EXPECT_EQ(panel.Pressed(), c.pressedAfter);

  // Put into effect once more, as Open Settings does: nothing new to do.
  log.clear();
  panel.ApplySettings();
  if (c.playingAfter) {
    EXPECT_EQ(log, (Log{"slider 112=" + std::to_string(100 - c.volume), "slider 113=50"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayingApplyTable,
    ::testing::Values(
        PlayingApplyCase{
            "SameSoundAndVolume", "rain", 50, "", {"slider 112=50", "slider 113=50"}, true, 105},
        // A name that matches no entry leaves the selection, and the sound, as they are.
        PlayingApplyCase{
            "UnlistedSound", "fire", 50, "", {"slider 112=50", "slider 113=50"}, true, 105},
        // The device takes a new Volume when it opens: restarted as at a slider's release.
        PlayingApplyCase{"SameSoundNewVolume",
                         "rain",
                         30,
                         "",
                         {"slider 112=70", "slider 113=50", "bnstop pressed=105", "drain", "drain",
                          "bnplay pressed=105"},
                         true,
                         105},
        PlayingApplyCase{"AnotherSound",
                         "crick",
                         50,
                         "",
                         {"slider 112=50", "slider 113=50", "bnstop pressed=105", "drain", "drain",
                          "freedat", "initdat crickets", "bnplay pressed=105"},
                         true,
                         105},
        // What cannot be loaded is not played: Stop latches, and bnplay has no box to add.
        PlayingApplyCase{"AnotherSoundThatDoesNotLoad",
                         "cricket",
                         50,
                         "crickets",
                         {"slider 112=50", "slider 113=50", "bnstop pressed=105", "drain", "drain",
                          "freedat", "initdat crickets", "repaint"},
                         false,
                         106},
        PlayingApplyCase{
            "ANameTooLongForItsField",
            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
            50,
            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
            {"slider 112=50", "slider 113=50", "bnstop pressed=105", "drain", "drain", "freedat",
             "initdat aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "repaint"},
            false,
            106}),
    [](const auto& p) { return std::string(p.param.name); });

// A restart closes and reopens the device, but the listener hears no stop: whatever looks
// while the restart lets the waiting messages through (the tray, the media controls) is told
// that the sound plays.
TEST_F(SoundPanelTest, ARestartIsNoStopToWhatLooksMeanwhile) {
  const std::pair<const char*, std::function<void()>> restarts[] = {
      {"a slider's end of scroll", [&] { panel.SliderEndScroll(40); }},
      {"the media controls' volume", [&] { panel.SetVolume(20); }},
      {"another sound chosen",
       [&] {
         view.selected = 1;
         panel.SoundChanged();
       }},
      {"settings with another volume",
       [&] {
         settings.Volume = 90;
         panel.ApplySettings();
       }},
  };
  std::vector<bool> seen;
  view.onDrain = [&] { seen.push_back(panel.Playing()); };
  view.selected = 2;
  engine.bnplay();
  for (const auto& [name, restart] : restarts) {
    SCOPED_TRACE(name);
    seen.clear();
    restart();
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_TRUE(engine.playing);
    EXPECT_TRUE(panel.Playing());
  }
  // A stop is one.
  panel.StopClicked();
  EXPECT_FALSE(panel.Playing());
}

// A listed name too long for Sound's field is loaded, which refuses it with the reason, and is
// not stored: cut to the field it would name another sound.
TEST_F(SoundPanelTest, SoundChangeStoresOnlyANameThatFitsItsField) {
  view.entries.push_back(std::string(39, 'a'));
  view.entries.push_back(std::string(45, 'a'));
  view.selected = 3;
  panel.SoundChanged();
  EXPECT_EQ(settings.Sound, std::string(39, 'a'));
  view.selected = 4;
  log.clear();
  panel.SoundChanged();
  EXPECT_EQ(settings.Sound, std::string(39, 'a'));
  EXPECT_EQ(log, (Log{"freedat", "initdat " + std::string(45, 'a')}));
}

// A Sound from a file that is too long for its field is loaded as it is (and so refused) rather
// than matched: the list may hold the sound of its first 39 characters.
TEST_F(SoundPanelTest, ApplySettingsLoadsALongSoundNameAsItIsAndSelectsNothing) {
  view.entries.push_back(std::string(39, 'a'));
  panel.SetupWindow(view.entries, queue);
  view.selected = 3;
  settings.Volume = 50;
  settings.Tempo = 50;
  settings.Sound = std::string(45, 'a');
  log.clear();
  panel.ApplySettings();
  EXPECT_EQ(log, (Log{"slider 112=50", "slider 113=50", "initdat " + std::string(45, 'a')}));
  EXPECT_EQ(view.selected, -1);
  EXPECT_EQ(settings.Sound, std::string(45, 'a'));
}

// The sound folders change while the program runs: the list follows them, the choice stays on
// its sound and nothing is loaded or stopped; a chosen sound that has gone stays, marked.
struct FolderChangeCase {
  const char* name;
  std::vector<std::string> before;
  int chosen;  // in before; -1: none
  std::vector<std::string> names;
  std::vector<std::string> after;
  int chosenAfter;
  int gone;
};

void PrintTo(const FolderChangeCase& c, std::ostream* os) {
  *os << c.name;
}

class FolderChangeTable : public ::testing::TestWithParam<FolderChangeCase> {};

TEST_P(FolderChangeTable, TheListFollowsTheFoldersAndKeepsTheChoice) {
  const FolderChangeCase& c = GetParam();
  TSettings settings;
  Log log;
  FakeView view{log};
  SoundPanel panel{view, settings};
  FakeEngine engine{log, panel};
  MessageQueue queue;
  panel.Attach(engine);
  panel.SetupWindow(c.before, queue);
  view.selected = c.chosen;
  log.clear();
  EXPECT_EQ(panel.SoundsChanged(c.names), c.after != c.before || c.gone >= 0);
  EXPECT_EQ(view.entries, c.after);
  EXPECT_EQ(panel.Entries(), c.after);
  EXPECT_EQ(view.selected, c.chosenAfter);
  EXPECT_EQ(view.gone, c.gone);
  EXPECT_TRUE(log.empty()) << log.front();  // the loaded sound is left alone
  // The same folders again change nothing.
  EXPECT_FALSE(panel.SoundsChanged(c.names));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderChangeTable,
    ::testing::Values(
        FolderChangeCase{"Added", {"a", "c"}, 1, {"a", "b", "c"}, {"a", "b", "c"}, 2, -1},
        FolderChangeCase{"OtherRemoved", {"a", "b", "c"}, 2, {"a", "c"}, {"a", "c"}, 1, -1},
        FolderChangeCase{"ChosenRemoved", {"a", "b", "c"}, 1, {"a", "c"}, {"a", "b", "c"}, 1, 1},
        FolderChangeCase{
            "ChosenLastRemovedWithOthers", {"a", "b", "c"}, 2, {"a"}, {"a", "c"}, 1, 1},
        FolderChangeCase{"AllRemoved", {"a", "b"}, 0, {}, {"a"}, 0, 0},
        FolderChangeCase{"NothingChosen", {"a", "b"}, -1, {"b"}, {"b"}, -1, -1},
        FolderChangeCase{"Unchanged", {"a", "b"}, 0, {"a", "b"}, {"a", "b"}, 0, -1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SoundPanelTest, AGoneSoundLeavesTheListWhenAnotherIsChosenOrComesBack) {
  view.selected = 1;  // crickets
  panel.SoundsChanged({"cricket", "rain"});
  ASSERT_EQ(view.gone, 1);
  // It comes back: no longer marked, still chosen.
  EXPECT_TRUE(panel.SoundsChanged({"cricket", "crickets", "rain"}));
  EXPECT_EQ(view.gone, -1);
  EXPECT_EQ(view.selected, 1);
  // Gone again, then the user chooses rain: the gone entry goes, rain is loaded.
  panel.SoundsChanged({"cricket", "rain"});
  view.selected = 2;
  log.clear();
  panel.SoundChanged();
  EXPECT_EQ(view.entries, (std::vector<std::string>{"cricket", "rain"}));
  EXPECT_EQ(view.selected, 1);
  EXPECT_EQ(view.gone, -1);
  EXPECT_EQ(log, (Log{"freedat", "initdat rain"}));
  EXPECT_EQ(settings.Sound, "rain");
  // Settings applied while a gone entry is chosen choose among the sounds that are there.
  panel.SoundsChanged({"cricket"});
  ASSERT_EQ(view.gone, 1);
  settings.Sound = "cri";
  panel.ApplySettings();
  EXPECT_EQ(view.entries, (std::vector<std::string>{"cricket"}));
  EXPECT_EQ(view.selected, 0);
}

// An added sound: the list is filled again from the folders and the sound chosen in it by its
// name, whatever the case of its file's name, as a choice of the user's (stored and loaded; a
// playing sound restarts with it). A name the new list lacks changes neither the choice nor
// what is loaded.
TEST_F(SoundPanelTest, AnAddedSoundIsListedAndChosenAsTheUserWouldChooseIt) {
  view.selected = 2;
  panel.SoundChanged();
  ASSERT_EQ(settings.Sound, "rain");
  log.clear();
  EXPECT_TRUE(panel.ShowAddedSound({"my rain", "cricket", "crickets", "rain"}, "My Rain"));
  EXPECT_EQ(view.entries, (std::vector<std::string>{"my rain", "cricket", "crickets", "rain"}));
  EXPECT_EQ(panel.Entries(), view.entries);
  EXPECT_EQ(view.selected, 0);
  EXPECT_EQ(settings.Sound, "my rain");
  EXPECT_EQ(log, (Log{"freedat", "initdat my rain"}));

  engine.playing = true;
  log.clear();
  EXPECT_TRUE(panel.ShowAddedSound({"my rain", "cricket", "crickets", "rain", "surf"}, "surf"));
  EXPECT_EQ(log, (Log{"bnstop pressed=106", "drain", "drain", "freedat", "initdat surf",
                      "bnplay pressed=106"}));

  log.clear();
  EXPECT_FALSE(panel.ShowAddedSound({"cricket", "surf"}, "fire"));
  EXPECT_EQ(view.entries, (std::vector<std::string>{"cricket", "surf"}));
  EXPECT_EQ(view.selected, 1) << "the choice as it was";
  EXPECT_EQ(settings.Sound, "surf");
  EXPECT_EQ(log, Log{});
}

}  // namespace
}  // namespace chv::test
