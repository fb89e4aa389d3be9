#include "tools/truepeak/true_peak.h"

#include <ebur128.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace chv::truepeak {

namespace {

constexpr size_t kBlockFrames = 8192;

struct SoxrDelete {
  void operator()(soxr* r) const { soxr_delete(r); }
};
struct Ebur128Delete {
  void operator()(ebur128_state* st) const { ebur128_destroy(&st); }
};

// Feeds blocks of interleaved float frames at the audio's rate through the resampler into the
// meter at 48 kHz. `fill(from, n, out)` writes frames from..from+n into out.
template <typename Fill>
double Measure(size_t frames, unsigned channels, uint32_t rate, Fill fill) {
  constexpr double kFailed = std::numeric_limits<double>::quiet_NaN();
  if (rate == 0) return kFailed;
  if (frames == 0 || channels == 0) return kSilenceDb;
  std::unique_ptr<ebur128_state, Ebur128Delete> meter(
      ebur128_init(channels, kListeningRate, EBUR128_MODE_TRUE_PEAK));
  if (!meter) return kFailed;
  std::unique_ptr<soxr, SoxrDelete> resampler;
  if (rate != kListeningRate) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, SOXR_LINEAR_PHASE);
    soxr_error_t error = nullptr;
    resampler.reset(soxr_create(rate, kListeningRate, channels, &error, &io, &quality, nullptr));
    if (error || !resampler) return kFailed;
  }
  std::vector<float> in(kBlockFrames * channels);
  // Room for a block at the higher rate and what the filter still holds.
  const size_t outFrames = kBlockFrames * kListeningRate / std::min(rate, kListeningRate) + 4096;
  std::vector<float> out(outFrames * channels);
  // Resamples n frames of `data` into the meter; `data` null drains what the filter holds at
  // the end of input.
  auto resampleInto = [&](const float* data, size_t n) {
    size_t used = 0;
    for (;;) {
      size_t took = 0, made = 0;
      if (soxr_process(resampler.get(), data ? data + used * channels : nullptr, n - used, &took,
                       out.data(), outFrames, &made))
        return false;
      used += took;
      if (made > 0) ebur128_add_frames_float(meter.get(), out.data(), made);
      if (data ? used >= n : made == 0) return true;
      if (data && took == 0 && made == 0) return false;  // no progress: give up, not spin
    }
  };
  for (size_t from = 0; from < frames; from += kBlockFrames) {
    const size_t n = std::min(kBlockFrames, frames - from);
    fill(from, n, in.data());
    if (resampler) {
      if (!resampleInto(in.data(), n)) return kFailed;
    } else {
      ebur128_add_frames_float(meter.get(), in.data(), n);
    }
  }
  if (resampler && !resampleInto(nullptr, 0)) return kFailed;
  double peak = 0;
  for (unsigned c = 0; c < channels; ++c) {
    double p = 0;
    if (ebur128_true_peak(meter.get(), c, &p) != EBUR128_SUCCESS) return kFailed;
    peak = std::max(peak, p);
  }
  return peak > 0 ? std::max(kSilenceDb, 20.0 * std::log10(peak)) : kSilenceDb;
}

}  // namespace

double TruePeakAt48kDb(const float* interleaved, size_t frames, unsigned channels, uint32_t rate) {
  return Measure(frames, channels, rate, [&](size_t from, size_t n, float* out) {
    std::copy_n(interleaved + from * channels, n * channels, out);
  });
}

double TruePeakAt48kDb(const int16_t* interleaved, size_t frames, unsigned channels,
                       uint32_t rate) {
  return Measure(frames, channels, rate, [&](size_t from, size_t n, float* out) {
    for (size_t i = 0; i < n * channels; ++i)
      out[i] = static_cast<float>(interleaved[from * channels + i] / 32768.0);
  });
}

double TruePeakAt48kDb(const std::vector<double>& mono, uint32_t rate) {
  return Measure(mono.size(), 1, rate, [&](size_t from, size_t n, float* out) {
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(mono[from + i]);
  });
}

}  // namespace chv::truepeak
