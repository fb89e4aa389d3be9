#pragma once
// The play-time scheduler. At each tick of the panel's timer it says whether a playing sound
// must stop or a silent one must start, for the three modes of the timer settings (a fixed
// play length, random play and sleep periods around two averages, a start and a stop time of
// day), all behind the master switch.
//
// Play and sleep time are counted in ticks (the caller passes each tick's length, always
// 2000 ms), never read from a clock: a stalled or late timer does not shorten a period. Only
// the start and stop times look at the time of day, and only at its hour and minute, at most
// once per minute each. Counters are unsigned 32-bit and compared strictly, so a limit that a
// tick exceeds first only marks the play period as run out; the next tick acts on it.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/random.h"
#include "schedule/time_of_day.h"
#include "settings/settings.h"

namespace chv {

class TTimer {
 public:
  // What CheckStop and CheckStart ask the tick to do.
  static constexpr int16_t kNothing = 0;
  static constexpr int16_t kCycle = 1;  // pause or resume within a random cycle: Play stays latched
  static constexpr int16_t kHardStop = 2;  // a hard stop or a scheduled start: the latch follows
  // The length the tick passes to every check, as TimeToStop assumes it.
  static constexpr uint32_t kTickLengthMs = 2000;

  // Draws two random periods from the program's generator, the sleep period first.
  TTimer(const TimerSettings& settings, Random& random);

  // Once per tick while the sound plays; returns kNothing, kCycle or kHardStop.
  int16_t CheckStop(int16_t tickMs, const TTime& now);
  // Once per tick while the sound is silent; returns kNothing, kCycle or kHardStop.
  int16_t CheckStart(int16_t tickMs, const TTime& now);
  // True while the scheduler needs the tick.
  bool IsActive() const;
  // Called after a tick's CheckStop at `now` that stopped nothing: the time from that tick to
  // the tick whose CheckStop will stop the sound (a hard stop or a pause of the random cycle),
  // if nothing else changes and every tick counts kTickLengthMs; none while the master switch
  // is off or no mode will ever stop it. A play limit's stop is exact: a multiple of the tick.
  // A stop time's is the first tick of the stop minute reckoned from `now`'s whole seconds,
  // so a tick that comes late moves it by less than a tick.
  std::optional<uint32_t> TimeToStop(const TTime& now) const;
  // The same for the silent side, called after a tick's CheckStart at `now` that started
  // nothing: the time to the tick whose CheckStart will start the sound (the start time, or
  // the end of a sleep of the random cycle that the stop time does not end first); none while
  // the master switch is off or nothing will start it.
  std::optional<uint32_t> TimeToStart(const TTime& now) const;
  // Both counters to zero and the play period not run out. Draws nothing: the next play
  // period uses the target drawn last.
  void Reset();
  void ResetCounters();
  void SetSleeping(int16_t value) { f_.Sleeping = value; }

  // "0730", "7:05", "7:05 pm", ":30": the first two digits are the hour unless a ':' comes
  // first, every later digit goes to the minute, 'p' adds 12 hours, anything else is ignored.
  // Empty text gives no time. The accumulators are 16-bit and wrap; the result is hour mod 24
  // and minute mod 60 with the sign of the dividend, so an overflowing text gives a time no
  // clock shows, whose event never fires.
  static std::optional<TTime> ParseTime(std::string_view text);
  // A minutes field: leading blanks, an optional sign, then digits up to the first other
  // character; no digits gives 0. The value wraps to 16 bits.
  static int16_t Minutes(std::string_view text);
  // A random period of about m minutes: uniform over the multiples of 4m ms from 0 to
  // 119,996 m ms, one draw from the generator.
  static int32_t RandomDuration(int16_t m, Random& random);

  // The scheduler's state, for its owner's display and its tests; only the members above
  // change it.
  struct Fields {
    std::optional<TTime> StartTime;  // absent when the start text is empty
    std::optional<TTime> StopTime;
    // The minute at which each time was last compared; -1 (no clock shows it) until the first.
    int16_t LastStopHour = -1;
    int16_t LastStopMinute = -1;
    int16_t LastStartHour = -1;
    int16_t LastStartMinute = -1;
    uint32_t PlayElapsed = 0;
    uint32_t SleepElapsed = 0;
    uint32_t PlayTarget = 0;
    uint32_t SleepTarget = 0;
    uint32_t FixedLengthMs = 0;
    int16_t AvgPlay = 0;  // minutes
    int16_t AvgSleep = 0;
    int16_t Enabled = 0;
    // Set by the first tick that finds a play limit exceeded; cleared when a sleep period
    // ends, when the stop time passes during a sleep, by a reset or by the user's stop.
    int16_t Sleeping = 0;
    int16_t FixedLengthOn = 0;
    int16_t RandomOn = 0;
    int16_t FixedTimeOn = 0;
  };
  const Fields& State() const { return f_; }

 private:
  Fields f_;
  Random& random_;
};

}  // namespace chv
