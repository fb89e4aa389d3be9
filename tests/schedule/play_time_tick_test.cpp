// The panel's tick on a virtual clock: a simulated panel stands in for the window, the engine
// and the window timer, and the timer fires when the virtual time reaches it.
#include "schedule/play_time_tick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/ports.h"
#include "platform/messages/message.h"

namespace chv {
namespace {

constexpr uint32_t UM_STOPSOUND = WM_USER + 38;
constexpr uint32_t UM_PLAYSOUND = WM_USER + 40;

constexpr int64_t Hms(int h, int m, int s = 0) {
  return (h * 3600 + m * 60 + s) * int64_t{1000};
}

class ScriptedProbe final : public SaverProbe {
 public:
  bool IsSaverRunning() override { return running; }
  bool running = false;
};

class RecordingBoxes final : public MessageBoxes {
 public:
  void Show(const UiText& text, const UiText& caption, MessageIcon icon) override {
    shown.push_back(text.English() + "|" + caption.English());
    EXPECT_EQ(icon, MessageIcon::None);
  }
  std::vector<std::string> shown;
};

// The panel with its engine and window timer, as far as the tick sees them. Its bnplay and
// bnstop call the scheduler where the engine does.
class SimPanel final : public TickHost {
 public:
  explicit SimPanel(const int64_t& nowMs) : nowMs_(nowMs) {}

  bool Playing() const override { return playing; }
  void bnplay() override {
    log.push_back("bnplay");
    if (playing) return;
    if (openFails) {
      pressed = kStopButtonId;
      return;
    }
    SetPlaying(true);
    tick->PlayStarted();
  }
  void bnstop() override {
    log.push_back("bnstop");
    SetPlaying(false);
    tick->Stopped(pressed);
  }
  void Latch(int16_t id) override {
    log.push_back("Latch " + std::to_string(id));
    pressed = id;
  }
  void PostToPanel(uint32_t message) override { posted.push_back(message); }
  bool SetTimer(uint16_t id, uint32_t intervalMs) override {
    EXPECT_EQ(id, kTickTimerId);
    armed = !timerFails;  // a timer that could not be set does not fire
    if (timerFails) return false;
    dueMs = nowMs_ + intervalMs;
    return true;
  }
  void KillTimer(uint16_t id) override {
    EXPECT_EQ(id, kTickTimerId);
    armed = false;
    ++kills;
  }
  // The output's master fade as a device keeps it: only while a device is open, and gone with
  // it (a device opened later plays at full level).
  void FadeOutput(uint32_t delayMs, uint32_t lengthMs) override {
    EXPECT_TRUE(playing) << "no device to fade";
    fades.push_back({nowMs_, delayMs, lengthMs});
    fading = true;
    silentAtMs = nowMs_ + delayMs + lengthMs;
  }
  void RestoreOutput() override {
    EXPECT_TRUE(playing) << "no device to restore";
    EXPECT_TRUE(fading) << "nothing to call off";
    ++restores;
    fading = false;
  }

  // The panel's handlers of the posted requests.
  void HandlePosted() {
    while (!posted.empty()) {
      const uint32_t m = posted.front();
      posted.pop_front();
      if (m == UM_STOPSOUND) {
        bnstop();
        Latch(kStopButtonId);
      } else if (m == UM_PLAYSOUND) {
        bnplay();
        Latch(kPlayButtonId);
      }
    }
  }
  void UserPlay() {
    pressed = kPlayButtonId;
    bnplay();
  }
  void UserStop() {
    pressed = kStopButtonId;
    bnstop();
  }

  PlayTimeTick* tick = nullptr;
  bool playing = false;
  bool openFails = false;
  bool timerFails = false;
  int16_t pressed = kStopButtonId;
  bool armed = false;
  int64_t dueMs = 0;
  int kills = 0;
  std::vector<std::string> log;
  std::deque<uint32_t> posted;
  std::vector<std::pair<int64_t, bool>> changes;  // (virtual ms, playing) at each change
  struct Fade {
    int64_t askedMs;
    uint32_t delayMs;
    uint32_t lengthMs;
  };
  std::vector<Fade> fades;
  int restores = 0;
  bool fading = false;  // the open device fades
  int64_t silentAtMs = 0;
  // At each stop: whether the device was fading and when it was to be silent.
  std::vector<std::pair<bool, int64_t>> stopsFading;

 private:
  void SetPlaying(bool p) {
    if (p != playing) changes.emplace_back(nowMs_, p);
    if (playing && !p) stopsFading.emplace_back(fading, silentAtMs);
    if (p != playing) fading = false;  // closed, or opened afresh
    playing = p;
  }
  const int64_t& nowMs_;
};

class TickTest : public ::testing::Test {
 protected:
  TickTest() {
    settings.TimerData.Enable = 1;
    panel.tick = &tick;
  }

  // Runs the virtual time forward to `ms`, firing the timer whenever it is due and handling
  // the posted requests after each tick.
  void RunUntil(int64_t ms) {
    while (panel.armed && panel.dueMs <= ms) {
      SetNow(panel.dueMs);
      ++ticks;
      tick.EvTimer(kTickTimerId);
      panel.HandlePosted();
    }
    SetNow(ms);
  }
  void SetNow(int64_t ms) {
    nowMs = ms;
    clock.Set(ms / 1000);
  }
  // Settings changed: a fresh scheduler, as the frame's ApplyTimerSettings makes.
  void Apply() { tick.ApplyTimerSettings(); }
  void Start(int64_t atMs) {
    SetNow(atMs);
    Apply();
  }

  TSettings settings;
  int64_t nowMs = 0;
  FixedClock clock;  // UTC time of day: ms 0 is midnight
  Random random;
  ScriptedProbe probe;
  RecordingBoxes boxes;
  SimPanel panel{nowMs};
  PlayTimeTick tick{TickDeps{panel, settings, clock, random, probe, boxes}};
  int ticks = 0;
};

TEST_F(TickTest, FixedLengthOfOneMinuteStopsAbout62SecondsAfterTheStart) {
  settings.TimerData.FixedLengthOn = 1;
  settings.TimerData.FixedMinutes = "1";
  Start(Hms(10, 0));
  panel.UserPlay();
  EXPECT_EQ(tick.Timer().State().PlayElapsed, 2000u);  // the tick that bnplay runs counts
  RunUntil(Hms(10, 1, 0));
  EXPECT_EQ(tick.Timer().State().PlayElapsed, 62000u);
  EXPECT_EQ(tick.Timer().State().Sleeping, 1);
  EXPECT_TRUE(panel.playing);
  RunUntil(Hms(10, 1, 2));
  EXPECT_FALSE(panel.playing);
  EXPECT_EQ(panel.changes.back().first, Hms(10, 1, 2));
  EXPECT_EQ(panel.pressed, kStopButtonId);
  EXPECT_EQ(tick.Timer().State().PlayElapsed, 0u);
  EXPECT_TRUE(boxes.shown.empty());
}

struct FixedStopCase {
  const char* name;
  int16_t randomOn;
  const char* sleepMinutes;
  int16_t pressedAfter;
};

void PrintTo(const FixedStopCase& c, std::ostream* os) {
  *os << c.name;
}

class FixedLengthStopTest : public TickTest, public ::testing::WithParamInterface<FixedStopCase> {};

TEST_P(FixedLengthStopTest, LatchFollowsOnlyAHardStop) {
  settings.TimerData.FixedLengthOn = 1;
  settings.TimerData.FixedMinutes = "1";
  settings.TimerData.RandomOn = GetParam().randomOn;
  settings.TimerData.SleepMinutes = GetParam().sleepMinutes;
  Start(0);
  panel.UserPlay();
  RunUntil(Hms(0, 1, 2));
  EXPECT_FALSE(panel.playing);
  EXPECT_EQ(panel.pressed, GetParam().pressedAfter);
}

INSTANTIATE_TEST_SUITE_P(Modes, FixedLengthStopTest,
                         ::testing::Values(FixedStopCase{"Alone", 0, "5", kStopButtonId},
                                           FixedStopCase{"RandomWithoutSleep", 1, "0",
                                                         kStopButtonId},
                                           FixedStopCase{"RandomWithSleep", 1, "5", kPlayButtonId}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TickTest, WindowAcrossMidnightStartsAndStopsEveryDay) {
  settings.TimerData.FixedTimeOn = 1;
  settings.TimerData.StartText = "22:00";
  settings.TimerData.StopText = "06:30";
  Start(Hms(21, 58, 1));  // ticks on the even seconds from 21:58:02
  RunUntil(Hms(24 + 24 + 7, 0));
  const std::vector<std::pair<int64_t, bool>> expected = {{Hms(22, 0, 0), true},
                                                          {Hms(24 + 6, 30, 0), false},
                                                          {Hms(24 + 22, 0, 0), true},
                                                          {Hms(48 + 6, 30, 0), false}};
  EXPECT_EQ(panel.changes, expected);
  EXPECT_EQ(panel.pressed, kStopButtonId);
}

// What the user is told the timer will do next, asked after every tick over a day's window:
// the start while silent and the stop while playing, each naming the moment (within a tick)
// at which the tick does it; nothing at all with the master switch off.
TEST_F(TickTest, NextChangeNamesTheStartWhileSilentAndTheStopWhilePlaying) {
  settings.TimerData.FixedTimeOn = 1;
  settings.TimerData.StartText = "6:30";
  settings.TimerData.StopText = "7:00";
  Start(Hms(6, 20, 1));  // ticks on the even seconds from 06:20:02
  struct Said {
    int64_t atMs;
    TimerChange::Kind kind;
    int64_t namedMs;
  };
  std::vector<Said> said;
  auto ask = [&] {
    const std::optional<TimerChange> c = tick.NextChange(panel.playing);
    ASSERT_TRUE(c.has_value()) << nowMs;
    said.push_back({nowMs, c->kind, nowMs + int64_t{c->inMs}});
  };
  ask();
  while (nowMs < Hms(7, 10)) {
    RunUntil(panel.dueMs);
    ask();
  }
  const std::vector<std::pair<int64_t, bool>> expected = {{Hms(6, 30), true}, {Hms(7, 0), false}};
  ASSERT_EQ(panel.changes, expected);
  for (const Said& s : said) {
    const bool silent = s.atMs < Hms(6, 30) || s.atMs >= Hms(7, 0);
    EXPECT_EQ(s.kind, silent ? TimerChange::Kind::Start : TimerChange::Kind::Stop) << s.atMs;
    const int64_t due = s.atMs < Hms(6, 30)  ? Hms(6, 30)
                        : s.atMs < Hms(7, 0) ? Hms(7, 0)
                                             : Hms(24 + 6, 30);
    EXPECT_LE(std::abs(s.namedMs - due), 2000) << s.atMs;
  }

  settings.TimerData.Enable = 0;
  Apply();
  EXPECT_FALSE(tick.NextChange(false).has_value());
  EXPECT_FALSE(tick.NextChange(true).has_value());
}

TEST_F(TickTest, EqualStartAndStopTimesLeavePlayLatchedWhileSilent) {
  settings.TimerData.FixedTimeOn = 1;
  settings.TimerData.StartText = "7:00";
  settings.TimerData.StopText = "0700";
  Start(Hms(6, 59, 1));
  RunUntil(Hms(7, 0, 0));
  // The outer tick starts; the tick inside bnplay stops at once and latches Stop; the outer
  // tick then latches Play.
  EXPECT_EQ(panel.log, (std::vector<std::string>{"bnplay", "bnstop", "Latch 106", "Latch 105"}));
  EXPECT_FALSE(panel.playing);
  EXPECT_EQ(panel.pressed, kPlayButtonId);
  RunUntil(Hms(7, 5));
  EXPECT_EQ(panel.log.size(), 4u);  // nothing more that minute or after
}

TEST_F(TickTest, RestartWithinTheStopMinuteIsNotStoppedAgain) {
  settings.TimerData.FixedTimeOn = 1;
  settings.TimerData.StopText = "23:00";
  Start(Hms(22, 59));
  panel.UserPlay();
  RunUntil(Hms(23, 0, 30));
  ASSERT_FALSE(panel.playing);
  panel.UserPlay();
  RunUntil(Hms(23, 10));
  EXPECT_TRUE(panel.playing);
}

// Play and sleep periods last until the first tick past their target, plus the tick that acts.
int64_t PeriodMs(uint32_t targetMs) {
  return 2000 * (int64_t{targetMs} / 2000 + 1);
}

TEST_F(TickTest, RandomCyclesOverTwoDaysFollowTheSharedGenerator) {
  settings.TimerData.RandomOn = 1;
  settings.TimerData.PlayMinutes = "2";
  settings.TimerData.SleepMinutes = "1";
  random.srand(2024);
  Random reference = random;
  Start(0);
  const uint32_t firstSleep = static_cast<uint32_t>(TTimer::RandomDuration(1, reference));
  uint32_t playTarget = static_cast<uint32_t>(TTimer::RandomDuration(2, reference));
  EXPECT_NE(firstSleep, 0u);
  panel.UserPlay();
  RunUntil(Hms(48, 0));

  ASSERT_GT(panel.changes.size(), 500u);
  int64_t playedMs = 0, sleptMs = 0;
  for (size_t i = 0; i + 1 < panel.changes.size(); i += 2) {
    const int64_t playMs = panel.changes[i + 1].first - panel.changes[i].first;
    ASSERT_EQ(playMs, PeriodMs(playTarget)) << "play period " << i / 2;
    playedMs += playMs;
    // Each stop draws the sleep period that follows, each resumption the next play period.
    const uint32_t sleepTarget = static_cast<uint32_t>(TTimer::RandomDuration(1, reference));
    if (i + 2 >= panel.changes.size()) break;
    const int64_t sleepMs = panel.changes[i + 2].first - panel.changes[i + 1].first;
    ASSERT_EQ(sleepMs, PeriodMs(sleepTarget)) << "sleep period " << i / 2;
    sleptMs += sleepMs;
    playTarget = static_cast<uint32_t>(TTimer::RandomDuration(2, reference));
  }
  EXPECT_EQ(panel.pressed, kPlayButtonId);  // a cycle never releases Play
  // Around the averages: 2 and 1 minutes, plus the tick a period ends on.
  const double cycles = static_cast<double>(panel.changes.size() / 2);
  EXPECT_NEAR(static_cast<double>(playedMs) / cycles, 121000, 12000);
  EXPECT_NEAR(static_cast<double>(sleptMs) / cycles, 61000, 6000);
}

TEST_F(TickTest, FixedLengthStopsSleepForTheSleepPeriodDrawnLast) {
  settings.TimerData.FixedLengthOn = 1;
  settings.TimerData.FixedMinutes = "10";
  settings.TimerData.RandomOn = 1;
  settings.TimerData.PlayMinutes = "0";
  settings.TimerData.SleepMinutes = "5";
  random.srand(7);
  Random reference = random;
  Start(0);
  const uint32_t sleepTarget = static_cast<uint32_t>(TTimer::RandomDuration(5, reference));
  panel.UserPlay();
  RunUntil(Hms(6, 0));
  ASSERT_GT(panel.changes.size(), 20u);
  for (size_t i = 0; i + 1 < panel.changes.size(); ++i) {
    const int64_t ms = panel.changes[i + 1].first - panel.changes[i].first;
    EXPECT_EQ(ms, panel.changes[i].second ? PeriodMs(600000) : PeriodMs(sleepTarget)) << i;
  }
  EXPECT_EQ(panel.pressed, kPlayButtonId);
}

struct AsleepAtStopCase {
  const char* name;
  const char* startText;
  bool resumesBeforeStart;
};

void PrintTo(const AsleepAtStopCase& c, std::ostream* os) {
  *os << c.name;
}

class AsleepAtStopTimeTest : public TickTest,
                             public ::testing::WithParamInterface<AsleepAtStopCase> {};

TEST_P(AsleepAtStopTimeTest, Resumes) {
  settings.TimerData.RandomOn = 1;
  settings.TimerData.FixedTimeOn = 1;
  settings.TimerData.PlayMinutes = "1";
  settings.TimerData.SleepMinutes = "30";
  settings.TimerData.StartText = GetParam().startText;
  settings.TimerData.StopText = "2:00";
  random.srand(11);
  Start(Hms(1, 50));
  panel.UserPlay();
  RunUntil(Hms(1, 59));  // a play period of at most two minutes has run out
  ASSERT_FALSE(panel.playing);
  ASSERT_EQ(tick.Timer().State().Sleeping, 1);
  RunUntil(Hms(2, 0, 2));
  EXPECT_EQ(tick.Timer().State().Sleeping, GetParam().resumesBeforeStart ? 1 : 0);
  RunUntil(Hms(7, 59));  // sleep periods are at most 60 minutes
  EXPECT_EQ(panel.playing || panel.changes.size() > 2, GetParam().resumesBeforeStart);
  RunUntil(Hms(8, 0, 2));
  if (!GetParam().resumesBeforeStart) {
    EXPECT_TRUE(panel.playing);  // the start time
  }
}

INSTANTIATE_TEST_SUITE_P(Times, AsleepAtStopTimeTest,
                         ::testing::Values(AsleepAtStopCase{"BothTimes", "8:00", false},
                                           AsleepAtStopCase{"OnlyStopTime", "", true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct ArmCase {
  const char* name;
  void (*set)(TSettings&);
  int ticksInAnHour;
};

void PrintTo(const ArmCase& c, std::ostream* os) {
  *os << c.name;
}

class ArmingTest : public TickTest, public ::testing::WithParamInterface<ArmCase> {};

TEST_P(ArmingTest, TicksOnlyWhileNeeded) {
  GetParam().set(settings);
  Start(0);
  EXPECT_EQ(panel.armed, GetParam().ticksInAnHour > 0);
  RunUntil(Hms(1, 0));
  EXPECT_EQ(ticks, GetParam().ticksInAnHour);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ArmingTest,
    ::testing::Values(ArmCase{"NothingSet", [](TSettings&) {}, 0},
                      ArmCase{"ModesWithTimerOff",
                              [](TSettings& s) {
                                s.TimerData.Enable = 0;
                                s.TimerData.RandomOn = s.TimerData.FixedTimeOn = 1;
                              },
                              0},
                      // First tick after 1 s, then every 2 s: 1, 3, ... 3599.
                      ArmCase{"FixedTimeWithoutTimes",
                              [](TSettings& s) { s.TimerData.FixedTimeOn = 1; }, 1800},
                      ArmCase{"SaverReactionWithTimerOff",
                              [](TSettings& s) {
                                s.TimerData.Enable = 0;
                                s.ScreenInactive = 1;
                              },
                              1800},
                      // 80 s of play would be needed before the fixed length lets the tick go;
                      // silent, the counter stays 0.
                      ArmCase{"FixedLengthWhileSilent",
                              [](TSettings& s) {
                                s.TimerData.FixedLengthOn = 1;
                                s.TimerData.FixedMinutes = "1";
                              },
                              1800}),
    [](const auto& p) { return std::string(p.param.name); });

// With the option set, every stop the scheduler makes comes with the device silent exactly
// then, after a 10-second fall asked for once; without it nothing is asked.
struct FadeCase {
  const char* name;
  void (*set)(TimerSettings&);
  int64_t startMs;
  int64_t untilMs;
  size_t stops;  // the scheduler's stops in that time
};

void PrintTo(const FadeCase& c, std::ostream* os) {
  *os << c.name;
}

class FadeAtStopTest : public TickTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeAtStopTest, SilenceComesAtTheStop) {
  GetParam().set(settings.TimerData);
  std::vector<std::pair<int64_t, bool>> withFade;
  for (const bool option : {true, false}) {
    SCOPED_TRACE(option ? "option on" : "option off");
    settings.FadeOutOnTimerStop = option;
    panel.changes.clear();
    panel.fades.clear();
    panel.stopsFading.clear();
    random.srand(5);
    Start(GetParam().startMs);
    panel.UserPlay();
    RunUntil(GetParam().untilMs);
    ASSERT_EQ(panel.stopsFading.size(), GetParam().stops);
    if (!option) {
      EXPECT_TRUE(panel.fades.empty());
      EXPECT_EQ(panel.changes, withFade) << "the fade moves no start or stop";
      continue;
    }
    withFade = panel.changes;
    ASSERT_EQ(panel.fades.size(), GetParam().stops) << "one request for each stop";
    size_t stop = 0;
    for (size_t i = 0; i < panel.changes.size(); ++i) {
      if (panel.changes[i].second) continue;
      const int64_t at = panel.changes[i].first;
      EXPECT_TRUE(panel.stopsFading[stop].first) << "stop at " << at;
      EXPECT_EQ(panel.stopsFading[stop].second, at) << "silent when it stops";
      const SimPanel::Fade& f = panel.fades[stop];
      // A play period shorter than the fade falls from its first tick on.
      const int64_t played = at - panel.changes[i - 1].first;
      const int64_t length = std::min<int64_t>(kFadeMs, played);
      EXPECT_EQ(f.lengthMs, length);
      EXPECT_EQ(f.askedMs + f.delayMs, at - length) << "full level until 10 s before";
      EXPECT_LE(at - f.askedMs, int64_t{kFadeMs + kTickMs});
      ++stop;
    }
    EXPECT_EQ(panel.restores, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, FadeAtStopTest,
                         ::testing::Values(FadeCase{"FixedLength",
                                                    [](TimerSettings& timer) {
                                                      timer.FixedLengthOn = 1;
                                                      timer.FixedMinutes = "1";
                                                    },
                                                    Hms(10, 0), Hms(10, 5), 1},
                                           // Pauses of the random cycle fade too, and each play
                                           // after one starts at full level.
                                           FadeCase{"RandomCycle",
                                                    [](TimerSettings& timer) {
                                                      timer.RandomOn = 1;
                                                      timer.PlayMinutes = "1";
                                                      timer.SleepMinutes = "1";
                                                    },
                                                    Hms(10, 0), Hms(10, 40), 20},
                                           FadeCase{"StopTime",
                                                    [](TimerSettings& timer) {
                                                      timer.FixedTimeOn = 1;
                                                      timer.StopText = "23:00";
                                                    },
                                                    Hms(22, 58, 1), Hms(23, 10), 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// A fade under way is called off when its stop goes away, and the sound plays on at full level.
struct CallOffCase {
  const char* name;
  void (*act)(TickTest&, TSettings&, SimPanel&, PlayTimeTick&);
  bool restores;  // the device still open, called off by RestoreOutput
};

void PrintTo(const CallOffCase& c, std::ostream* os) {
  *os << c.name;
}

class FadeCallOffTest : public TickTest, public ::testing::WithParamInterface<CallOffCase> {
 public:
  void Run(int64_t ms) { RunUntil(ms); }
};

TEST_P(FadeCallOffTest, BackToFullLevel) {
  settings.FadeOutOnTimerStop = 1;
  settings.TimerData.FixedLengthOn = 1;
  settings.TimerData.FixedMinutes = "1";
  Start(0);
  panel.UserPlay();
  RunUntil(Hms(0, 0, 57));  // the stop is at 64 s: the fade was asked for at 53 s
  ASSERT_TRUE(panel.fading);
  ASSERT_EQ(panel.fades.size(), 1u);
  GetParam().act(*this, settings, panel, tick);
  EXPECT_FALSE(panel.fading);
  EXPECT_EQ(panel.restores, GetParam().restores ? 1 : 0);
  const size_t asked = panel.fades.size();
  RunUntil(Hms(0, 0, 58));
  EXPECT_FALSE(panel.fading) << "not asked again at once";
  EXPECT_EQ(panel.fades.size(), asked);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FadeCallOffTest,
    ::testing::Values(
        CallOffCase{"TimerSettingsApplied",
                    [](TickTest&, TSettings&, SimPanel&, PlayTimeTick& playTick) {
                      playTick.ApplyTimerSettings();
                    },
                    true},
        CallOffCase{"MasterSwitchOff",
                    [](TickTest&, TSettings& s, SimPanel&, PlayTimeTick& playTick) {
                      s.TimerData.Enable = 0;
                      playTick.ApplyTimerSettings();
                    },
                    true},
        CallOffCase{"OptionOff",
                    [](TickTest& test, TSettings& s, SimPanel&, PlayTimeTick&) {
                      s.FadeOutOnTimerStop = 0;
                      static_cast<FadeCallOffTest&>(test).Run(Hms(0, 0, 57) + 2000);
                    },
                    true},
        // Stop and Play by hand: a device of its own, at full level, and fresh counters.
        CallOffCase{"UserStopAndPlay",
                    [](TickTest&, TSettings&, SimPanel& p, PlayTimeTick&) {
                      p.UserStop();
                      p.UserPlay();
                    },
                    false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TickTest, AStopThatMovesByMoreThanATickIsFadedTowardsAgain) {
  settings.FadeOutOnTimerStop = 1;
  settings.TimerData.FixedTimeOn = 1;
  settings.TimerData.StopText = "23:00";
  Start(Hms(22, 59, 40));
  panel.UserPlay();
  RunUntil(Hms(22, 59, 50));
  ASSERT_EQ(panel.fades.size(), 1u);
  // The clock jumps ahead by five seconds: the stop is two ticks sooner.
  SetNow(Hms(22, 59, 57));
  panel.dueMs = nowMs + 1;
  RunUntil(Hms(23, 0, 10));
  ASSERT_EQ(panel.fades.size(), 2u);
  EXPECT_EQ(panel.restores, 0);
  ASSERT_EQ(panel.stopsFading.size(), 1u);
  EXPECT_EQ(panel.stopsFading[0].second, panel.changes.back().first) << "silent at the stop";
}

TEST_F(TickTest, TheFirstTickThatFindsNothingToDoKillsTheTimerForGood) {
  settings.ScreenActive = -1;
  settings.TimerData.Enable = 0;
  Start(0);
  RunUntil(Hms(0, 1));
  ASSERT_TRUE(panel.armed);
  settings.ScreenActive = 0;  // the Screen Saver page turned it off
  const int before = ticks;
  RunUntil(Hms(0, 1, 2));
  EXPECT_EQ(ticks, before + 1);
  EXPECT_FALSE(panel.armed);
  EXPECT_EQ(panel.kills, 1);
  RunUntil(Hms(1, 1, 2));
  EXPECT_EQ(ticks, before + 1);
}

TEST_F(TickTest, TimerThatCannotBeSetIsReportedByWhoSetIt) {
  settings.ScreenActive = 1;
  Start(0);
  ASSERT_TRUE(panel.armed);
  panel.timerFails = true;
  RunUntil(Hms(0, 0, 1));
  EXPECT_FALSE(panel.armed);
  tick.SpinTimer();
  EXPECT_EQ(boxes.shown, (std::vector<std::string>{"Windows timer error.|EvTimer",
                                                   "Windows timer error.|SpinTimer"}));
}

TEST_F(TickTest, ScheduledStartWhosePlaybackFailsLeavesPlayLatched) {
  settings.TimerData.FixedTimeOn = 1;
  settings.TimerData.StartText = "8:00";
  panel.openFails = true;
  Start(Hms(7, 59, 1));
  RunUntil(Hms(8, 5));
  EXPECT_FALSE(panel.playing);
  EXPECT_EQ(panel.pressed, kPlayButtonId);
  EXPECT_EQ(std::count(panel.log.begin(), panel.log.end(), "bnplay"), 1);
}

struct ReactionCase {
  const char* name;
  int16_t screenActive;
  int16_t screenInactive;
  bool playing;
  bool saverStarts;  // else it ends
  uint32_t posted;   // 0: nothing
};

void PrintTo(const ReactionCase& c, std::ostream* os) {
  *os << c.name;
}

class ReactionTest : public TickTest, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(ReactionTest, PostsTheRequestOnlyForTheMatchingEvent) {
  const ReactionCase& c = GetParam();
  settings.TimerData.Enable = 0;
  settings.ScreenActive = c.screenActive;
  settings.ScreenInactive = c.screenInactive;
  probe.running = !c.saverStarts;
  Start(0);
  if (c.playing) panel.UserPlay();  // its tick polls the first state
  RunUntil(Hms(0, 0, 1));
  panel.log.clear();
  ASSERT_TRUE(panel.posted.empty());
  probe.running = c.saverStarts;
  SetNow(panel.dueMs);
  tick.EvTimer(kTickTimerId);
  EXPECT_EQ(tick.SaverDetect().State(),
            c.saverStarts ? TScreenSaverDetect::kStarted : TScreenSaverDetect::kEnded);
  const std::deque<uint32_t> expected =
      c.posted ? std::deque<uint32_t>{c.posted} : std::deque<uint32_t>{};
  EXPECT_EQ(panel.posted, expected);
  EXPECT_TRUE(panel.log.empty());  // posted, not called
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReactionTest,
    ::testing::Values(ReactionCase{"StopWhenSaverStarts", -1, 0, true, true, UM_STOPSOUND},
                      ReactionCase{"StopWhenSaverEnds", 0, -1, true, false, UM_STOPSOUND},
                      ReactionCase{"StartWhenSaverStarts", 1, 0, false, true, UM_PLAYSOUND},
                      ReactionCase{"StartWhenSaverEnds", 0, 1, false, false, UM_PLAYSOUND},
                      ReactionCase{"StartWhileAlreadyPlaying", 1, 1, true, true, 0},
                      ReactionCase{"StopWhileSilent", -1, -1, false, true, 0},
                      ReactionCase{"OtherEvent", 0, -1, true, true, 0},
                      ReactionCase{"OtherValueIsNoAction", 2, 2, false, true, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TickTest, StopsWhileTheSaverRunsAndStartsWhenItEnds) {
  settings.ScreenActive = -1;
  settings.ScreenInactive = 1;
  Start(0);
  panel.UserPlay();
  RunUntil(Hms(0, 1));
  probe.running = true;
  RunUntil(Hms(0, 1, 2));
  EXPECT_FALSE(panel.playing);
  EXPECT_EQ(panel.pressed, kStopButtonId);
  RunUntil(Hms(0, 30));
  EXPECT_FALSE(panel.playing);
  probe.running = false;
  RunUntil(Hms(0, 30, 2));
  EXPECT_TRUE(panel.playing);
  EXPECT_EQ(panel.pressed, kPlayButtonId);
  EXPECT_EQ(panel.changes.size(), 3u);
}

TEST_F(TickTest, LostOutputLeavesTheSchedulerAsTheUsersStopDoes) {
  settings.TimerData.RandomOn = 1;
  settings.TimerData.PlayMinutes = "1";
  settings.TimerData.SleepMinutes = "1";
  Start(0);
  panel.UserPlay();
  // Lost between the tick that finds the play period run out and the tick that would pause.
  while (tick.Timer().State().Sleeping == 0) RunUntil(panel.dueMs);
  ASSERT_TRUE(panel.playing);

  panel.playing = false;  // the engine took the device down and latched Stop
  panel.pressed = kStopButtonId;
  tick.DeviceLost();
  EXPECT_EQ(tick.Timer().State().PlayElapsed, 0u);
  EXPECT_EQ(tick.Timer().State().SleepElapsed, 0u);
  EXPECT_EQ(tick.Timer().State().Sleeping, 0);
  panel.log.clear();
  RunUntil(nowMs + Hms(1, 0));
  EXPECT_TRUE(panel.log.empty());  // no sleep counted, so no start against the lost output
  EXPECT_TRUE(panel.armed);        // the tick stays for the next start

  panel.UserPlay();  // the output is back
  EXPECT_TRUE(panel.playing);
  EXPECT_EQ(tick.Timer().State().PlayElapsed, 2000u);
}

}  // namespace
}  // namespace chv
