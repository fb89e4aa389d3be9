#pragma once
// What came out of the sound server against what the offline device renders: alignment by
// cross-correlation, sounding segments with their channel levels, and sample differences.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace chv::test::e2e {

// Interleaved 16-bit stereo.
struct Pcm {
  std::vector<int16_t> samples;
  size_t Frames() const { return samples.size() / 2; }
  int16_t At(size_t frame, int channel) const { return samples[2 * frame + channel]; }
};

bool ReadWavStereo16(const std::string& path, Pcm& out, uint32_t& rate, std::string& why);
bool ReadRawStereo16(const std::string& path, Pcm& out);

// The frame of `recording` at which frame 0 of `reference` lies (negative when the recording
// began after it), within +-maxOffset frames: block envelopes find it roughly, sample
// correlation exactly. `score` receives the normalised correlation at that offset.
long Align(const Pcm& recording, const Pcm& reference, long maxOffset, double& score);

// A stretch in which at least one channel sounds: frames above `threshold`, with quiet runs
// shorter than `bridge` frames (zero crossings, the turn of a loop) counted as sounding.
struct Segment {
  size_t begin = 0;
  size_t end = 0;  // one past the last sounding frame
  double rmsLeft = 0;
  double rmsRight = 0;
  double BalanceDb() const;  // left over right
};
std::vector<Segment> FindSegments(const Pcm& pcm, size_t from, size_t to, int threshold,
                                  size_t bridge);

struct Difference {
  double correlationLeft = 0;
  double correlationRight = 0;
  int largest = 0;               // largest |recording - reference| over both channels
  size_t largestAt = 0;          // reference frame where it is
  int largestStepRecording = 0;  // largest jump between neighbouring frames
  int largestStepReference = 0;
};
// Compares reference frames [from, to) with the recording frames `offset` later.
Difference Compare(const Pcm& recording, const Pcm& reference, long offset, size_t from, size_t to);

int Peak(const Pcm& pcm, size_t from, size_t to);

}  // namespace chv::test::e2e
