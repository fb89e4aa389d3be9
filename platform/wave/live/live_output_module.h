#pragma once
// The live sound output as a module the desktop program loads at its first Play: LiveWaveOut
// with SDL2, libpulse and the forty-odd libraries behind them, none of which a program that
// is only shown, or only ever stopped, needs to load. This is the one C entry point the module
// exports and what it gives. Program and module come from one build, so the C++ types of
// wave.h and live_output.h pass between them as they are, virtual calls and all; the version
// only catches a module left from another build.
#include <cstdint>

namespace chv {

class LiveOutput;
struct LiveOutputState;

struct LiveOutputModule {
  uint32_t version;
  // A new LiveWaveOut with its choice from the environment (CHIRRAVA_AUDIO), sharing `state`,
  // which outlives it. Deleting it lets the fade of the last stop be heard, within a bound.
  LiveOutput* (*create)(LiveOutputState& state);
};

inline constexpr uint32_t kLiveOutputModuleVersion = 2;
inline constexpr char kLiveOutputModuleEntry[] = "chirrava_live_output_module";
inline constexpr char kLiveOutputModuleFile[] = "chirrava-live.so";

}  // namespace chv

// The entry point, by the name kLiveOutputModuleEntry.
extern "C" const chv::LiveOutputModule* chirrava_live_output_module();
