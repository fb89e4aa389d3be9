#include "platform/wave/volume_curve.h"

#include <cmath>

namespace chv {

double ChannelGain(uint16_t value) {
  if (value == 0) return 0.0;
  const double db = (static_cast<double>(value) / 65535.0 - 1.0) * kVolumeRangeDb;
  return std::pow(10.0, db / 20.0);
}

int32_t ChannelGainQ15(uint16_t value) {
  return static_cast<int32_t>(std::lround(ChannelGain(value) * kUnityGainQ15));
}

}  // namespace chv
