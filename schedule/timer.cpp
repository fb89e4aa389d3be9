#include "schedule/timer.h"

#include <algorithm>

#include "engine/int16.h"

namespace chv {
namespace {

bool SameMinute(const TTime& a, int16_t hour, int16_t minute) {
  return a.Hour() == hour && a.Minute() == minute;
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
  constexpr uint64_t tick = kTickLengthMs;
  std::optional<uint64_t> ticks;  // from the tick at `now` to the one that stops
  auto sooner = [&](uint64_t n) { ticks = ticks ? std::min(*ticks, n) : n; };

  // The play limits: the first tick that finds a limit exceeded marks the period run out
  // (unless one is marked already), and the next tick that finds one exceeded stops. Both
  // limits mark the same flag, so the stop follows whichever is exceeded first.
  std::optional<uint64_t> exceeded;  // the first later tick that finds a limit exceeded
  auto limit = [&](uint64_t target) {
    const uint64_t n = f_.PlayElapsed > target ? 1 : (target - f_.PlayElapsed) / tick + 1;
    exceeded = exceeded ? std::min(*exceeded, n) : n;
  };
  if (f_.FixedLengthOn && f_.FixedLengthMs != 0) limit(f_.FixedLengthMs);
  if (f_.RandomOn && f_.AvgPlay != 0) limit(f_.PlayTarget);
  if (exceeded) sooner(f_.Sleeping ? *exceeded : *exceeded + 1);

  // The stop time: the first tick within the stop minute, unless this minute was compared
  // already (the sound was started by hand within it): then tomorrow's.
  const std::optional<TTime>& stop = f_.StopTime;
  if (f_.FixedTimeOn && stop && stop->Hour() >= 0 && stop->Minute() >= 0) {
    constexpr int64_t day = 86400;
    const int64_t at = (int64_t{now.Hour()} * 60 + now.Minute()) * 60 + now.second;
    const int64_t stopAt = (int64_t{stop->Hour()} * 60 + stop->Minute()) * 60;
    const bool inStopMinute = SameMinute(now, stop->Hour(), stop->Minute());
    const bool compared = SameMinute(now, f_.LastStopHour, f_.LastStopMinute);
    int64_t seconds = ((stopAt - at) % day + day) % day;
    if (inStopMinute) seconds = compared ? stopAt + day - at : 0;
    sooner(std::max<uint64_t>(1, (static_cast<uint64_t>(seconds) * 1000 + tick - 1) / tick));
  }
  if (!ticks) return std::nullopt;
  return static_cast<uint32_t>(std::min<uint64_t>(*ticks * tick, UINT32_MAX));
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
