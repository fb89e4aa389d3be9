#pragma once
// Loudness of a sample as the player uses it: repeated, at full volume, on both channels.
// Measured by EBU R128 (libebur128), so samples made to the same loudness sound equally loud
// whatever their spectrum and however peaky they are.
#include <cstdint>

#include "tools/synth/dsp.h"

namespace chv::tool {

// Integrated loudness in LUFS (-70 for silence).
double SampleLoudness(const synth::Signal& s, uint32_t rate);
// Scales `s` to `lufs`, limiting its true peak as heard at 48 kHz (truepeak::TruePeakAt48kDb,
// the measure the sound report holds the sounds to) to `ceilingDb` on the way: the limiter's
// smooth gain takes back only the highest peaks, and the level is made up again. Silence is
// left as it is.
void NormaliseLoudness(synth::Signal& s, uint32_t rate, double lufs, double ceilingDb);
// Takes the true peak of `s` down to `ceilingDb` where it lies above, with the limiter's smooth
// gain; the rest of the signal keeps its level.
void LimitTruePeak(synth::Signal& s, uint32_t rate, double ceilingDb);

}  // namespace chv::tool
