#pragma once
// How close a sound is to the recording it was made from (chvtool import): the octave-band
// spectrum of ten minutes of it against the recording's, and for events the calls per minute
// of both, found in both by the same measures (features.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/soundreport/features.h"

namespace chv::report {

// A recording's frames, interleaved as read, mixed to mono and taken down to at most about
// 44.1 kHz (the bandwidth a sound keeps) for the measures.
class RecordingFeed {
 public:
  RecordingFeed(uint32_t rate, uint16_t channels);
  ~RecordingFeed();
  RecordingFeed(const RecordingFeed&) = delete;
  RecordingFeed& operator=(const RecordingFeed&) = delete;
  void Add(const float* interleaved, size_t frames);
  FeatureStream& Features() { return *features_; }
  std::unique_ptr<FeatureStream> Take() { return std::move(features_); }

 private:
  struct Decimator;
  uint16_t channels_;
  uint32_t factor_;
  std::unique_ptr<Decimator> decimator_;
  std::unique_ptr<FeatureStream> features_;
  std::vector<float> mono_, left_, right_;
};

// Reads a recording whole (any file libsndfile reads) into its measures.
bool ReadRecordingFeatures(const std::string& path, std::unique_ptr<FeatureStream>& out,
                           std::string& error);

struct Closeness {
  SpectrumCloseness spectrum;
  double bandwidthHz = 0;  // the sound's: what its rate's converter keeps
  double soundCallsPerMinute = 0;
  double recordingCallsPerMinute = 0;
};
inline constexpr double kClosenessSeconds = 600;
// Renders `sound` (the bytes of a sound file) for `seconds` at Tempo 50, Volume 50, seed 1,
// and measures it against the recording's measures.
bool MeasureCloseness(const std::vector<uint8_t>& sound, const FeatureStream& recording,
                      Closeness& out, std::string& error, double seconds = kClosenessSeconds);

}  // namespace chv::report
