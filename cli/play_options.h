#pragma once
// The command line of chirrava-play.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/wave/encoded/render_file.h"

namespace chv {

// The longest rendering --seconds takes, whatever its format (about 11 days).
inline constexpr double kMaxRenderSeconds = 1e6;

struct PlayOptions {
  std::string sound;  // a sound name or a path to a .chv file; empty: from settings
  std::optional<int16_t> tempo;
  std::optional<int16_t> volume;
  std::optional<uint32_t> seed;
  std::optional<std::string> settingsFile;
  std::optional<std::string> renderPath;
  RenderFormat renderFormat = RenderFormat::kWav;  // by renderPath's extension
  double seconds = 30.0;
  bool secondsGiven = false;
  bool trace = false;
  uint64_t buffers = 16;
  bool help = false;
  bool version = false;
};

// Parses argv; false with a message naming the problem.
bool ParsePlayOptions(int argc, char** argv, PlayOptions& out, std::string& error);

extern const char* const kPlayUsage;

}  // namespace chv
