#pragma once
// The true peak of audio as a listener hears it. Our sounds run at 11,025 or 22,050 Hz, but
// a desktop's sound server plays them through a device at 48 kHz: what reaches the converter
// is the sound resampled to 48 kHz, and the resampler's reconstruction of content near the
// sound's own Nyquist frequency peaks higher than a true-peak meter run at the sound's rate
// says (katydids: -1.6 dBTP at 22,050 Hz, -0.3 dBTP at 48 kHz). So the peak that matters is
// measured after a high-quality, linear-phase resample to 48 kHz (libsoxr, very high
// quality), by the EBU R128 true-peak meter there (libebur128, four times oversampled).
// Audio already at 48 kHz is measured as it is.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace chv::truepeak {

inline constexpr uint32_t kListeningRate = 48000;
// What silence (or no audio at all) measures, in dB of full scale.
inline constexpr double kSilenceDb = -200;

// The true peak, in dB of full scale, of the louder channel of `frames` frames of interleaved
// audio at `rate` (full scale is 1.0), heard at 48 kHz. kSilenceDb for silence, no frames or
// no channels; NaN when it cannot be measured (a rate of 0, or the resampler or the meter
// cannot be set up), so that a failure never passes for a quiet sound.
double TruePeakAt48kDb(const float* interleaved, size_t frames, unsigned channels, uint32_t rate);
// The same for 16-bit audio (full scale is 32,768).
double TruePeakAt48kDb(const int16_t* interleaved, size_t frames, unsigned channels, uint32_t rate);
// The same for one channel of doubles.
double TruePeakAt48kDb(const std::vector<double>& mono, uint32_t rate);

}  // namespace chv::truepeak
