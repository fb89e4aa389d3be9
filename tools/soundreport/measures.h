#pragma once
// What a listener notices over a night of a sound, measured from renderings: loudness,
// clicks at the joins between buffers, verbatim repetition, the width of the stereo image and
// the balance of the spectrum. Loudness follows EBU R128 through libebur128, the true peak is
// the one heard at 48 kHz (tools/truepeak); the other measures are defined here and
// documented where they are declared.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "tools/soundreport/render.h"

namespace chv::report {

// (left + right) / 2 scaled to -1..1.
std::vector<float> Mono(const Capture& c);

struct Loudness {
  double integrated = 0;  // LUFS, gated
  double range = 0;       // LU
  double truePeak = 0;    // dBTP, the louder channel, as heard at 48 kHz (TruePeakAt48kDb)
};
Loudness MeasureLoudness(const Capture& c);

// Share of frames that are exact digital zero on both channels.
double ZeroShare(const Capture& c);

// A splice clicks when the step across it is one a short linear predictor cannot explain:
// a predictor of order 4 is fitted to the 10 ms before the point, and the point clicks when
// the prediction error of either of the two frames after it is more than six times the
// signal's own unpredictability (the residual of that fit, or of one fitted to the 10 ms after
// the point, whichever is larger) and above -60 dBFS. Only points with signal on both sides
// count: 6 ms either side above -54 dBFS RMS. The same test at random points inside buffers is the reference: a sound
// whose joins click no more often than its insides has clean joins.
struct Clicks {
  size_t joins = 0, joinClicks = 0;    // joins between two plays of sound buffers
  size_t points = 0, pointClicks = 0;  // random points inside plays
  double JoinRate() const {
    return joins ? static_cast<double>(joinClicks) / static_cast<double>(joins) : 0;
  }
  double PointRate() const {
    return points ? static_cast<double>(pointClicks) / static_cast<double>(points) : 0;
  }
  Clicks& operator+=(const Clicks& o);
};
Clicks MeasureClicks(const Capture& c, const std::vector<float>& mono, uint64_t seed);
// The test at one point of a signal: -1 when the point lacks signal on either side, else 1
// for a click and 0 for a clean step.
int ClickAt(const std::vector<float>& x, size_t at, uint32_t rate);

// Verbatim repetition: the 2-s windows, every 2 s, with signal in them, that match some
// earlier stretch of the rendering (ending no later than the window begins) with a
// normalised cross-correlation above 0.9. Sounds above 11,025 frames a second are first
// filtered and taken down to about that rate: copies stay copies.
struct Repeats {
  size_t windows = 0;   // windows from `countFrom` seconds on
  size_t repeated = 0;  // of those, the ones that match earlier material
  double firstRepeat = std::numeric_limits<double>::infinity();  // seconds, any window
  double Share() const {
    return windows ? static_cast<double>(repeated) / static_cast<double>(windows) : 0;
  }
  Repeats& operator+=(const Repeats& o);
};
Repeats MeasureRepeats(const std::vector<float>& mono, uint32_t rate, double countFrom = 60);

// The balance 10 log10(E_right / E_left) of every 100 ms window with signal in it (above
// -60 dBFS); the width is half the distance between its 10th and 90th percentiles, so a
// width of 6 means the image spans about -6..+6 dB.
struct PanWidth {
  std::vector<float> balances;
  void Add(const Capture& c);
  double Width() const;
};

// Shares of the power (of the mono signal) above 4 kHz and below 300 Hz.
struct BandShares {
  double above4k = 0, below300 = 0;
};
class Spectrum {
 public:
  static constexpr size_t kSize = 4096;
  explicit Spectrum(uint32_t rate);
  // Adds mono frames (any number; whole blocks of kSize are analysed, with a Hann window).
  void Add(const float* x, size_t n);
  BandShares Shares() const;
  // Power per octave band (centres 62.5 Hz * 2^k up to the band holding Nyquist).
  std::vector<double> Octaves() const;

 private:
  uint32_t rate_;
  std::vector<double> power_;  // kSize / 2 + 1 bins, summed over blocks
  std::vector<float> pending_;
};

// The largest change, in dB, between two spectra of an octave band that holds at least 5% of
// the power: the bands that make the sound what it is. (Octaves with less move by a decibel
// or more from one five minutes to the next by chance alone, as a bird sings more of one
// phrase than another.)
double SpectralDriftDb(const Spectrum& first, const Spectrum& last);

// Takes the frames of a long rendering of `total` frames and keeps the spectra of its first
// and its last five minutes.
class DriftWatch final : public FrameConsumer {
 public:
  DriftWatch(uint32_t rate, uint64_t total);
  void Frames(const int16_t* stereo, uint32_t frames) override;
  double DriftDb() const { return SpectralDriftDb(first_, last_); }

 private:
  Spectrum first_, last_;
  uint64_t span_, total_, done_ = 0;
  std::vector<float> mono_;
};

}  // namespace chv::report
