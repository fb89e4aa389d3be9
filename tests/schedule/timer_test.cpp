// The scheduler's own rules: parsing, random periods and their draws, and the checks one tick
// at a time. Whole runs through the tick are in play_time_tick_test.cpp.
#include "schedule/timer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace chv {
namespace {

struct ParseCase {
  const char* text;
  std::optional<std::pair<int, int>> time;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class ParseTimeTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTimeTest, Parses) {
  const ParseCase& c = GetParam();
  const std::optional<TTime> t = TTimer::ParseTime(c.text);
  ASSERT_EQ(t.has_value(), c.time.has_value());
  if (!t) return;
  EXPECT_EQ(t->Hour(), c.time->first);
  EXPECT_EQ(t->Minute(), c.time->second);
  EXPECT_EQ(t->second, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseTimeTest,
    ::testing::Values(ParseCase{"0730", {{7, 30}}},  // third digit: minutes
                      ParseCase{"7:05", {{7, 5}}}, ParseCase{"7:05 pm", {{19, 5}}},
                      ParseCase{"7:05 PM", {{19, 5}}}, ParseCase{"7:05 am", {{7, 5}}},
                      ParseCase{":30", {{0, 30}}}, ParseCase{"25:99", {{1, 39}}},  // mod 24, mod 60
                      ParseCase{"12pm", {{0, 0}}},                                 // 24 wraps
                      ParseCase{"p7", {{7, 0}}},                                   // 12, then 127
                      ParseCase{"7 05", {{22, 5}}},                                // blanks ignored
                      ParseCase{"-7:30", {{7, 30}}},
                      ParseCase{"noon", {{0, 0}}},  // no digits: 00:00
                      ParseCase{"", std::nullopt}));

TEST(MinutesTest, ReadsLikeADecimalConversion) {
  const std::pair<const char*, int> cases[] = {
      {"", 0},    {"abc", 0},  {"15", 15}, {"  \t15", 15}, {"+7", 7},
      {"-3", -3}, {"12x", 12}, {"1 2", 1}, {"x12", 0},     {"70000", 4464},  // wraps to 16 bits
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(TTimer::Minutes(text), value) << text;
}

TEST(RandomDurationTest, ScalesOneDrawToFourTimesMinutesMilliseconds) {
  Random random;  // state 1: the next draws are 346, 130, 10982
  EXPECT_EQ(TTimer::RandomDuration(10, random), 4 * 316 * 10);
  EXPECT_EQ(TTimer::RandomDuration(0, random), 0);  // still uses up a draw
  EXPECT_EQ(TTimer::RandomDuration(-2, random), 4 * 10054 * -2);
}

TEST(RandomDurationTest, WrapsAs32BitProduct) {
  Random random;
  random.srand(64);  // next draw 22163: 4 * 20290 * 32767 does not fit in 31 bits
  EXPECT_EQ(TTimer::RandomDuration(32767, random), -1635597576);
}

TimerSettings Enabled() {
  TimerSettings s;
  s.Enable = 1;
  return s;
}

TEST(TTimerTest, ConstructionDrawsTheSleepPeriodFirst) {
  TimerSettings s = Enabled();
  s.PlayMinutes = "5";
  s.SleepMinutes = "3";
  s.FixedMinutes = "2";
  s.StartText = "22:00";
  Random random;  // draws 346 then 130
  TTimer t(s, random);
  EXPECT_EQ(t.State().SleepTarget, 1264u * 3);
  EXPECT_EQ(t.State().PlayTarget, 476u * 5);
  EXPECT_EQ(t.State().FixedLengthMs, 120000u);
  ASSERT_TRUE(t.State().StartTime);
  EXPECT_EQ(t.State().StartTime->Hour(), 22);
  EXPECT_FALSE(t.State().StopTime);
  EXPECT_EQ(t.State().PlayElapsed, 0u);
  EXPECT_EQ(t.State().Sleeping, 0);
}

TEST(TTimerTest, DisabledChecksDoNothingAndCountNothing) {
  TimerSettings s;
  s.FixedLengthOn = s.RandomOn = s.FixedTimeOn = 1;
  s.FixedMinutes = s.PlayMinutes = s.SleepMinutes = "1";
  s.StartText = s.StopText = "0:00";
  Random random;
  TTimer t(s, random);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(t.CheckStop(2000, {0, 0, 0}), TTimer::kNothing);
    EXPECT_EQ(t.CheckStart(2000, {0, 0, 0}), TTimer::kNothing);
  }
  EXPECT_EQ(t.State().PlayElapsed, 0u);
  EXPECT_FALSE(t.IsActive());
}

TEST(TTimerTest, PlayLimitStopsOnTheSecondTickThatFindsItExceeded) {
  TimerSettings s = Enabled();
  s.FixedLengthOn = 1;
  s.FixedMinutes = "1";
  Random random;
  TTimer t(s, random);
  for (int tick = 1; tick <= 30; ++tick) ASSERT_EQ(t.CheckStop(2000, {}), TTimer::kNothing);
  EXPECT_EQ(t.State().Sleeping, 0);  // 60000 is not more than 60000
  EXPECT_EQ(t.CheckStop(2000, {}), TTimer::kNothing);
  EXPECT_EQ(t.State().Sleeping, 1);
  EXPECT_EQ(t.CheckStop(2000, {}), TTimer::kHardStop);
  // Non-positive tick lengths count nothing.
  t.ResetCounters();
  t.CheckStop(0, {});
  t.CheckStop(-2000, {});
  EXPECT_EQ(t.State().PlayElapsed, 0u);
}

TEST(TTimerTest, SleepEndsOnTheFirstTickPastItsTarget) {
  TimerSettings s = Enabled();
  s.RandomOn = 1;
  s.PlayMinutes = "1";
  s.SleepMinutes = "500";  // every sleep target a whole number of ticks
  Random random;           // first draw 346: 4 * 316 * 500 ms
  TTimer t(s, random);
  ASSERT_EQ(t.State().SleepTarget, 632000u);
  EXPECT_EQ(t.CheckStart(2000, {}), TTimer::kNothing);  // not asleep: counts nothing
  EXPECT_EQ(t.State().SleepElapsed, 0u);
  t.SetSleeping(1);
  for (int tick = 1; tick <= 316; ++tick) ASSERT_EQ(t.CheckStart(2000, {}), TTimer::kNothing);
  const uint32_t drawsBefore = random.State();
  EXPECT_EQ(t.CheckStart(2000, {}), TTimer::kCycle);
  EXPECT_NE(random.State(), drawsBefore);  // a new play period was drawn
  EXPECT_EQ(t.State().Sleeping, 0);
  EXPECT_EQ(t.State().PlayElapsed, 0u);
}

TEST(TTimerTest, StopTimeIsComparedOncePerMinute) {
  TimerSettings s = Enabled();
  s.FixedTimeOn = 1;
  s.StopText = "6:30";
  Random random;
  TTimer t(s, random);
  EXPECT_EQ(t.CheckStop(2000, {6, 29, 58}), TTimer::kNothing);
  EXPECT_EQ(t.CheckStop(2000, {6, 30, 0}), TTimer::kHardStop);
  EXPECT_EQ(t.CheckStop(2000, {6, 30, 2}), TTimer::kNothing);  // same minute
  EXPECT_EQ(t.CheckStop(2000, {6, 31, 0}), TTimer::kNothing);
  EXPECT_EQ(t.CheckStop(2000, {6, 30, 0}), TTimer::kHardStop);  // a next day knows no date
}

struct ActiveCase {
  const char* name;
  TimerSettings settings;
  uint32_t playedMs;
  bool active;
};

void PrintTo(const ActiveCase& c, std::ostream* os) {
  *os << c.name;
}

TimerSettings With(void (*edit)(TimerSettings&)) {
  TimerSettings s = Enabled();
  edit(s);
  return s;
}

class IsActiveTest : public ::testing::TestWithParam<ActiveCase> {};

TEST_P(IsActiveTest, Answers) {
  Random random;
  TTimer t(GetParam().settings, random);
  for (uint32_t ms = 0; ms < GetParam().playedMs; ms += 2000) t.CheckStop(2000, {});
  EXPECT_EQ(t.IsActive(), GetParam().active);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, IsActiveTest,
    ::testing::Values(ActiveCase{"NothingOn", Enabled(), 0, false},
                      ActiveCase{"FixedLengthJustUnder20sPast", With([](TimerSettings& s) {
                                   s.FixedLengthOn = 1, s.FixedMinutes = "1";
                                 }),
                                 78000, true},
                      ActiveCase{"FixedLength20sPast", With([](TimerSettings& s) {
                                   s.FixedLengthOn = 1, s.FixedMinutes = "1";
                                 }),
                                 80000, false},
                      ActiveCase{"FixedLengthZero", With([](TimerSettings& s) {
                                   s.FixedLengthOn = 1, s.FixedMinutes = "0";
                                 }),
                                 0, false},
                      ActiveCase{"FixedTimeWithoutTimes",
                                 With([](TimerSettings& s) { s.FixedTimeOn = 1; }), 0, true},
                      ActiveCase{"RandomWithBothAveragesZero",
                                 With([](TimerSettings& s) { s.RandomOn = 1; }), 0, true}),
    [](const auto& p) { return std::string(p.param.name); });

// TimeToStop against the ticks themselves: a sound plays from a start time, one CheckStop per
// tick, and after every tick that stops nothing the answer must name the tick that does stop.
struct StopCase {
  const char* name;
  TimerSettings settings;
  int startSecond;   // time of day of the first tick, in seconds
  int16_t sleeping;  // the run-out mark as the sound starts
  uint32_t tickMs;   // the real interval between ticks; the scheduler counts 2000 each
  int withinTicks;   // how far an answer given within the last kFadeTicks may miss

  int stopsAtTick;          // -1: never stops (and TimeToStop says none)
  int startedInStopMinute;  // the stop minute was compared already, as after a start by hand
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

class TimeToStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(TimeToStopTest, NamesTheTickThatStops) {
  const StopCase& c = GetParam();
  Random random;
  TTimer t(c.settings, random);
  t.SetSleeping(c.sleeping);
  auto timeAt = [&](int tick) {
    const int64_t ms = int64_t{c.startSecond} * 1000 + int64_t{tick} * c.tickMs;
    const int64_t sec = ms / 1000 % 86400;  // the clock's whole seconds
    return TTime{static_cast<int16_t>(sec / 3600), static_cast<int16_t>(sec / 60 % 60),
                 static_cast<int16_t>(sec % 60)};
  };
  if (c.startedInStopMinute) {
    ASSERT_EQ(t.CheckStop(0, timeAt(0)), TTimer::kHardStop);
  }
  std::vector<std::pair<int, int64_t>> predicted;  // (tick, stopping tick it named)
  int stoppedAt = -1;
  constexpr int kMaxTicks = 50000;  // more than a day of ticks
  for (int tick = 1; tick <= kMaxTicks; ++tick) {
    if (t.CheckStop(2000, timeAt(tick)) != TTimer::kNothing) {
      stoppedAt = tick;
      break;
    }
    const std::optional<uint32_t> left = t.TimeToStop(timeAt(tick));
    if (c.stopsAtTick < 0) {
      ASSERT_FALSE(left.has_value()) << "tick " << tick;
      if (tick > 1000) break;
      continue;
    }
    ASSERT_TRUE(left.has_value()) << "tick " << tick;
    ASSERT_EQ(*left % 2000, 0u) << "tick " << tick;
    predicted.emplace_back(tick, tick + int64_t{*left / 2000});
  }
  EXPECT_EQ(stoppedAt, c.stopsAtTick);
  if (c.stopsAtTick < 0) return;
  ASSERT_FALSE(predicted.empty());
  // Late ticks put a stop time off by their lateness summed over the ticks still to come:
  // within a tick over the fade's last ticks, which is what the answer is asked for.
  constexpr int kFadeTicks = 6;
  for (const auto& [tick, named] : predicted) {
    if (c.withinTicks == 0 || stoppedAt - tick <= kFadeTicks) {
      ASSERT_LE(std::abs(named - stoppedAt), c.withinTicks) << "asked after tick " << tick;
    }
  }
}

TimerSettings Fixed(const char* minutes) {
  TimerSettings s = Enabled();
  s.FixedLengthOn = 1;
  s.FixedMinutes = minutes;
  return s;
}

TimerSettings StopAt(const char* text) {
  TimerSettings s = Enabled();
  s.FixedTimeOn = 1;
  s.StopText = text;
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TimeToStopTest,
    ::testing::Values(
        // 62000 ms marks the period run out, 64000 ms stops.
        StopCase{"FixedLength", Fixed("1"), 0, 0, 2000, 0, 32, 0},
        StopCase{"FixedLengthAlreadyMarked", Fixed("1"), 0, 1, 2000, 0, 31, 0},
        StopCase{"FixedLengthLateTicks", Fixed("1"), 0, 0, 2300, 0, 32, 0},
        // Random play: the play target is the second draw, 130: 4 * 119 * 300 = 142800 ms,
        // exceeded at 144000 ms (tick 72), stopped a tick later.
        StopCase{"RandomPlay", With([](TimerSettings& s) {
                   s.RandomOn = 1, s.PlayMinutes = "300", s.SleepMinutes = "1";
                 }),
                 0, 0, 2000, 0, 73, 0},
        StopCase{"RandomPlayShorterThanFixed", With([](TimerSettings& s) {
                   s.FixedLengthOn = 1, s.FixedMinutes = "5", s.RandomOn = 1, s.PlayMinutes = "300";
                 }),
                 0, 0, 2000, 0, 73, 0},
        StopCase{"FixedShorterThanRandom", With([](TimerSettings& s) {
                   s.FixedLengthOn = 1, s.FixedMinutes = "1", s.RandomOn = 1,
                   s.PlayMinutes = "3000";
                 }),
                 0, 0, 2000, 0, 32, 0},
        // 06:25:01 + 2 s per tick: the first tick at or after 06:30:00 is 06:30:01, tick 150.
        StopCase{"StopTimeOddSeconds", StopAt("6:30"), 6 * 3600 + 25 * 60 + 1, 0, 2000, 0, 150, 0},
        StopCase{"StopTimeEvenSeconds", StopAt("6:30"), 6 * 3600 + 25 * 60, 0, 2000, 0, 150, 0},
        StopCase{"StopTimeAcrossMidnight", StopAt("0:01"), 23 * 3600 + 59 * 60, 0, 2000, 0, 60, 0},
        StopCase{"StopTimeLateTicks", StopAt("6:30"), 6 * 3600 + 28 * 60, 0, 2150, 1, 56, 0},
        // Started by hand within the stop minute: tomorrow's stop minute.
        StopCase{"StopTimeComparedAlready", StopAt("6:30"), 6 * 3600 + 30 * 60 + 10, 0, 2000, 0,
                 (86400 - 10) / 2, 1},
        StopCase{"StopTimeBeforeFixedLength", With([](TimerSettings& s) {
                   s.FixedLengthOn = 1, s.FixedMinutes = "10", s.FixedTimeOn = 1,
                   s.StopText = "6:31";
                 }),
                 6 * 3600 + 30 * 60, 0, 2000, 0, 30, 0},
        StopCase{"FixedLengthBeforeStopTime", With([](TimerSettings& s) {
                   s.FixedLengthOn = 1, s.FixedMinutes = "1", s.FixedTimeOn = 1,
                   s.StopText = "7:00";
                 }),
                 6 * 3600 + 30 * 60, 0, 2000, 0, 32, 0},
        StopCase{"MasterSwitchOff", With([](TimerSettings& s) {
                   s.Enable = 0, s.FixedLengthOn = 1, s.FixedMinutes = "1";
                 }),
                 0, 0, 2000, 0, -1, 0},
        StopCase{"StartTimeOnly",
                 With([](TimerSettings& s) { s.FixedTimeOn = 1, s.StartText = "6:30"; }), 0, 0,
                 2000, 0, -1, 0},
        StopCase{"RandomWithoutAveragePlay",
                 With([](TimerSettings& s) { s.RandomOn = 1, s.SleepMinutes = "5"; }), 0, 0, 2000,
                 0, -1, 0},
        // The minute accumulator overflows to a negative minute, which no clock shows.
        StopCase{"StopTimeNoClockShows", StopAt("0099999"), 0, 0, 2000, 0, -1, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// TimeToStart against the ticks themselves, as TimeToStop above: a sound silent from a time
// of day, one CheckStart per tick, and after every tick that starts nothing the answer must
// name the tick that does start it.
struct StartCase {
  const char* name;
  TimerSettings settings;
  int startSecond;   // time of day of the first tick, in seconds
  int16_t sleeping;  // asleep in the random cycle as the silence begins
  uint32_t tickMs;   // the real interval between ticks; the scheduler counts 2000 each
  int withinTicks;   // how far an answer given within the last few ticks may miss

  int startsAtTick;           // -1: never starts (and TimeToStart says none)
  bool stoppedInStartMinute;  // the start minute's tick started it and the user stopped it
};

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.name;
}

class TimeToStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(TimeToStartTest, NamesTheTickThatStarts) {
  const StartCase& c = GetParam();
  Random random;  // draws 346 then 130: a sleep of about m minutes is 4 * 316 * m ms
  TTimer t(c.settings, random);
  t.SetSleeping(c.sleeping);
  auto timeAt = [&](int tick) {
    const int64_t ms = int64_t{c.startSecond} * 1000 + int64_t{tick} * c.tickMs;
    const int64_t sec = ms / 1000 % 86400;
    return TTime{static_cast<int16_t>(sec / 3600), static_cast<int16_t>(sec / 60 % 60),
                 static_cast<int16_t>(sec % 60)};
  };
  if (c.stoppedInStartMinute) {
    ASSERT_EQ(t.CheckStart(0, timeAt(0)), TTimer::kHardStop);
  }
  std::vector<std::pair<int, int64_t>> predicted;  // (tick, starting tick it named)
  int startedAt = -1;
  constexpr int kMaxTicks = 50000;  // more than a day of ticks
  for (int tick = 1; tick <= kMaxTicks; ++tick) {
    if (t.CheckStart(2000, timeAt(tick)) != TTimer::kNothing) {
      startedAt = tick;
      break;
    }
    const std::optional<uint32_t> left = t.TimeToStart(timeAt(tick));
    if (c.startsAtTick < 0) {
      ASSERT_FALSE(left.has_value()) << "tick " << tick;
      if (tick > 1000) break;
      continue;
    }
    ASSERT_TRUE(left.has_value()) << "tick " << tick;
    ASSERT_EQ(*left % 2000, 0u) << "tick " << tick;
    predicted.emplace_back(tick, tick + int64_t{*left / 2000});
  }
  EXPECT_EQ(startedAt, c.startsAtTick);
  if (c.startsAtTick < 0) return;
  ASSERT_FALSE(predicted.empty());
  constexpr int kLastTicks = 6;
  for (const auto& [tick, named] : predicted) {
    if (c.withinTicks == 0 || startedAt - tick <= kLastTicks) {
      ASSERT_LE(std::abs(named - startedAt), c.withinTicks) << "asked after tick " << tick;
    }
  }
}

TimerSettings StartAt(const char* text) {
  TimerSettings s = Enabled();
  s.FixedTimeOn = 1;
  s.StartText = text;
  return s;
}

// Asleep in a random cycle of about 100 minutes' sleep (126,400 ms: exceeded at tick 64), with
// a start and a stop time.
TimerSettings SleepWithTimes(const char* start, const char* stop) {
  TimerSettings s = Enabled();
  s.RandomOn = 1;
  s.PlayMinutes = "5";
  s.SleepMinutes = "100";
  s.FixedTimeOn = 1;
  s.StartText = start;
  s.StopText = stop;
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TimeToStartTest,
    ::testing::Values(
        // 06:25:01 + 2 s per tick: the first tick at or after 06:30:00 is 06:30:01, tick 150.
        StartCase{"StartTimeOddSeconds", StartAt("6:30"), 6 * 3600 + 25 * 60 + 1, 0, 2000, 0, 150,
                  false},
        StartCase{"StartTimeAcrossMidnight", StartAt("0:01"), 23 * 3600 + 59 * 60, 0, 2000, 0, 60,
                  false},
        StartCase{"StartTimeLateTicks", StartAt("6:30"), 6 * 3600 + 28 * 60, 0, 2150, 1, 56, false},
        // Started by the start minute's tick and stopped by hand within it: tomorrow's.
        StartCase{"StartTimeComparedAlready", StartAt("6:30"), 6 * 3600 + 30 * 60 + 10, 0, 2000, 0,
                  (86400 - 10) / 2, true},
        StartCase{"RandomSleep", With([](TimerSettings& s) {
                    s.RandomOn = 1, s.PlayMinutes = "5", s.SleepMinutes = "100";
                  }),
                  0, 1, 2000, 0, 64, false},
        StartCase{"RandomSleepBeforeTheTimes", SleepWithTimes("7:00", "6:35"), 6 * 3600 + 30 * 60,
                  1, 2000, 0, 64, false},
        // The stop minute (tick 30) ends the sleep first: the start time is next, at 07:00.
        StartCase{"RandomSleepEndedByTheStopTime", SleepWithTimes("7:00", "6:31"),
                  6 * 3600 + 30 * 60, 1, 2000, 0, 900, false},
        StartCase{"StartTimeBeforeTheSleepEnds", SleepWithTimes("6:31", "8:00"), 6 * 3600 + 30 * 60,
                  1, 2000, 0, 30, false},
        StartCase{"RandomAwake", With([](TimerSettings& s) {
                    s.RandomOn = 1, s.PlayMinutes = "5", s.SleepMinutes = "100";
                  }),
                  0, 0, 2000, 0, -1, false},
        StartCase{"MasterSwitchOff", With([](TimerSettings& s) {
                    s.Enable = 0, s.FixedTimeOn = 1, s.StartText = "0:01";
                  }),
                  0, 0, 2000, 0, -1, false},
        StartCase{"StopTimeAndFixedLengthOnly", With([](TimerSettings& s) {
                    s.FixedTimeOn = 1, s.StopText = "0:01", s.FixedLengthOn = 1,
                    s.FixedMinutes = "1";
                  }),
                  0, 0, 2000, 0, -1, false},
        StartCase{"StartTimeNoClockShows", StartAt("0099999"), 0, 0, 2000, 0, -1, false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace chv
