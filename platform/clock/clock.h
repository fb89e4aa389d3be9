#pragma once
// The time as the logic sees it, so that tests can set it.
#include <cstdint>
#include <ctime>

namespace chv {

struct TimeOfDay {
  int hour = 0;  // 0..23
  int minute = 0;
  int second = 0;
};

// The time of day of a moment in UTC.
inline TimeOfDay UtcTimeOfDay(int64_t secondsSinceEpoch) {
  int64_t s = secondsSinceEpoch % 86400;
  if (s < 0) s += 86400;
  return {static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60)};
}

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t SecondsSinceEpoch() const = 0;
  // The local time of day now. Clocks made for tests keep UTC, so that no test depends on the
  // machine's time zone.
  virtual TimeOfDay LocalTimeOfDay() const { return UtcTimeOfDay(SecondsSinceEpoch()); }
};

class SystemClock final : public Clock {
 public:
  int64_t SecondsSinceEpoch() const override { return static_cast<int64_t>(std::time(nullptr)); }
  TimeOfDay LocalTimeOfDay() const override;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(int64_t seconds = 0) : seconds_(seconds) {}
  int64_t SecondsSinceEpoch() const override { return seconds_; }
  void Set(int64_t seconds) { seconds_ = seconds; }
  void Advance(int64_t seconds) { seconds_ += seconds; }

 private:
  int64_t seconds_;
};

}  // namespace chv
