#pragma once
// Channel volume value (0..0xFFFF) to linear gain, by a power law: gain = (value / 0xFFFF) ^
// kVolumeExponent. A ratio of two values is then the same number of decibels wherever they
// lie, so the balance of a pan and the depth of a level change sound the same at any Volume;
// and since loudness grows about as the 0.6th power of the gain, an exponent of 1.5 makes
// equal steps of the value sound about equally loud. 0 is silence, 0xFFFF unity gain.
#include <cstdint>

namespace chv {

inline constexpr double kVolumeExponent = 1.5;
inline constexpr int32_t kUnityGainQ15 = 32768;

double ChannelGain(uint16_t value);
// The same gain in Q15 fixed point (32768 is unity), as the mixers use it.
int32_t ChannelGainQ15(uint16_t value);

}  // namespace chv
