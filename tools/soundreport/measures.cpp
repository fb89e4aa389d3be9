/*
 * Turns a rendered capture into figures for loudness, clicks, repetition, stereo width and
 * spectral balance. MeasureLoudness, ZeroShare and PanWidth read the 16-bit stereo frames
 * directly, while ClickAt, MeasureRepeats and Spectrum expect mono floats scaled as Mono scales
 * them, since their thresholds are relative to full scale 1.0. The click test rests on a small
 * linear predictor solved by Solve4, and the repetition search on one long FFT correlation.
 * DriftWatch works on a stream instead of a capture, feeding two Spectrum objects block by block
 * so that a long rendering need not be held in memory.
 */
#include "tools/soundreport/measures.h"

#include <ebur128.h>
#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <memory>

#include "tools/synth/dsp.h"
#include "tools/truepeak/true_peak.h"

namespace chv::report {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The clamp keeps the logarithm finite: zero power reads as -300 dB instead of minus infinity.
double DbPower(double p) { return 10.0 * std::log10(std::max(p, 1e-30)); }

// The range is half open and must lie inside x; an empty one gives 0, not a division by zero.
double MeanSquare(const std::vector<float>& x, size_t from, size_t to) {
  double e = 0;
  for (size_t i = from; i < to; ++i) e += static_cast<double>(x[i]) * x[i];
  return to > from ? e / static_cast<double>(to - from) : 0;
}

// Solves the 4x4 normal equations a·R = r by Gaussian elimination with partial pivoting.
bool Solve4(std::array<std::array<double, 5>, 4> m, std::array<double, 4>& out) {
  // Each column is cleared above the pivot as well as below, so the matrix ends up diagonal and no
  // back substitution is needed. Column 4 carries the right-hand side through the same steps.
  for (int c = 0; c < 4; ++c) {
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    // After pivoting this is the largest entry left in the column, so a value this small means
    // there is no unique solution.
    if (std::fabs(m[p][c]) < 1e-18) return false;
    std::swap(m[p], m[c]);
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const double f = m[r][c] / m[c][c];
      for (int k = c; k < 5; ++k) m[r][k] -= f * m[c][k];
    }
  }
  for (int c = 0; c < 4; ++c) out[c] = m[c][4] / m[c][c];
  return true;
}

// Memory from fftwf_malloc is aligned for SIMD and has to go back through fftwf_free, not
// delete[].
struct FftwFree {
  void operator()(void* p) const { fftwf_free(p); }
};
using FloatBuf = std::unique_ptr<float[], FftwFree>;
using ComplexBuf = std::unique_ptr<fftwf_complex[], FftwFree>;

FloatBuf Floats(size_t n) { return FloatBuf(static_cast<float*>(fftwf_malloc(n * sizeof(float)))); }
ComplexBuf Complexes(size_t n) {
  return ComplexBuf(static_cast<fftwf_complex*>(fftwf_malloc(n * sizeof(fftwf_complex))));
}

// Low pass and decimation to at most about 11 kHz of rate.
std::vector<float> Reduce(const std::vector<float>& x, uint32_t rate, uint32_t& outRate) {
  // The factor is a whole number: 44100 gives 4 and a rate of 11025, 48000 gives 4 and 12000.
  // Rates below 22050 give 1 and pass through unfiltered.
  const uint32_t factor = std::max<uint32_t>(1, rate / 11025);
  outRate = rate / factor;
  if (factor == 1) return x;
  // Two identical sections in series steepen the slope. The cutoff sits just under the new Nyquist
  // frequency of 0.5 * outRate, to limit aliasing into the decimated signal.
  synth::Biquad a = synth::Biquad::LowPass(rate, 0.45 * outRate);
  synth::Biquad b = synth::Biquad::LowPass(rate, 0.45 * outRate);
  std::vector<float> y;
  y.reserve(x.size() / factor + 1);
  for (size_t i = 0; i < x.size(); ++i) {
    // The filters carry state from sample to sample, so they must see every input even though only
    // one in `factor` is kept.
    const double v = b.Process(a.Process(x[i]));
    if (i % factor == 0) y.push_back(static_cast<float>(v));
  }
  return y;
}

}  // namespace

// Dividing the sum by 65536 averages and scales in one step: two channels at -32768 give exactly
// -1.
std::vector<float> Mono(const Capture& c) {
  std::vector<float> m(c.Frames());
  for (size_t i = 0; i < m.size(); ++i)
    m[i] = static_cast<float>((c.stereo[2 * i] + c.stereo[2 * i + 1]) / 65536.0);
  return m;
}

Loudness MeasureLoudness(const Capture& c) {
  Loudness out;
  // The two mode flags are what allow the global loudness and range queries below. The true peak
  // comes from the separate 48 kHz measurement, so libebur128 is not asked for it.
  ebur128_state* st = ebur128_init(2, c.rate, EBUR128_MODE_I | EBUR128_MODE_LRA);
  if (!st) return out;
  ebur128_add_frames_short(st, c.stereo.data(), c.Frames());
  ebur128_loudness_global(st, &out.integrated);
  ebur128_loudness_range(st, &out.range);
  ebur128_destroy(&st);
  out.truePeak = truepeak::TruePeakAt48kDb(c.stereo.data(), c.Frames(), 2, c.rate);
  return out;
}

double ZeroShare(const Capture& c) {
  size_t zero = 0;
  for (size_t i = 0; i < c.Frames(); ++i)
    if (c.stereo[2 * i] == 0 && c.stereo[2 * i + 1] == 0) ++zero;
  return c.Frames() ? static_cast<double>(zero) / static_cast<double>(c.Frames()) : 0;
}

namespace {

constexpr int kOrder = 4;

// Least squares over [from, to): x[n] ~ sum a[k] x[n-1-k]. False when the stretch is too
// regular to fit (silence).
bool FitPredictor(const std::vector<float>& x, size_t from, size_t to, std::array<double, 4>& a) {
  // Columns 0 to 3 hold products of the delayed samples with each other, column 4 their products
  // with the sample to predict. The loop reads back to x[from - 4], so `from` must be at least
  // kOrder.
  std::array<std::array<double, 5>, 4> m{};
  for (size_t n = from; n < to; ++n) {
    for (int i = 0; i < kOrder; ++i) {
      for (int j = 0; j < kOrder; ++j) m[i][j] += static_cast<double>(x[n - 1 - i]) * x[n - 1 - j];
      m[i][4] += static_cast<double>(x[n - 1 - i]) * x[n];
    }
  }
  // A pure tone needs only two coefficients and would leave the matrix singular. The small term on
  // the diagonal prevents that; it grows with the stretch's energy, so quiet and loud passages are
  // treated alike.
  const double ridge = 1e-9 * (m[0][0] + m[1][1] + m[2][2] + m[3][3]) + 1e-15;
  for (int i = 0; i < kOrder; ++i) m[i][i] += ridge;
  return Solve4(m, a);
}

double PredictionError(const std::vector<float>& x, const std::array<double, 4>& a, size_t n) {
  double p = 0;
  for (int k = 0; k < kOrder; ++k) p += a[k] * x[n - 1 - k];
  return x[n] - p;
}

double ResidualRms(const std::vector<float>& x, const std::array<double, 4>& a, size_t from,
                   size_t to) {
  double e = 0;
  for (size_t n = from; n < to; ++n) e += PredictionError(x, a, n) * PredictionError(x, a, n);
  return std::sqrt(e / static_cast<double>(to - from));
}

}  // namespace

int ClickAt(const std::vector<float>& x, size_t at, uint32_t rate) {
  const size_t side = std::max<size_t>(32, static_cast<size_t>(0.006 * rate));
  const size_t fit = std::max<size_t>(64, static_cast<size_t>(0.010 * rate));
  // Both fits and the two tested frames, at and at + 1, must lie inside x. At 44100 fit is 441, so
  // the first point that can be tested is 445.
  if (at < fit + kOrder || at + 2 + fit > x.size()) return -1;
  const double floor = std::pow(10.0, -54.0 / 10.0);  // mean square of -54 dBFS
  if (MeanSquare(x, at - side, at) < floor || MeanSquare(x, at, at + side) < floor) return -1;
  std::array<double, 4> before{}, after{};
  // Fitted only to samples before the point, so the step under test cannot influence its own
  // prediction.
  if (!FitPredictor(x, at - fit, at, before)) return 1;
  // How unpredictable the signal is on its own, on either side: a step no larger than the
  // signal's own innovations (a splice into louder noise, say) is no click.
  double sigma = ResidualRms(x, before, at - fit, at);
  if (FitPredictor(x, at + 2, at + 2 + fit, after))
    sigma = std::max(sigma, ResidualRms(x, after, at + 2, at + 2 + fit));
  const double e =
      std::max(std::fabs(PredictionError(x, before, at)), std::fabs(PredictionError(x, before, at + 1)));
  // With sigma 0.0005 the error must exceed 0.003; with sigma 0.0001 six sigma is only 0.0006 and
  // the fixed limit of 0.001 decides.
  return e > 6.0 * sigma && e > 0.001 ? 1 : 0;
}

// Adding counts, not rates, weights each rendering by the points it tested: 1 of 10 and 1 of 100
// become 2 of 110.
Clicks& Clicks::operator+=(const Clicks& o) {
  joins += o.joins;
  joinClicks += o.joinClicks;
  points += o.points;
  pointClicks += o.pointClicks;
  return *this;
}

Clicks MeasureClicks(const Capture& c, const std::vector<float>& mono, uint64_t seed) {
  Clicks out;
  auto test = [&](uint64_t at, size_t& count, size_t& clicks) {
    // Segments describe what was queued, which can reach past the frames captured.
    if (at >= mono.size()) return;
    const int r = ClickAt(mono, static_cast<size_t>(at), c.rate);
    // Points without enough signal or room count neither as clean nor as clicking.
    if (r < 0) return;
    ++count;
    clicks += static_cast<size_t>(r);
  };
  const std::vector<Segment>& s = c.segments;
  for (size_t i = 0; i < s.size(); ++i) {
    // For a segment starting at 5000 with 1000 frames and 3 plays, the loop joins are at 6000 and
    // 7000, and the join to the next segment at 8000. The cap of 64 limits a long loop to 63 tests
    // of the same join.
    if (!s[i].sound) continue;
    // A buffer that loops joins its own end to its start.
    for (uint32_t p = 1; p < std::min<uint32_t>(s[i].plays, 64); ++p)
      test(s[i].start + static_cast<uint64_t>(p) * s[i].frames, out.joins, out.joinClicks);
    if (i + 1 < s.size() && s[i + 1].sound)
      test(s[i + 1].start, out.joins, out.joinClicks);
  }
  // Random points inside plays, away from their ends.
  synth::Rng rng(seed);
  // Wider than the 10 ms fit, so at 44100 the 529 frames of margin keep the whole test within one
  // play, clear of the joins.
  const size_t margin = std::max<size_t>(64, static_cast<size_t>(0.012 * c.rate));
  std::vector<const Segment*> inner;
  for (const Segment& seg : s)
    if (seg.sound && seg.frames > 2 * margin) inner.push_back(&seg);
  // At least as many reference points as joins are wanted. Attempts are capped at four times that,
  // because points in quiet passages are rejected and a mostly silent sound would otherwise never
  // finish.
  const size_t want = std::max<size_t>(2000, out.joins);
  for (size_t k = 0; k < 4 * want && out.points < want && !inner.empty(); ++k) {
    const Segment& seg =
        *inner[static_cast<size_t>(rng.Uniform() * static_cast<double>(inner.size()))];
    const auto play = static_cast<uint64_t>(rng.Uniform() * static_cast<double>(seg.plays));
    const auto off =
        margin + static_cast<uint64_t>(rng.Uniform() * static_cast<double>(seg.frames - 2 * margin));
    test(seg.start + play * seg.frames + off, out.points, out.pointClicks);
  }
  return out;
}

Repeats& Repeats::operator+=(const Repeats& o) {
  windows += o.windows;
  repeated += o.repeated;
  firstRepeat = std::min(firstRepeat, o.firstRepeat);
  return *this;
}

Repeats MeasureRepeats(const std::vector<float>& mono, uint32_t rate, double countFrom) {
  Repeats out;
  uint32_t r = 0;
  const std::vector<float> x = Reduce(mono, rate, r);
  const size_t w = 2 * static_cast<size_t>(r);
  // The first window tested starts at w and needs a full window before it to compare with.
  if (x.size() < 2 * w) return out;
  // Padding to at least x.size() + w keeps the circular correlation from wrapping round. 120 s at
  // 11025 is 1,323,000 frames, plus 22,050, which makes n 2,097,152.
  size_t n = 1;
  while (n < x.size() + w) n <<= 1;
  const size_t bins = n / 2 + 1;
  FloatBuf buf = Floats(n);
  ComplexBuf whole = Complexes(bins), part = Complexes(bins);
  fftwf_plan forward = fftwf_plan_dft_r2c_1d(static_cast<int>(n), buf.get(), whole.get(),
                                             FFTW_ESTIMATE);
  // The window's transform lands in part, is multiplied there, and goes back into buf as the
  // correlation. Both are overwritten for each window, while whole is computed once and kept.
  fftwf_plan forwardPart = fftwf_plan_dft_r2c_1d(static_cast<int>(n), buf.get(), part.get(),
                                                 FFTW_ESTIMATE);
  fftwf_plan backward = fftwf_plan_dft_c2r_1d(static_cast<int>(n), part.get(), buf.get(),
                                              FFTW_ESTIMATE);
  std::fill(buf.get(), buf.get() + n, 0.0f);
  std::copy(x.begin(), x.end(), buf.get());
  fftwf_execute(forward);
  // Energy of every stretch of w frames, from running sums.
  std::vector<double> cum(x.size() + 1, 0.0);
  for (size_t i = 0; i < x.size(); ++i) cum[i + 1] = cum[i] + static_cast<double>(x[i]) * x[i];
  const double silent = std::pow(10.0, -60.0 / 10.0) * static_cast<double>(w);
  for (size_t start = w; start + w <= x.size(); start += w) {
    const double ew = cum[start + w] - cum[start];
    if (ew < silent) continue;
    std::fill(buf.get(), buf.get() + n, 0.0f);
    std::copy(x.begin() + static_cast<long>(start), x.begin() + static_cast<long>(start + w),
              buf.get());
    fftwf_execute(forwardPart);
    // Cross-correlation: the whole signal's spectrum times the conjugate of the window's.
    for (size_t k = 0; k < bins; ++k) {
      const std::complex<float> a(whole[k][0], whole[k][1]), b(part[k][0], part[k][1]);
      const std::complex<float> p = a * std::conj(b);
      part[k][0] = p.real();
      part[k][1] = p.imag();
    }
    fftwf_execute(backward);
    double best = 0;
    // The earlier stretch must end by the window's start, so a window never matches itself or
    // anything overlapping it.
    for (size_t lag = 0; lag + w <= start; ++lag) {
      const double el = cum[lag + w] - cum[lag];
      // Near-silent stretches, below about -90 dBFS, would make the division meaningless.
      if (el < silent * 1e-3) continue;
      // FFTW leaves its transforms unscaled, hence the division by n. An exact copy then gives 1
      // at any level.
      const double ncc = buf[lag] / static_cast<double>(n) / std::sqrt(ew * el);
      best = std::max(best, ncc);
    }
    const double t = static_cast<double>(start) / r;
    const bool repeat = best > 0.9;
    // Noted even before countFrom: with the default of 60, a repeat at 40 s sets firstRepeat but
    // stays out of the share.
    if (repeat) out.firstRepeat = std::min(out.firstRepeat, t);
    if (t >= countFrom) {
      ++out.windows;
      if (repeat) ++out.repeated;
    }
  }
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(forwardPart);
  fftwf_destroy_plan(backward);
  return out;
}

void PanWidth::Add(const Capture& c) {
  const size_t w = c.rate / 10;
  // The floor is in raw sample units summed over the window, matching el and er, which are not
  // scaled to 1.0.
  const double floor = std::pow(10.0, -60.0 / 10.0) * 32768.0 * 32768.0 * static_cast<double>(w);
  for (size_t start = 0; start + w <= c.Frames(); start += w) {
    double el = 0, er = 0;
    for (size_t i = start; i < start + w; ++i) {
      el += static_cast<double>(c.stereo[2 * i]) * c.stereo[2 * i];
      er += static_cast<double>(c.stereo[2 * i + 1]) * c.stereo[2 * i + 1];
    }
    if ((el + er) / 2 < floor) continue;
    // Positive means louder on the right. The clamp gives a window with one silent channel a
    // balance of 40 dB at most.
    balances.push_back(
        static_cast<float>(std::clamp(DbPower(er + 1e-9) - DbPower(el + 1e-9), -40.0, 40.0)));
  }
}

double PanWidth::Width() const {
  if (balances.empty()) return 0;
  // nth_element reorders its input, so it works on a copy. With 101 balances the ranks taken are
  // 10 and 90.
  std::vector<float> b = balances;
  auto at = [&](double q) {
    const auto k = static_cast<size_t>(q * static_cast<double>(b.size() - 1));
    std::nth_element(b.begin(), b.begin() + static_cast<long>(k), b.end());
    return static_cast<double>(b[k]);
  };
  return (at(0.9) - at(0.1)) / 2;
}

Spectrum::Spectrum(uint32_t rate) : rate_(rate), power_(kSize / 2 + 1, 0.0) {}

void Spectrum::Add(const float* x, size_t n) {
  // Frames short of a full block wait here for the next call, so the result does not depend on how
  // the caller splits the signal. A remainder at the very end is not analysed.
  pending_.insert(pending_.end(), x, x + n);
  if (pending_.size() < kSize) return;
  FloatBuf in = Floats(kSize);
  ComplexBuf out = Complexes(kSize / 2 + 1);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(kSize, in.get(), out.get(), FFTW_ESTIMATE);
  size_t used = 0;
  for (; used + kSize <= pending_.size(); used += kSize) {
    for (size_t i = 0; i < kSize; ++i)
      in[i] = static_cast<float>(pending_[used + i] *
                                 (0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / kSize)));
    fftwf_execute(plan);
    // Powers are summed, not averaged, so comparing the levels of two spectra makes sense only if
    // they took in about equally many frames.
    for (size_t k = 0; k <= kSize / 2; ++k)
      power_[k] += static_cast<double>(out[k][0]) * out[k][0] +
                   static_cast<double>(out[k][1]) * out[k][1];
  }
  fftwf_destroy_plan(plan);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(used));
}

BandShares Spectrum::Shares() const {
  double total = 0, hi = 0, lo = 0;
  // Bin 0 is skipped, so a constant offset does not count as low-frequency power.
  for (size_t k = 1; k < power_.size(); ++k) {
    const double f = static_cast<double>(k) * rate_ / kSize;
    total += power_[k];
    if (f > 4000) hi += power_[k];
    if (f < 300) lo += power_[k];
  }
  if (total <= 0) return {};
  return {hi / total, lo / total};
}

std::vector<double> Spectrum::Octaves() const {
  std::vector<double> bands;
  for (size_t k = 1; k < power_.size(); ++k) {
    const double f = static_cast<double>(k) * rate_ / kSize;
    // Band b spans 62.5 * 2^(b - 0.5) .. 62.5 * 2^(b + 0.5); everything lower is band 0.
    const int b = std::max(0, static_cast<int>(std::floor(std::log2(f / 62.5) + 0.5)));
    // For example, 100 Hz gives log2(1.6) + 0.5 = 1.18 and so band 1, centred on 125 Hz.
    if (static_cast<size_t>(b) >= bands.size()) bands.resize(static_cast<size_t>(b) + 1, 0.0);
    bands[static_cast<size_t>(b)] += power_[k];
  }
  return bands;
}

double SpectralDriftDb(const Spectrum& first, const Spectrum& last) {
  const std::vector<double> a = first.Octaves(), b = last.Octaves();
  double total = 0;
  for (double v : a) total += v;
  double worst = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    // The 5% is judged on the first spectrum alone. A band whose power doubles counts as 3 dB, as
    // does one that halves.
    if (a[i] < 0.05 * total) continue;
    worst = std::max(worst, std::fabs(DbPower(b[i]) - DbPower(a[i])));
  }
  return worst;
}

DriftWatch::DriftWatch(uint32_t rate, uint64_t total)
    : first_(rate), last_(rate), span_(300ull * rate), total_(total) {}

void DriftWatch::Frames(const int16_t* s, uint32_t n) {
  mono_.resize(n);
  for (uint32_t i = 0; i < n; ++i) mono_[i] = static_cast<float>((s[2 * i] + s[2 * i + 1]) / 65536.0);
  // The part of this block within the first span, and the part within the last.
  const uint64_t end = done_ + n;
  if (done_ < span_) {
    const uint64_t to = std::min(end, span_);
    first_.Add(mono_.data(), static_cast<size_t>(to - done_));
  }
  // For an hour the last span starts at 3300 s. A total under ten minutes makes the two spans
  // overlap, and one under five makes `last` start at 0.
  const uint64_t lastFrom = total_ > span_ ? total_ - span_ : 0;
  if (end > lastFrom) {
    const uint64_t from = std::max(done_, lastFrom);
    last_.Add(mono_.data() + (from - done_), static_cast<size_t>(end - from));
  }
  done_ = end;
}

}  // namespace chv::report
