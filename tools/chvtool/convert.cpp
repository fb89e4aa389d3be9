#include "tools/chvtool/convert.h"

#include <algorithm>
#include <cmath>

#include "tools/synth/dsp.h"

namespace chv::tool {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kHalfTaps = 24;        // zero crossings of the sinc on each side
constexpr double kKaiserBeta = 8.6;  // about 90 dB of stop-band rejection
constexpr double kCutoff = 0.92;     // of the lower Nyquist frequency: room for the transition

double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
    if (term < 1e-12 * sum) break;
  }
  return sum;
}

bool Exact(const Pcm& in, const PcmFormat& out) {
  return in.rate == out.rate && in.channels == out.channels && (in.bits == 8 || in.bits == 16) &&
         in.bits <= out.bits;
}

}  // namespace

std::vector<double> Resample(const std::vector<double>& in, double fromRate, double toRate) {
  if (fromRate == toRate || in.empty()) return in;
  const double ratio = toRate / fromRate;
  const auto outLen = static_cast<size_t>(std::floor(static_cast<double>(in.size()) * ratio));
  // Cut-off in input samples' terms: below the output's Nyquist frequency when shrinking.
  const double fc = kCutoff * std::min(1.0, ratio);
  const double halfWidth = kHalfTaps / fc;  // in input samples
  const double i0Beta = BesselI0(kKaiserBeta);
  std::vector<double> out(outLen);
  for (size_t n = 0; n < outLen; ++n) {
    const double t = static_cast<double>(n) / ratio;
    const auto lo = static_cast<long>(std::ceil(t - halfWidth));
    const auto hi = static_cast<long>(std::floor(t + halfWidth));
    double acc = 0;
    for (long k = std::max(0L, lo); k <= hi && k < static_cast<long>(in.size()); ++k) {
      const double x = t - static_cast<double>(k);
      const double u = x / halfWidth;
      if (u <= -1 || u >= 1) continue;
      const double sinc = x == 0 ? 1.0 : std::sin(kPi * fc * x) / (kPi * fc * x);
      const double window = BesselI0(kKaiserBeta * std::sqrt(1 - u * u)) / i0Beta;
      acc += in[static_cast<size_t>(k)] * fc * sinc * window;
    }
    out[n] = acc;
  }
  return out;
}

bool ConversionDithers(const Pcm& in, const PcmFormat& out) {
  return in.bits == 0 || in.bits > out.bits || in.rate != out.rate || in.channels > out.channels;
}

synth::Signal PcmToSignal(const Pcm& in, const PcmFormat& out) {
  const size_t frames = in.Frames();
  // Channels first (mixed down to the target's count; duplicating is left to the bytes, so
  // that the copies are the same), then the rate.
  const uint16_t work = std::min(in.channels, out.channels);
  std::vector<std::vector<double>> chans(work, std::vector<double>(frames));
  for (size_t f = 0; f < frames; ++f) {
    for (uint16_t c = 0; c < work; ++c) {
      double v = 0;
      if (work == in.channels) {
        v = in.samples[f * in.channels + c];
      } else {
        for (uint16_t k = 0; k < in.channels; ++k) v += in.samples[f * in.channels + k];
        v /= in.channels;
      }
      chans[c][f] = v / 2147483648.0;
    }
  }
  for (auto& ch : chans) ch = Resample(ch, in.rate, out.rate);
  const size_t outFrames = chans.empty() ? 0 : chans[0].size();
  // ToPcm8 maps 1.0 to 127 steps and ToPcm16 to 32,767; recordings use the whole range.
  const double scale = out.bits == 8 ? 128.0 / 127.0 : 32768.0 / 32767.0;
  synth::Signal inter(outFrames * work);
  for (size_t f = 0; f < outFrames; ++f)
    for (uint16_t c = 0; c < work; ++c) inter[f * work + c] = chans[c][f] * scale;
  return inter;
}

std::vector<uint8_t> ConvertPcm(const Pcm& in, const PcmFormat& out, uint64_t ditherSeed) {
  if (Exact(in, out)) {
    std::vector<uint8_t> bytes;
    // The values are whole steps of the target's resolution: nothing to round.
    bytes.reserve(in.samples.size() * (out.bits / 8u));
    for (int32_t v : in.samples) {
      if (out.bits == 8) {
        bytes.push_back(static_cast<uint8_t>((v >> 24) + 128));
      } else {
        const auto w = static_cast<uint16_t>(static_cast<int16_t>(v >> 16));
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
      }
    }
    return bytes;
  }
  const uint16_t work = std::min(in.channels, out.channels);
  const synth::Signal inter = PcmToSignal(in, out);
  const size_t outFrames = work ? inter.size() / work : 0;
  synth::Rng rng(ditherSeed);
  const bool dither = ConversionDithers(in, out);
  std::vector<uint8_t> bytes =
      out.bits == 8 ? synth::ToPcm8(inter, dither, &rng) : synth::ToPcm16(inter, dither, &rng);
  if (work == out.channels) return bytes;
  const size_t sampleBytes = out.bits / 8u;
  std::vector<uint8_t> wide;
  wide.reserve(bytes.size() * out.channels);
  for (size_t f = 0; f < outFrames; ++f)
    for (uint16_t c = 0; c < out.channels; ++c)
      wide.insert(wide.end(), bytes.begin() + static_cast<long>(f * sampleBytes),
                  bytes.begin() + static_cast<long>((f + 1) * sampleBytes));
  return wide;
}

}  // namespace chv::tool
