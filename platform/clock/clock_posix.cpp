/*
 * Splits the current time into local hours, minutes and seconds, or UTC ones when localtime_r
 * fails.
 */
#include <ctime>

#include "platform/clock/clock.h"

namespace chv {

TimeOfDay SystemClock::LocalTimeOfDay() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return UtcTimeOfDay(now);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace chv
