#pragma once
// A time of day as the scheduler compares it: hour and minute (seconds are carried but never
// compared). Parsed times may hold any 16-bit values (see ParseTime); a clock gives 0..23 and
// 0..59.
#include <cstdint>

namespace chv {

struct TTime {
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;

  int16_t Hour() const { return hour; }
  int16_t Minute() const { return minute; }
};

}  // namespace chv
