#pragma once
// What the importer and the report know of a stretch of audio, measured in one pass as it is
// read: the level and the octave-band spectrum of every hop of about 10 ms, the onsets that
// aubio finds, and the long-term spectrum as the sound report measures it. From these come the
// calls of a recording (where each begins and ends) and the closeness of a sound to it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tools/soundreport/measures.h"

namespace chv::report {

// Octave bands centred on 62.5 Hz * 2^k, as Spectrum::Octaves counts them (band 0
// holds everything below 88 Hz, band 8 is centred on 16 kHz).
inline constexpr int kBands = 9;
inline constexpr double kBandBase = 62.5;
double BandCentre(int band);
int BandOf(double hz);

struct Frame {
  float energy = 0;                   // mean square of the mono signal over the hop
  std::array<float, kBands> bands{};  // its power per octave band (same units for every frame)
  float left = 0, right = 0;          // mean squares of the two channels of a stereo recording
};

class FeatureStream {
 public:
  // `rate` of the mono signal fed in; `stereo` when left and right are given too.
  FeatureStream(uint32_t rate, bool stereo);
  ~FeatureStream();
  FeatureStream(const FeatureStream&) = delete;
  FeatureStream& operator=(const FeatureStream&) = delete;

  // Adds n frames; left and right may be null for a mono signal.
  void Add(const float* mono, const float* left, const float* right, size_t n);

  uint32_t Rate() const { return rate_; }
  size_t Hop() const { return hop_; }
  double HopSeconds() const { return static_cast<double>(hop_) / rate_; }
  uint64_t Samples() const { return samples_; }
  double Seconds() const { return static_cast<double>(samples_) / rate_; }
  bool Stereo() const { return stereo_; }
  const std::vector<Frame>& Frames() const { return frames_; }
  // Onsets as aubio places them, in samples from the start.
  const std::vector<uint64_t>& Onsets() const { return onsets_; }
  const Spectrum& LongTermSpectrum() const { return spectrum_; }
  // The power of every bin of the hops' transforms, summed over the whole stream; BinHz apart.
  const std::vector<double>& FinePowers() const { return fine_; }
  double BinHz() const { return static_cast<double>(rate_) / static_cast<double>(2 * hop_); }

 private:
  void EndHop();

  uint32_t rate_;
  bool stereo_;
  size_t hop_;
  uint64_t samples_ = 0;
  std::vector<float> window_;  // the last 2 * hop_ mono samples, for the hop's spectrum
  std::vector<float> hann_;
  std::vector<float> hopMono_;  // the current hop
  double left_ = 0, right_ = 0;
  std::vector<Frame> frames_;
  std::vector<double> fine_;
  std::vector<uint64_t> onsets_;
  Spectrum spectrum_;
  struct Fft;
  std::unique_ptr<Fft> fft_;
  struct Onset;
  std::unique_ptr<Onset> onset_;
};

// A call: from its onset to the end of its tail, in samples of the stream.
struct Call {
  uint64_t start = 0, end = 0;
  size_t firstFrame = 0, endFrame = 0;  // the hops it covers, [first, end)
  double peakDb = -120;
};

struct CallScan {
  std::vector<Call> calls;
  double floorDb = -120, topDb = -120;  // the quiet and the loud end of the hops' levels
  double gapShare = 1;                  // of the time outside calls
  double medianGapSeconds = 0;
  double perMinute = 0;
};

// Calls are stretches that rise well above the quiet between them and fall back to it for at
// least kMinGapSeconds; each begins at the aubio onset that starts its rise and ends where its
// tail has died down. Onsets inside a call (its notes or syllables) belong to it.
inline constexpr double kMinGapSeconds = 0.1;
CallScan FindCalls(const FeatureStream& s);

// Power per octave band of a long-term spectrum, indexed as kBands (bands above are dropped).
std::vector<double> OctavePowers(const Spectrum& s);

// How close a sound is to its recording: the difference, in dB, of its octave-band spectrum
// (shape, not level) in every band from 125 Hz up to the sound's bandwidth, and the worst of
// the bands that hold at least 5% of the recording's power there.
struct SpectrumCloseness {
  std::vector<int> bands;            // the bands compared
  std::vector<double> differenceDb;  // sound minus recording, per compared band
  std::vector<bool> counted;         // holds >= 5% of the power
  double worstDb = 0;                // over the counted bands
};
SpectrumCloseness CompareSpectra(const std::vector<double>& recording,
                                 const std::vector<double>& sound, double bandwidthHz);

}  // namespace chv::report
