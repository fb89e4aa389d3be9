#pragma once
// The importer's test set: recordings made here, from simple physical models and our own
// random generator, so that what each holds is known exactly. None is a real recording, and
// none comes from elsewhere.
//   rain    a Poisson stream of drops (short ringing noise bursts, each from its own place)
//           over a bed of noise, easing and coming down harder by turns (stereo)
//   calls   a bird-like call sequence with known onsets and gaps: calls of two to four
//           sweeping notes, at varied levels, over a faint background
//   drone   a hum of harmonics whose pitch wanders a little, with some noise, its level
//           drifting slowly up and down
//   voices  speech-like bursts from four talkers at once over room tone: syllables of a
//           pulse train through moving formants, in phrases with pauses; the voices overlap,
//           so it is a murmur, not calls
#include <cstdint>
#include <string>
#include <vector>

namespace chv::testset {

struct Recording {
  uint32_t rate = 44100;
  uint16_t channels = 1;
  std::vector<float> samples;  // interleaved, within -1..1
  // What went into it: every call's onset and end, in seconds (calls only).
  std::vector<double> onsets, ends;
  double Seconds() const {
    return channels ? static_cast<double>(samples.size()) / channels / rate : 0;
  }
};

Recording Rain(double seconds, uint64_t seed);
Recording Calls(double seconds, uint64_t seed);
Recording Drone(double seconds, uint64_t seed);
Recording Voices(double seconds, uint64_t seed);

// The file formats the importer reads, as libsndfile writes them.
enum class Format { Wav16, Wav24, Flac, Vorbis, Opus, Mp3 };
const char* Extension(Format f);
// Writes the recording (Opus only at 48 kHz: the recording is resampled for it).
bool Write(const Recording& r, const std::string& path, Format f, std::string& error);

}  // namespace chv::testset
