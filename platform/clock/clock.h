#pragma once
// The time of day as the logic sees it, so that tests can set it.
#include <cstdint>
#include <ctime>

namespace chv {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t SecondsSinceEpoch() const = 0;
};

class SystemClock final : public Clock {
 public:
  int64_t SecondsSinceEpoch() const override { return static_cast<int64_t>(std::time(nullptr)); }
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(int64_t seconds = 0) : seconds_(seconds) {}
  int64_t SecondsSinceEpoch() const override { return seconds_; }
  void Set(int64_t seconds) { seconds_ = seconds; }

 private:
  int64_t seconds_;
};

}  // namespace chv
