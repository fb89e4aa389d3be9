/*
 * Supplies the noise sources, filters, envelopes, level tools and PCM writers that sounds are
 * synthesised from, on mono vectors of doubles. Rng and the filters keep state between calls, so
 * what they return depends on every earlier call, and a filter has to see its frames one by one in
 * time order. The level tools change a signal in place; the PCM writers belong at the end, since
 * they round and clamp.
 */
#include "tools/synth/dsp.h"

#include <algorithm>
#include <cmath>

namespace chv::synth {

// The state walks by a fixed odd step, so it visits all 2^64 values before it repeats and any seed
// will do, zero included; the shifts and multiplications only scramble a copy.
uint64_t Rng::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53 and
// never 1.
double Rng::Uniform() {
  return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

double Rng::Normal() {
  // Box-Muller; 1 - u keeps the logarithm finite.
  const double u = 1.0 - Uniform();
  const double v = Uniform();
  return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * kPi * v);
}

// The cutoff is held to 0.49 of the rate: at half the rate sin(w) reaches zero and the filter
// would lose its damping. At a rate of 8000 a request for 6000 becomes 3920.
Biquad Biquad::LowPass(double rate, double hz, double q) {
  const double w = 2 * kPi * std::min(hz, rate * 0.49) / rate;
  const double alpha = std::sin(w) / (2 * q);
  const double cw = std::cos(w);
  return Biquad((1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + alpha, -2 * cw, 1 - alpha);
}

Biquad Biquad::HighPass(double rate, double hz, double q) {
  const double w = 2 * kPi * std::min(hz, rate * 0.49) / rate;
  const double alpha = std::sin(w) / (2 * q);
  const double cw = std::cos(w);
  return Biquad((1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + alpha, -2 * cw, 1 - alpha);
}

Biquad Biquad::BandPass(double rate, double hz, double q) {
  const double w = 2 * kPi * std::min(hz, rate * 0.49) / rate;
  const double alpha = std::sin(w) / (2 * q);
  const double cw = std::cos(w);
  return Biquad(alpha, 0, -alpha, 1 + alpha, -2 * cw, 1 - alpha);
}

double Biquad::Process(double x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older value moves first; in the other order the new frame would end up in both delays.
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

void Biquad::Run(Signal& s) {
  for (double& x : s) x = Process(x);
}

OnePole::OnePole(double rate, double hz) : a_(1.0 - std::exp(-2 * kPi * hz / rate)) {}

double PinkNoise::Process(double white) {
  // Paul Kellet's economy filter set: within half a decibel of -3 dB/octave above 10 Hz.
  b_[0] = 0.99886 * b_[0] + white * 0.0555179;
  b_[1] = 0.99332 * b_[1] + white * 0.0750759;
  b_[2] = 0.96900 * b_[2] + white * 0.1538520;
  b_[3] = 0.86650 * b_[3] + white * 0.3104856;
  b_[4] = 0.55000 * b_[4] + white * 0.5329522;
  b_[5] = -0.7616 * b_[5] - white * 0.0168980;
  const double pink = b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + white * 0.5362;
  // Stored after the sum, so this path adds the white value of the frame before.
  b_[6] = white * 0.115926;
  return pink * 0.11;
}

Signal SlowCurve(size_t frames, double rate, double periodSeconds, double lo, double hi, Rng& rng) {
  Signal out(frames);
  const double step = std::max(1.0, periodSeconds * rate);
  double from = rng.Uniform(lo, hi);
  double to = rng.Uniform(lo, hi);
  double segment = step * rng.Uniform(0.6, 1.4);
  double t = 0;
  for (size_t i = 0; i < frames; ++i) {
    if (t >= segment) {
      // Carrying the overshoot into the next segment keeps the timing from slipping by part of a
      // frame at each joint.
      t -= segment;
      from = to;
      to = rng.Uniform(lo, hi);
      segment = step * rng.Uniform(0.6, 1.4);
    }
    const double x = 0.5 - 0.5 * std::cos(kPi * t / segment);
    out[i] = from + (to - from) * x;
    t += 1.0;
  }
  return out;
}

double Window(size_t i, size_t len, size_t rise, size_t fall) {
  if (i >= len) return 0.0;
  double w = 1.0;
  if (rise > 0 && i < rise)
    w *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(rise));
  // The check on i above keeps this unsigned subtraction from wrapping. With len 10 and fall 4, i
  // = 7 leaves 2 and a factor of 0.5.
  const size_t fromEnd = len - 1 - i;
  if (fall > 0 && fromEnd < fall)
    w *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(fromEnd) / static_cast<double>(fall));
  return w;
}

void MixInto(Signal& dst, const Signal& src, long at, double gain) {
  for (size_t i = 0; i < src.size(); ++i) {
    const long j = at + static_cast<long>(i);
    if (j < 0) continue;
    if (static_cast<size_t>(j) >= dst.size()) break;
    dst[static_cast<size_t>(j)] += gain * src[i];
  }
}

void RemoveDc(Signal& s, double rate) {
  if (s.empty()) return;
  double mean = 0;
  for (double x : s) mean += x;
  mean /= static_cast<double>(s.size());
  for (double& x : s) x -= mean;
  // A gentle high pass, run forwards and backwards so that it shifts nothing in time.
  Biquad fwd = Biquad::HighPass(rate, 20.0, 0.5);
  fwd.Run(s);
  std::reverse(s.begin(), s.end());
  Biquad back = Biquad::HighPass(rate, 20.0, 0.5);
  back.Run(s);
  std::reverse(s.begin(), s.end());
  // The filters' own start-up can leave a small offset, so the mean is taken out once more.
  mean = 0;
  for (double x : s) mean += x;
  mean /= static_cast<double>(s.size());
  for (double& x : s) x -= mean;
}

double PeakOf(const Signal& s) {
  double peak = 0;
  for (double x : s) peak = std::max(peak, std::fabs(x));
  return peak;
}

void Normalize(Signal& s, double peak) {
  const double p = PeakOf(s);
  if (p <= 0) return;
  const double g = peak / p;
  for (double& x : s) x *= g;
}

void FadeEdges(Signal& s, size_t frames) {
  // At most half the signal, so the two fades never overlap and no frame is scaled twice.
  const size_t n = std::min(frames, s.size() / 2);
  for (size_t i = 0; i < n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(n));
    s[i] *= w;
    s[s.size() - 1 - i] *= w;
  }
}

void LimitPeaks(Signal& s, double ceiling, size_t reach) {
  const size_t n = s.size();
  if (n == 0 || ceiling <= 0) return;
  std::vector<double> need(n);
  for (size_t i = 0; i < n; ++i) {
    const double a = std::fabs(s[i]);
    need[i] = a > ceiling ? ceiling / a : 1.0;
  }
  // Minimum over [i - reach, i + reach], by a sliding window of ascending candidates.
  std::vector<double> low(n);
  // Indices whose needs ascend from head on, so q[head] is the minimum of the window. Moving head
  // forward instead of erasing keeps the whole pass linear.
  std::vector<size_t> q;
  size_t head = 0;
  for (size_t i = 0; i < n + reach; ++i) {
    if (i < n) {
      while (q.size() > head && need[q.back()] >= need[i]) q.pop_back();
      q.push_back(i);
    }
    // A frame's minimum is known only once the frame `reach` ahead has entered, hence the extra
    // `reach` turns of the loop.
    if (i < reach) continue;
    const size_t at = i - reach;
    while (q[head] + reach < at) ++head;
    low[at] = need[q[head]];
  }
  // Averaged over the same span: every term is at most need[i], so the average is too. Past
  // the ends the first and the last minimum stand in (each covers the frames near its end).
  const size_t span = 2 * reach + 1;
  std::vector<double> prefix(n + 1, 0.0);
  for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + low[i];
  for (size_t i = 0; i < n; ++i) {
    const size_t a = i >= reach ? i - reach : 0;
    const size_t b = std::min(n, i + reach + 1);
    // Counts the places before the start: with reach 2 and i = 0, two copies of low[0] join three
    // real terms to fill the span of 5.
    const double before = static_cast<double>(reach - (i - a)) * low[0];
    const double after = static_cast<double>(reach + 1 - (b - i)) * low[n - 1];
    s[i] *= (prefix[b] - prefix[a] + before + after) / static_cast<double>(span);
  }
}

std::vector<uint8_t> ToPcm8(const Signal& s, bool dither, Rng* rng) {
  std::vector<uint8_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Full scale is 127 either side of 128, so byte 0 never comes out. Without dither 0.5 gives
    // 191.5, rounded to 192.
    double v = 128.0 + 127.0 * s[i];
    if (dither && rng) {
      // Drawn for every value, so that a zero leaves the noise of the others as it was.
      const double noise = rng->Uniform() - rng->Uniform();
      if (s[i] != 0.0) v += noise;
    }
    out[i] = static_cast<uint8_t>(std::clamp(std::lround(v), 1L, 255L));
  }
  return out;
}

std::vector<uint8_t> ToPcm16(const Signal& s, bool dither, Rng* rng) {
  std::vector<uint8_t> out(2 * s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    double v = 32767.0 * s[i];
    if (dither && rng) {
      // Drawn for every value, so that a zero leaves the noise of the others as it was.
      const double noise = rng->Uniform() - rng->Uniform();
      if (s[i] != 0.0) v += noise;
    }
    // Going through uint16_t gives plain bit operations on negatives: -1.0 becomes -32767, or
    // 0x8001, stored as 01 80.
    const auto w =
        static_cast<uint16_t>(static_cast<int16_t>(std::clamp(std::lround(v), -32767L, 32767L)));
    out[2 * i] = static_cast<uint8_t>(w & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(w >> 8);
  }
  return out;
}

}  // namespace chv::synth
