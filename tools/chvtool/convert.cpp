#include "tools/chvtool/convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include <fftw3.h>

#include <complex>
#include <memory>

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

// The Kaiser window over u = -1..1, tabulated: evaluating the Bessel function at every tap of
// every output sample made resampling a few seconds of audio take a large part of a second.
// Linear interpolation between 4,096 points is exact to about 1e-7, far below 8 or 16 bits.
class KaiserTable {
 public:
  KaiserTable() {
    const double i0Beta = BesselI0(kKaiserBeta);
    for (size_t i = 0; i <= kPoints; ++i) {
      const double u = static_cast<double>(i) / kPoints;
      table_[i] = BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1 - u * u))) / i0Beta;
    }
  }
  // The window at |u| < 1.
  double At(double u) const {
    const double x = std::fabs(u) * kPoints;
    const auto i = static_cast<size_t>(x);
    if (i >= kPoints) return table_[kPoints];
    const double f = x - static_cast<double>(i);
    return table_[i] + f * (table_[i + 1] - table_[i]);
  }

 private:
  static constexpr size_t kPoints = 4096;
  std::array<double, kPoints + 1> table_{};
};

}  // namespace

namespace {

// Resampling between two whole rates: output n lies at input position n * from / to, whose
// fraction takes only to / gcd values. The filter's taps for each are computed once, so every
// output is a plain sum of products (a recording's samples are resampled several times as the
// importer builds its recipe, and a large ratio takes hundreds of taps).
bool ResampleByPhases(const std::vector<double>& in, uint64_t from, uint64_t to,
                      std::vector<double>& out) {
  static const KaiserTable kaiser;
  const uint64_t g = std::gcd(from, to);
  const uint64_t phases = to / g, step = from / g;
  const double ratio = static_cast<double>(to) / static_cast<double>(from);
  const double fc = kCutoff * std::min(1.0, ratio);
  const double halfWidth = kHalfTaps / fc;
  const auto taps = static_cast<size_t>(std::floor(2 * halfWidth)) + 2;
  if (phases * taps > (1u << 22)) return false;
  std::vector<double> coeff(phases * taps, 0.0);
  std::vector<long> first(phases);
  for (uint64_t r = 0; r < phases; ++r) {
    const double frac = static_cast<double>(r) / static_cast<double>(phases);
    first[r] = static_cast<long>(std::ceil(frac - halfWidth));
    for (size_t j = 0; j < taps; ++j) {
      const double x = frac - static_cast<double>(first[r] + static_cast<long>(j));
      const double u = x / halfWidth;
      if (u <= -1 || u >= 1) continue;
      const double sinc = std::fabs(x) < 1e-12 ? 1.0 : std::sin(kPi * fc * x) / (kPi * fc * x);
      coeff[r * taps + j] = fc * sinc * kaiser.At(u);
    }
  }
  const auto outLen = static_cast<size_t>(in.size() * to / from);
  out.assign(outLen, 0.0);
  const auto size = static_cast<long>(in.size());
  for (size_t n = 0; n < outLen; ++n) {
    const uint64_t pos = n * step;
    const auto q = static_cast<long>(pos / phases);
    const uint64_t r = pos % phases;
    const long k0 = q + first[r];
    const double* c = coeff.data() + r * taps;
    const long lo = std::max(0L, k0), hi = std::min(size, k0 + static_cast<long>(taps));
    double acc = 0;
    for (long k = lo; k < hi; ++k) acc += in[static_cast<size_t>(k)] * c[k - k0];
    out[n] = acc;
  }
  return true;
}

}  // namespace

std::vector<double> Resample(const std::vector<double>& in, double fromRate, double toRate) {
  if (fromRate == toRate || in.empty()) return in;
  std::vector<double> out;
  if (fromRate >= 1 && toRate >= 1 && fromRate == std::floor(fromRate) &&
      toRate == std::floor(toRate) && fromRate < 1e7 && toRate < 1e7 &&
      ResampleByPhases(in, static_cast<uint64_t>(fromRate), static_cast<uint64_t>(toRate), out))
    return out;
  static const KaiserTable kaiser;
  const double ratio = toRate / fromRate;
  const auto outLen = static_cast<size_t>(std::floor(static_cast<double>(in.size()) * ratio));
  // Cut-off in input samples' terms: below the output's Nyquist frequency when shrinking.
  const double fc = kCutoff * std::min(1.0, ratio);
  const double halfWidth = kHalfTaps / fc;  // in input samples
  // sin(pi fc x) for x = t - k steps by -1 from tap to tap: by the angle-sum rule instead of a
  // call of sin per tap.
  const double stepSin = std::sin(kPi * fc), stepCos = std::cos(kPi * fc);
  out.assign(outLen, 0.0);
  const auto last = static_cast<long>(in.size()) - 1;
  for (size_t n = 0; n < outLen; ++n) {
    const double t = static_cast<double>(n) / ratio;
    const auto lo = std::max(0L, static_cast<long>(std::ceil(t - halfWidth)));
    const auto hi = std::min(last, static_cast<long>(std::floor(t + halfWidth)));
    double acc = 0;
    double x = t - static_cast<double>(lo);
    double s = std::sin(kPi * fc * x), c = std::cos(kPi * fc * x);
    for (long k = lo; k <= hi; ++k, x -= 1.0) {
      const double u = x / halfWidth;
      if (u > -1 && u < 1) {
        const double sinc = std::fabs(x) < 1e-12 ? 1.0 : s / (kPi * fc * x);
        acc += in[static_cast<size_t>(k)] * fc * sinc * kaiser.At(u);
      }
      // sin(a - b) and cos(a - b) with b = pi fc.
      const double s2 = s * stepCos - c * stepSin;
      c = c * stepCos + s * stepSin;
      s = s2;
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

void RotatePhase(std::vector<double>& s, double degrees) {
  const size_t n = s.size();
  if (n < 4 || std::fmod(degrees, 360.0) == 0) return;
  struct Free {
    void operator()(void* p) const { fftw_free(p); }
  };
  std::unique_ptr<double[], Free> buf(static_cast<double*>(fftw_malloc(n * sizeof(double))));
  std::unique_ptr<fftw_complex[], Free> spectrum(
      static_cast<fftw_complex*>(fftw_malloc((n / 2 + 1) * sizeof(fftw_complex))));
  const int len = static_cast<int>(n);
  fftw_plan forward = fftw_plan_dft_r2c_1d(len, buf.get(), spectrum.get(), FFTW_ESTIMATE);
  fftw_plan backward = fftw_plan_dft_c2r_1d(len, spectrum.get(), buf.get(), FFTW_ESTIMATE);
  std::copy(s.begin(), s.end(), buf.get());
  fftw_execute(forward);
  const std::complex<double> turn = std::polar(1.0, degrees * kPi / 180.0);
  // Every frequency but DC and (for an even length) Nyquist, which have no phase to turn.
  const size_t last = n % 2 == 0 ? n / 2 : n / 2 + 1;
  for (size_t k = 1; k < last; ++k) {
    const std::complex<double> v = std::complex<double>(spectrum[k][0], spectrum[k][1]) * turn;
    spectrum[k][0] = v.real();
    spectrum[k][1] = v.imag();
  }
  fftw_execute(backward);
  for (size_t i = 0; i < n; ++i) s[i] = buf[i] / static_cast<double>(n);
  fftw_destroy_plan(forward);
  fftw_destroy_plan(backward);
}

// Excerpts and grains are cut where the data cross the midpoint. Where a crossing falls
// between two bytes, an excerpt's end (set to the midpoint) and the next one's start meet with
// a jump of phase; once every crossing has a byte exactly on the midpoint, an excerpt ends on
// it and the next starts just after one, so a tone runs on through the cut. The byte nearer
// the midpoint is the one moved.
void PutCrossingsOnTheMidpoint(std::vector<uint8_t>& d) {
  for (size_t i = 1; i + 1 < d.size(); ++i) {
    const bool up = d[i - 1] < 0x80 && d[i] > 0x80;
    const bool down = d[i - 1] > 0x80 && d[i] < 0x80;
    if (!up && !down) continue;
    const int before = std::abs(d[i - 1] - 0x80), after = std::abs(d[i] - 0x80);
    // Moving the earlier byte must not undo the crossing before it.
    const bool earlier = before < after && i >= 2 && d[i - 2] != 0x80;
    d[earlier ? i - 1 : i] = 0x80;
  }
}

}  // namespace chv::tool
