#pragma once
// Channel volume value (0..0xFFFF) to linear gain. Equal steps of the value sound equally
// loud: the value spans kVolumeRangeDb decibels up to unity gain; 0 is silence.
#include <cstdint>

namespace chv {

inline constexpr double kVolumeRangeDb = 40.0;
inline constexpr int32_t kUnityGainQ15 = 32768;

double ChannelGain(uint16_t value);
// The same gain in Q15 fixed point (32768 is unity), as the mixers use it.
int32_t ChannelGainQ15(uint16_t value);

}  // namespace chv
