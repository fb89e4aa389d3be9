/*
 * Measures a mono stream hop by hop, then derives calls and spectral differences from what was
 * stored. Add gathers samples until a hop is full, and EndHop turns it into a Frame, adds its bin
 * powers to the running sums and passes it to aubio for onsets. FindCalls works on the finished
 * stream: frame levels decide where calls lie, and onsets only refine their starts. CompareSpectra
 * needs no stream, just two lists of octave powers.
 */
#include "tools/soundreport/features.h"

#include <aubio/aubio.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>

namespace chv::report {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The clamp makes digital silence -120 dB, not minus infinity, which matches the defaults in the
// header.
double Db(double power) {
  return 10.0 * std::log10(std::max(power, 1e-12));
}

// The level a fraction q of the values lie below.
double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return -120;
  // The index is rounded down and nothing is interpolated: with ten values and q = 0.98, k is 8,
  // the second highest. The vector is a copy because nth_element reorders it.
  const auto k = static_cast<size_t>(q * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

}  // namespace

double BandCentre(int band) {
  return kBandBase * std::pow(2.0, band);
}

int BandOf(double hz) {
  if (hz <= 0) return 0;
  // Rounding the logarithm puts the band edges half an octave from the centres: 80 Hz falls in
  // band 0, 100 Hz in band 1. There is no upper limit here, so callers must cap the result.
  return std::max(0, static_cast<int>(std::floor(std::log2(hz / kBandBase) + 0.5)));
}

// The plan is tied to these two buffers, so they live as long as it does, and the members must
// stay in this order: the plan is built from in and out.
struct FeatureStream::Fft {
  explicit Fft(size_t n)
      : size(n),
        in(static_cast<float*>(fftwf_malloc(n * sizeof(float)))),
        out(static_cast<fftwf_complex*>(fftwf_malloc((n / 2 + 1) * sizeof(fftwf_complex)))),
        plan(fftwf_plan_dft_r2c_1d(static_cast<int>(n), in, out, FFTW_ESTIMATE)) {}
  ~Fft() {
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
  }
  size_t size;
  float* in;
  fftwf_complex* out;
  fftwf_plan plan;
  std::vector<int> bandOfBin;
};

struct FeatureStream::Onset {
  Onset(size_t hop, uint32_t rate)
      : detector(new_aubio_onset("specflux", static_cast<uint_t>(2 * hop), static_cast<uint_t>(hop),
                                 rate)),
        input(new_fvec(static_cast<uint_t>(hop))),
        output(new_fvec(1)) {
    if (detector) {
      aubio_onset_set_minioi_s(detector, 0.03f);
      aubio_onset_set_silence(detector, -70.0f);
    }
  }
  ~Onset() {
    if (detector) del_aubio_onset(detector);
    del_fvec(input);
    del_fvec(output);
  }
  aubio_onset_t* detector;
  fvec_t* input;
  fvec_t* output;
};

// At 44100 Hz the limit is 551 samples, so the hop is 512, or 11.6 ms. Very low rates keep the
// minimum of 32 samples, which makes their hops longer than 10 ms.
FeatureStream::FeatureStream(uint32_t rate, bool stereo)
    : rate_(rate), stereo_(stereo), spectrum_(rate) {
  // A hop of about 10 ms, a power of two for the transforms.
  hop_ = 32;
  while (hop_ * 2 <= rate / 80) hop_ *= 2;
  window_.assign(2 * hop_, 0.0f);
  hann_.resize(2 * hop_);
  for (size_t i = 0; i < hann_.size(); ++i)
    hann_[i] = static_cast<float>(
        0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(hann_.size())));
  hopMono_.reserve(hop_);
  fft_ = std::make_unique<Fft>(2 * hop_);
  fft_->bandOfBin.resize(hop_ + 1);
  for (size_t k = 0; k <= hop_; ++k)
    fft_->bandOfBin[k] =
        std::min(kBands - 1, BandOf(static_cast<double>(k) * rate / static_cast<double>(2 * hop_)));
  onset_ = std::make_unique<Onset>(hop_, rate);
  fine_.assign(hop_ + 1, 0.0);
}

FeatureStream::~FeatureStream() = default;

// Blocks may be of any length, as an unfinished hop waits for the next call. Samples left over at
// the end count in Seconds() but yield no Frame.
void FeatureStream::Add(const float* mono, const float* left, const float* right, size_t n) {
  spectrum_.Add(mono, n);
  for (size_t i = 0; i < n; ++i) {
    hopMono_.push_back(mono[i]);
    if (stereo_ && left && right) {
      left_ += static_cast<double>(left[i]) * left[i];
      right_ += static_cast<double>(right[i]) * right[i];
    }
    if (hopMono_.size() == hop_) EndHop();
  }
  samples_ += n;
}

void FeatureStream::EndHop() {
  Frame f;
  double e = 0;
  for (float v : hopMono_) e += static_cast<double>(v) * v;
  f.energy = static_cast<float>(e / static_cast<double>(hop_));
  f.left = static_cast<float>(left_ / static_cast<double>(hop_));
  f.right = static_cast<float>(right_ / static_cast<double>(hop_));
  left_ = right_ = 0;
  // The spectrum of the last two hops, windowed.
  std::copy(window_.begin() + static_cast<long>(hop_), window_.end(), window_.begin());
  std::copy(hopMono_.begin(), hopMono_.end(), window_.begin() + static_cast<long>(hop_));
  for (size_t i = 0; i < window_.size(); ++i) fft_->in[i] = window_[i] * hann_[i];
  fftwf_execute(fft_->plan);
  // Bin 0, the constant offset, is left out of the bands and the fine powers, though the hop's
  // energy above includes it.
  for (size_t k = 1; k <= hop_; ++k) {
    const double p = static_cast<double>(fft_->out[k][0]) * fft_->out[k][0] +
                     static_cast<double>(fft_->out[k][1]) * fft_->out[k][1];
    f.bands[static_cast<size_t>(fft_->bandOfBin[k])] += static_cast<float>(p);
    fine_[k] += p;
  }
  frames_.push_back(f);
  if (onset_->detector) {
    std::copy(hopMono_.begin(), hopMono_.end(), onset_->input->data);
    aubio_onset_do(onset_->detector, onset_->input, onset_->output);
    if (onset_->output->data[0] != 0) onsets_.push_back(aubio_onset_get_last(onset_->detector));
  }
  hopMono_.clear();
}

CallScan FindCalls(const FeatureStream& s) {
  CallScan out;
  const std::vector<Frame>& frames = s.Frames();
  const size_t n = frames.size();
  if (n < 8) return out;
  // Levels smoothed over three hops, so one quiet hop inside a note does not end it.
  std::vector<double> level(n);
  for (size_t i = 0; i < n; ++i) {
    double e = 0;
    int k = 0;
    for (size_t j = i == 0 ? 0 : i - 1; j <= std::min(n - 1, i + 1); ++j, ++k)
      e += frames[j].energy;
    level[i] = Db(e / k);
  }
  out.topDb = Percentile(level, 0.98);
  // Quiet below 45 dB under the loud end counts as silence, whether the recording's own
  // background or the digital silence of a sound's pauses, so that both are measured alike.
  out.floorDb = std::max(Percentile(level, 0.10), out.topDb - 45);
  const double range = out.topDb - out.floorDb;
  // Two thresholds keep a wavering level from splitting a call. With the loud end at -20 dB and
  // the quiet end at -80, the floor becomes -65, a call needs -40.25 to begin and lasts until the
  // level stays under -51.5.
  const double rise = out.floorDb + 0.55 * range, fall = out.floorDb + 0.30 * range;
  const auto minGap = static_cast<size_t>(std::ceil(kMinGapSeconds / s.HopSeconds()));
  // With so little contrast no calls are sought, and the whole stream counts as sounding.
  if (range < 12) {
    out.gapShare = 0;
    return out;
  }
  const std::vector<uint64_t>& onsets = s.Onsets();
  const size_t hop = s.Hop();
  size_t i = 0, calledHops = 0;
  size_t nextOnset = 0;
  while (i < n) {
    if (level[i] < rise) {
      ++i;
      continue;
    }
    // The call's rise: back to where it left the quiet, not into the call before.
    size_t first = i;
    const size_t limit = out.calls.empty() ? 0 : out.calls.back().endFrame;
    while (first > limit && level[first - 1] >= fall) --first;
    // Its end: the first stretch of minGap hops below `fall`.
    size_t end = i, quiet = 0;
    double peak = level[i];
    for (size_t j = i; j < n; ++j) {
      peak = std::max(peak, level[j]);
      if (level[j] < fall) {
        if (++quiet >= minGap) break;
      } else {
        quiet = 0;
        // Only hops at or above `fall` move the end, so the closing quiet stays outside the call,
        // while dips shorter than minGap remain inside it.
        end = j + 1;
      }
    }
    Call c;
    c.firstFrame = first;
    c.endFrame = end;
    c.peakDb = peak;
    c.start = static_cast<uint64_t>(first) * hop;
    c.end = static_cast<uint64_t>(end) * hop;
    // The onset aubio found for this rise, when there is one near its start: it places the
    // attack more exactly than the hops do.
    const uint64_t from = c.start > 2 * hop ? c.start - 2 * hop : 0;
    // The search runs from two hops before the start to the end of the hop that reached `rise`.
    // With hops of 512, first = 100 and i = 103, that is 50176 to 53248. Without an onset there,
    // the hop's own start stands.
    const uint64_t to = static_cast<uint64_t>(i + 1) * hop;
    while (nextOnset < onsets.size() && onsets[nextOnset] < from) ++nextOnset;
    if (nextOnset < onsets.size() && onsets[nextOnset] <= to) c.start = onsets[nextOnset];
    while (nextOnset < onsets.size() && onsets[nextOnset] < c.end) ++nextOnset;
    out.calls.push_back(c);
    calledHops += end - first;
    // The hop at `end` is below `fall`, so it cannot begin a call and is skipped.
    i = end + 1;
  }
  out.gapShare = 1.0 - static_cast<double>(calledHops) / static_cast<double>(n);
  std::vector<double> gaps;
  for (size_t k = 1; k < out.calls.size(); ++k)
    gaps.push_back(static_cast<double>(out.calls[k].firstFrame - out.calls[k - 1].endFrame) *
                   s.HopSeconds());
  out.medianGapSeconds = gaps.empty() ? 0 : Percentile(gaps, 0.5);
  out.perMinute = static_cast<double>(out.calls.size()) / (s.Seconds() / 60.0);
  return out;
}

std::vector<double> OctavePowers(const Spectrum& s) {
  std::vector<double> o = s.Octaves();
  o.resize(kBands, 0.0);
  return o;
}

SpectrumCloseness CompareSpectra(const std::vector<double>& recording,
                                 const std::vector<double>& sound, double bandwidthHz) {
  SpectrumCloseness out;
  double totalRec = 0, totalSound = 0;
  // Band 0 is left out of the totals too, so power below about 88 Hz does not shift the other
  // shares.
  for (int b = 1; b < kBands && BandCentre(b) <= bandwidthHz; ++b) {
    if (static_cast<size_t>(b) >= recording.size() || static_cast<size_t>(b) >= sound.size()) break;
    out.bands.push_back(b);
    totalRec += recording[static_cast<size_t>(b)];
    totalSound += sound[static_cast<size_t>(b)];
  }
  // If either side has no power, differenceDb and counted stay empty although bands is filled, so
  // check their size before indexing them together.
  if (totalRec <= 0 || totalSound <= 0) return out;
  for (int b : out.bands) {
    const double r = recording[static_cast<size_t>(b)] / totalRec;
    const double x = sound[static_cast<size_t>(b)] / totalSound;
    // Shares of the total cancel any difference in loudness: a band with 0.6 of the recording's
    // power and 0.3 of the sound's gives about -3 dB.
    const double d = Db(x) - Db(r);
    out.differenceDb.push_back(d);
    out.counted.push_back(r >= 0.05);
    if (r >= 0.05) out.worstDb = std::max(out.worstDb, std::fabs(d));
  }
  return out;
}

}  // namespace chv::report
