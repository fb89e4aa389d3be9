#include "schedule/timer.h"

#include <algorithm>

#include "engine/int16.h"

namespace chv {
namespace {

bool SameMinute(const TTime& a, int16_t hour, int16_t minute) {
  return a.Hour() == hour && a.Minute() == minute;
}

// A time no clock shows (a text that overflowed) is never reached.
bool Reachable(const std::optional<TTime>& t) {
  return t && t->Hour() >= 0 && t->Minute() >= 0;
}

// The ticks from the tick at `now` to the first tick within `at`'s minute, every tick counting
// TTimer::kTickLengthMs and `now`'s whole seconds the start. compared: `now`'s minute has
// been compared already, so within `at`'s minute it is tomorrow's that counts.
uint64_t TicksToMinute(const TTime& now, const TTime& at, bool compared) {
  constexpr int64_t day = 86400;
  constexpr uint64_t tick = TTimer::kTickLengthMs;
  const int64_t nowAt = (int64_t{now.Hour()} * 60 + now.Minute()) * 60 + now.second;
  const int64_t target = (int64_t{at.Hour()} * 60 + at.Minute()) * 60;
  int64_t seconds = ((target - nowAt) % day + day) % day;
  if (SameMinute(now, at.Hour(), at.Minute())) seconds = compared ? target + day - nowAt : 0;
  return std::max<uint64_t>(1, (static_cast<uint64_t>(seconds) * 1000 + tick - 1) / tick);
}

// The first later tick at which a counter that each tick raises by kTickLengthMs exceeds
// target.
uint64_t TicksToExceed(uint32_t elapsed, uint32_t target) {
  return elapsed > target ? 1 : (target - elapsed) / TTimer::kTickLengthMs + 1;
}

std::optional<uint32_t> Milliseconds(const std::optional<uint64_t>& ticks) {
  if (!ticks) return std::nullopt;
  return static_cast<uint32_t>(std::min<uint64_t>(*ticks * TTimer::kTickLengthMs, UINT32_MAX));
}

}  // namespace

int32_t TTimer::RandomDuration(int16_t m, Random& random) {
  const int32_t q = random.rand() * 30000 / 32768;
  // 4 q m overflows 32 bits for large m; it wraps as the 32-bit product it is defined as.
  return static_cast<int32_t>(static_cast<uint32_t>(int64_t{4} * q * m));
}

int16_t TTimer::Minutes(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint16_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(text[i] - '0'));
  return Wrap16(negative ? -int32_t{value} : int32_t{value});
}

std::optional<TTime> TTimer::ParseTime(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int16_t hour = 0, minute = 0, digits = 0;
  bool inHour = true;
  for (char c : text) {
    if (c == ':') {
      inHour = false;
    } else if (c == 'P' || c == 'p') {
      hour = Add16(hour, 12);
    } else if (c >= '0' && c <= '9') {
      digits = Add16(digits, 1);
      if (digits > 2) inHour = false;
      int16_t& into = inHour ? hour : minute;
      into = Add16(Mul16(into, 10), c - '0');
    }
  }
  // C++'s % takes the sign of the dividend, as the 16-bit arithmetic here is defined.
  return TTime{static_cast<int16_t>(hour % 24), static_cast<int16_t>(minute % 60), 0};
}

TTimer::TTimer(const TimerSettings& settings, Random& random) : random_(random) {
  f_.StartTime = ParseTime(settings.StartText);
  f_.StopTime = ParseTime(settings.StopText);
  f_.Enabled = settings.Enable;
  f_.AvgPlay = Minutes(settings.PlayMinutes);
  f_.AvgSleep = Minutes(settings.SleepMinutes);
  f_.SleepTarget = static_cast<uint32_t>(RandomDuration(f_.AvgSleep, random_));
  f_.FixedLengthMs = static_cast<uint32_t>(int32_t{Minutes(settings.FixedMinutes)} * 60000);
  f_.PlayTarget = static_cast<uint32_t>(RandomDuration(f_.AvgPlay, random_));
  f_.FixedLengthOn = settings.FixedLengthOn;
  f_.RandomOn = settings.RandomOn;
  f_.FixedTimeOn = settings.FixedTimeOn;
}

int16_t TTimer::CheckStop(int16_t tickMs, const TTime& now) {
  if (!f_.Enabled) return kNothing;
  if (tickMs > 0) f_.PlayElapsed += static_cast<uint32_t>(tickMs);

  if (f_.FixedLengthOn && f_.FixedLengthMs != 0 && f_.PlayElapsed > f_.FixedLengthMs) {
    if (!f_.Sleeping) {
      f_.Sleeping = 1;
      return kNothing;
    }
    f_.SleepElapsed = 0;
    return f_.RandomOn && f_.AvgSleep != 0 ? kCycle : kHardStop;
  }

  if (f_.FixedTimeOn && f_.StopTime && !SameMinute(now, f_.LastStopHour, f_.LastStopMinute)) {
    f_.LastStopHour = now.Hour();
    f_.LastStopMinute = now.Minute();
    if (SameMinute(now, f_.StopTime->Hour(), f_.StopTime->Minute())) {
      f_.SleepElapsed = 0;
      return kHardStop;
    }
  }

  if (f_.RandomOn && f_.AvgPlay != 0 && f_.PlayElapsed > f_.PlayTarget) {
    if (!f_.Sleeping) {
      f_.Sleeping = 1;
      return kNothing;
    }
    if (f_.AvgSleep != 0) {
      f_.SleepTarget = static_cast<uint32_t>(RandomDuration(f_.AvgSleep, random_));
      f_.SleepElapsed = 0;
    }
    return kCycle;
  }
  return kNothing;
}

int16_t TTimer::CheckStart(int16_t tickMs, const TTime& now) {
  if (!f_.Enabled) return kNothing;

  if (f_.FixedTimeOn && f_.StartTime && !SameMinute(now, f_.LastStartHour, f_.LastStartMinute)) {
    f_.LastStartHour = now.Hour();
    f_.LastStartMinute = now.Minute();
    if (SameMinute(now, f_.StartTime->Hour(), f_.StartTime->Minute())) {
      f_.PlayElapsed = 0;
      return kHardStop;
    }
    // The stop time ends a random cycle that is asleep.
    if (f_.Sleeping && f_.StopTime && SameMinute(now, f_.StopTime->Hour(), f_.StopTime->Minute()))
      f_.Sleeping = 0;
  }

  if (!(f_.RandomOn && f_.AvgSleep != 0 && f_.Sleeping)) return kNothing;
  if (tickMs > 0) f_.SleepElapsed += static_cast<uint32_t>(tickMs);
  if (f_.SleepElapsed <= f_.SleepTarget) return kNothing;
  if (f_.AvgPlay != 0) {
    f_.PlayTarget = static_cast<uint32_t>(RandomDuration(f_.AvgPlay, random_));
    f_.PlayElapsed = 0;
  }
  f_.Sleeping = 0;
  return kCycle;
}

std::optional<uint32_t> TTimer::TimeToStop(const TTime& now) const {
  if (!f_.Enabled) return std::nullopt;
  std::optional<uint64_t> ticks;  // from the tick at `now` to the one that stops
  auto sooner = [&](uint64_t n) { ticks = ticks ? std::min(*ticks, n) : n; };

  // The play limits: the first tick that finds a limit exceeded marks the period run out
  // (unless one is marked already), and the next tick that finds one exceeded stops. Both
  // limits mark the same flag, so the stop follows whichever is exceeded first.
  std::optional<uint64_t> exceeded;  // the first later tick that finds a limit exceeded
  auto limit = [&](uint32_t target) {
    const uint64_t n = TicksToExceed(f_.PlayElapsed, target);
    exceeded = exceeded ? std::min(*exceeded, n) : n;
  };
  if (f_.FixedLengthOn && f_.FixedLengthMs != 0) limit(f_.FixedLengthMs);
  if (f_.RandomOn && f_.AvgPlay != 0) limit(f_.PlayTarget);
  if (exceeded) sooner(f_.Sleeping ? *exceeded : *exceeded + 1);

  // The stop time: the first tick within the stop minute, unless this minute was compared
  // already (the sound was started by hand within it): then tomorrow's.
  if (f_.FixedTimeOn && Reachable(f_.StopTime))
    sooner(TicksToMinute(now, *f_.StopTime, SameMinute(now, f_.LastStopHour, f_.LastStopMinute)));
  return Milliseconds(ticks);
}

std::optional<uint32_t> TTimer::TimeToStart(const TTime& now) const {
  if (!f_.Enabled) return std::nullopt;
  std::optional<uint64_t> ticks;  // from the tick at `now` to the one that starts
  auto sooner = [&](uint64_t n) { ticks = ticks ? std::min(*ticks, n) : n; };

  // Both times are compared by the start's comparison, at most once a minute: the start time
  // starts the sound; the stop time, in a minute that is not the start's, ends a sleep of
  // the random cycle, which then starts nothing.
  const bool times = f_.FixedTimeOn && f_.StartTime;
  const bool compared = SameMinute(now, f_.LastStartHour, f_.LastStartMinute);
  if (times && Reachable(f_.StartTime)) sooner(TicksToMinute(now, *f_.StartTime, compared));

  // The random cycle asleep: the first later tick whose count exceeds the sleep target.
  if (f_.RandomOn && f_.AvgSleep != 0 && f_.Sleeping) {
    const uint64_t wakes = TicksToExceed(f_.SleepElapsed, f_.SleepTarget);
    const bool endedFirst =
        times && Reachable(f_.StopTime) && TicksToMinute(now, *f_.StopTime, compared) <= wakes;
    if (!endedFirst) sooner(wakes);
  }
  return Milliseconds(ticks);
}

bool TTimer::IsActive() const {
  if (!f_.Enabled) return false;
  const bool fixedLengthPending =
      f_.FixedLengthOn && f_.FixedLengthMs != 0 && f_.PlayElapsed < f_.FixedLengthMs + 20000u;
  return fixedLengthPending || f_.FixedTimeOn || f_.RandomOn;
}

void TTimer::Reset() {
  ResetCounters();
  f_.Sleeping = 0;
}

void TTimer::ResetCounters() {
  f_.PlayElapsed = 0;
  f_.SleepElapsed = 0;
}

}  // namespace chv
