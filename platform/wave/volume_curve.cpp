/*
 * Evaluates the power law in floating point, then rounds it to Q15.
 */
#include "platform/wave/volume_curve.h"

#include <cmath>

namespace chv {

double ChannelGain(uint16_t value) {
  return std::pow(static_cast<double>(value) / 65535.0, kVolumeExponent);
}

int32_t ChannelGainQ15(uint16_t value) {
  // 0xFFFF gives 32768, one more than an int16_t can hold.
  return static_cast<int32_t>(std::lround(ChannelGain(value) * kUnityGainQ15));
}

}  // namespace chv
