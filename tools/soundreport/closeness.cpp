/*
 * Puts a recording and the sound made from it through the same FeatureStream measures and compares
 * the results. A recording is read in blocks through RecordingFeed, which mixes it to mono and
 * thins out high sample rates, and its finished measures are handed to the caller.
 * MeasureCloseness then renders the sound into a second FeatureStream by way of FeatureSink, and
 * sets the spectra and the calls per minute of the two side by side.
 */
#include "tools/soundreport/closeness.h"

#include <sndfile.h>

#include <algorithm>

#include "engine/chv_file.h"
#include "platform/files/sound_files.h"
#include "tools/soundreport/render.h"
#include "tools/synth/dsp.h"

namespace chv::report {

namespace {

// The measures need no more than the 22,050 Hz of bandwidth a sound keeps.
constexpr uint32_t kMeasureRate = 44100;
// The converter of chvtool keeps this share of a rate's Nyquist frequency.
constexpr double kConverterKeeps = 0.92;

// Feeds a rendering's frames, as mono, to the same measures as the recording.
class FeatureSink final : public FrameConsumer {
 public:
  explicit FeatureSink(FeatureStream& f) : f_(f) {}
  void Frames(const int16_t* s, uint32_t n) override {
    mono_.resize(n);
    // Dividing the sum by 65536 averages the two channels and scales 16-bit samples to -1..1 in
    // one step: 16384 in both gives 0.5.
    for (uint32_t i = 0; i < n; ++i)
      mono_[i] = static_cast<float>((s[2 * i] + s[2 * i + 1]) / 65536.0);
    f_.Add(mono_.data(), nullptr, nullptr, n);
  }

 private:
  FeatureStream& f_;
  std::vector<float> mono_;
};

struct Closer {
  void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

// An eighth-order Butterworth low pass in four sections, before taking every n-th sample.
struct RecordingFeed::Decimator {
  Decimator(uint32_t rate, uint32_t factor) {
    const double hz = 0.45 * rate / factor;
    for (double q : {0.5098, 0.6013, 0.9000, 2.5629})
      sections.push_back(synth::Biquad::LowPass(rate, hz, q));
  }
  std::vector<synth::Biquad> sections;
  uint32_t phase = 0;
};

RecordingFeed::RecordingFeed(uint32_t rate, uint16_t channels)
    : channels_(channels), factor_(std::max<uint32_t>(1, rate / kMeasureRate)) {
  // At 96000 Hz the factor is 2, the cut-off 21600 Hz and the measures run at 48000 Hz; below
  // 88200 Hz the factor is 1 and samples pass unfiltered.
  if (factor_ > 1) decimator_ = std::make_unique<Decimator>(rate, factor_);
  features_ = std::make_unique<FeatureStream>(rate / factor_, channels == 2);
}

// Defined here, where Decimator is complete, because the unique_ptr in the header cannot delete an
// incomplete type.
RecordingFeed::~RecordingFeed() = default;

void RecordingFeed::Add(const float* interleaved, size_t frames) {
  mono_.clear();
  left_.clear();
  right_.clear();
  const bool stereo = channels_ == 2;
  for (size_t i = 0; i < frames; ++i) {
    const float* frame = interleaved + i * channels_;
    double m = 0;
    for (uint16_t c = 0; c < channels_; ++c) m += frame[c];
    m /= channels_;
    if (decimator_) {
      // The filters carry state, so they must see every sample, even those dropped below. The
      // phase outlives the call, so block boundaries do not disturb the spacing of the kept
      // samples.
      for (synth::Biquad& b : decimator_->sections) m = b.Process(m);
      const bool keep = decimator_->phase == 0;
      if (++decimator_->phase == factor_) decimator_->phase = 0;
      if (!keep) continue;
    }
    mono_.push_back(static_cast<float>(m));
    if (stereo) {
      // Only their energies are measured, for which every n-th sample does.
      left_.push_back(frame[0]);
      right_.push_back(frame[1]);
    }
  }
  features_->Add(mono_.data(), stereo ? left_.data() : nullptr, stereo ? right_.data() : nullptr,
                 mono_.size());
}

bool ReadRecordingFeatures(const std::string& path, std::unique_ptr<FeatureStream>& out,
                           std::string& error) {
  const int fd = OpenRegularFile(path, &error);
  if (fd < 0) return false;
  SF_INFO info{};
  // SF_TRUE passes the descriptor to libsndfile, so sf_close closes it too.
  std::unique_ptr<SNDFILE, Closer> f(sf_open_fd(fd, SFM_READ, &info, SF_TRUE));
  if (!f || info.channels < 1 || info.samplerate < 1) {
    error = f ? "no audio" : sf_strerror(nullptr);
    return false;
  }
  RecordingFeed feed(static_cast<uint32_t>(info.samplerate), static_cast<uint16_t>(info.channels));
  std::vector<float> block(16384 * static_cast<size_t>(info.channels));
  sf_count_t got;
  while ((got = sf_readf_float(f.get(), block.data(), 16384)) > 0)
    feed.Add(block.data(), static_cast<size_t>(got));
  out = feed.Take();
  return true;
}

bool MeasureCloseness(const std::vector<uint8_t>& sound, const FeatureStream& recording,
                      Closeness& out, std::string& error, double seconds) {
  ChvFile file;
  ChvFault fault;
  if (!ParseChv(sound, file, fault)) {
    error = fault.text.English();
    return false;
  }
  const uint32_t rate = file.format.nSamplesPerSec;
  FeatureStream f(rate, false);
  FeatureSink sink(f);
  uint32_t played = 0;
  if (!Render(sound, {50, 50, 1, seconds}, sink, nullptr, played, error)) return false;
  // A sound at 22050 Hz gives 10143 Hz, so the octave centred on 8 kHz is the last one compared.
  out.bandwidthHz = kConverterKeeps * rate / 2;
  out.spectrum = CompareSpectra(OctavePowers(recording.LongTermSpectrum()),
                                OctavePowers(f.LongTermSpectrum()), out.bandwidthHz);
  out.recordingCallsPerMinute = FindCalls(recording).perMinute;
  out.soundCallsPerMinute = FindCalls(f).perMinute;
  return true;
}

}  // namespace chv::report
