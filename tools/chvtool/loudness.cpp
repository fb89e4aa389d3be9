#include "tools/chvtool/loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/truepeak/true_peak.h"

namespace chv::tool {

namespace {

constexpr double kMinSeconds = 3.0;  // enough 400 ms blocks for the gated measure

// The sample repeated until it is long enough to measure, as dual mono.
std::vector<float> Repeated(const synth::Signal& s, uint32_t rate) {
  std::vector<float> out;
  if (s.empty()) return out;
  const size_t want = std::max(s.size(), static_cast<size_t>(kMinSeconds * rate));
  out.reserve(2 * (want + s.size()));
  while (out.size() < 2 * want)
    for (double v : s) {
      out.push_back(static_cast<float>(v));
      out.push_back(static_cast<float>(v));
    }
  return out;
}

}  // namespace

double SampleLoudness(const synth::Signal& s, uint32_t rate) {
  const std::vector<float> x = Repeated(s, rate);
  ebur128_state* st = ebur128_init(2, rate, EBUR128_MODE_I);
  if (!st) return -70;
  ebur128_add_frames_float(st, x.data(), x.size() / 2);
  double lufs = -HUGE_VAL;
  ebur128_loudness_global(st, &lufs);
  ebur128_destroy(&st);
  return std::isfinite(lufs) ? std::max(lufs, -70.0) : -70.0;
}

void LimitTruePeak(synth::Signal& s, uint32_t rate, double ceilingDb) {
  const auto reach = static_cast<size_t>(0.003 * rate) + 1;
  // The true peak can lie above the sample peak; limit the samples by the excess. (A peak
  // that cannot be measured, NaN, stops the limiting rather than scaling by it.)
  double ceiling = std::pow(10.0, ceilingDb / 20.0);
  for (int t = 0; t < 4; ++t) {
    const double over = truepeak::TruePeakAt48kDb(s, rate) - ceilingDb;
    if (!(over > 0)) break;
    // The samples' own peak, lowered by the excess (and never raised again).
    ceiling = std::min(ceiling, synth::PeakOf(s) * std::pow(10.0, -(over + 0.05) / 20.0));
    synth::LimitPeaks(s, ceiling, reach);
  }
}

void NormaliseLoudness(synth::Signal& s, uint32_t rate, double lufs, double ceilingDb) {
  // A peaky sample (a tick, a rasp) loses much of each pass's gain to the limiter, and
  // comes to its loudness only over many passes.
  for (int pass = 0; pass < 16; ++pass) {
    const double now = SampleLoudness(s, rate);
    if (now <= -70) return;  // silence stays silent
    const double g = std::pow(10.0, (lufs - now) / 20.0);
    for (double& v : s) v *= g;
    LimitTruePeak(s, rate, ceilingDb);
    if (std::fabs(SampleLoudness(s, rate) - lufs) < 0.1) return;
  }
}

}  // namespace chv::tool
