#pragma once
// Turning a recording into a sound: the recording is read once (WAV, FLAC, Ogg Vorbis, Opus,
// MP3: whatever libsndfile reads) and measured as it goes; it is classified as a texture
// (rain, a stream, a fan: steady, without silences) or as events (birds, frogs, a clock: calls
// with quieter gaps between them); up to ten samples are chosen from all over it, and rules
// written that chain them as the recording runs. The result is a recipe that names stretches
// of the recording, and the sound built from it, made as loud as the shipped sounds.
//
// Plain C++ without a toolkit: the desktop program calls Analyse and Build from a worker
// thread, with a progress callback and a cancel flag, and the command line through Import.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/soundreport/features.h"

namespace chv::importer {

using report::CallScan;
using report::FeatureStream;

enum class Kind { Texture, Events };
const char* KindName(Kind k);  // "texture", "events"
std::optional<Kind> KindFromName(std::string_view name);

// Limits on what is read.
inline constexpr double kMinSeconds = 5;
inline constexpr double kMaxSeconds = 3600;
inline constexpr uint32_t kMinRate = 1000;
inline constexpr uint32_t kMaxRate = 768000;
inline constexpr uint64_t kMaxFileBytes = 4ull << 30;  // the largest plain WAV file

// Analyse and Build may run on any thread, but one at a time in a process: FFTW's planner,
// which the measures use, is not reentrant.
//
// Called now and then from the thread that does the work, with the share done (0..1) and what
// is being done.
using Progress = std::function<void(double done, std::string_view stage)>;

struct Control {
  Progress progress;
  const std::atomic<bool>* cancel = nullptr;  // set from another thread to stop early
  bool Cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
  void Report(double done, std::string_view stage) const {
    if (progress) progress(done, stage);
  }
};

// What a failed step says: `reason` names what is wrong with the recording ("is silent",
// "lasts 3.2 s; at least 5 s are needed"); `Text` puts the file's name in front.
struct Failure {
  std::string path;
  std::string reason;
  bool cancelled = false;
  bool badInput = true;  // the recording is at fault (not the machine)
  std::string Text() const { return path + ": " + reason; }
};

// The recording as read and measured.
struct Analysis {
  std::string path;
  std::string format;  // "WAV", "FLAC", "Ogg Vorbis", "Opus", "MP3", ...
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint64_t frames = 0;
  double seconds = 0;
  double peakDb = -120;                     // sample peak of the loudest channel
  double bandwidthHz = 0;                   // below which 99.5% of the power lies
  double widthDb = 0;                       // of the stereo image (0 for mono)
  std::unique_ptr<FeatureStream> features;  // of the mono mix, at `features->Rate()`
  CallScan calls;
  Kind found = Kind::Texture;  // the kind its measures suggest
  // Which of the measures decided it: calls well above the quiet between them (events), a
  // level that hardly moves, or quiet gaps too short or too few for calls (textures).
  enum class Reason { Calls, Level, Gaps };
  Reason reason = Reason::Level;
  std::string why;  // one line on why, in English
};

// Reads and measures the recording at `path`. False with `failure` when it cannot be used.
bool Analyse(const std::string& path, const Control& control, Analysis& out, Failure& failure);

struct BuildOptions {
  std::optional<Kind> kind;  // the found kind when empty
  // How the recipe names the recording: a path relative to the folder of the recipe, or an
  // absolute one. Empty: the analysed path as it was given.
  std::string recordingRef;
  // The folder the recipe's paths are relative to, for building it (empty: as given).
  std::string recipeDir;
  std::string name;  // the sound's name, for the recipe's description
};

// How the sound measures against the targets it was made to, as the importer saw them.
struct Made {
  Kind kind = Kind::Texture;
  uint32_t rate = 0;
  size_t samples = 0;
  double loudness = 0;        // LUFS at Volume 50
  double truePeak = 0;        // dBTP at Volume 127, the 48 kHz measure
  double callsPerMinute = 0;  // of the recording (events)
};

struct Result {
  std::vector<uint8_t> sound;  // the .chv file
  std::string recipe;          // its commented recipe
  Made made;
  std::vector<std::string> warnings;
};

// Builds the sound from an analysed recording.
bool Build(const Analysis& analysis, const BuildOptions& options, const Control& control,
           Result& out, Failure& failure);

// Analyse, then Build.
bool Import(const std::string& path, const BuildOptions& options, const Control& control,
            Result& out, Failure& failure);

}  // namespace chv::importer
