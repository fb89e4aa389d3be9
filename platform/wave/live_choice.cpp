#include "platform/wave/live_choice.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace chv {

LiveChoice LiveChoiceFromEnvironment() {
  const char* v = std::getenv("CHIRRAVA_AUDIO");
  if (v && std::strcmp(v, "pulse") == 0) return LiveChoice::kPulse;
  if (v && std::strcmp(v, "sdl") == 0) return LiveChoice::kSdl;
  return LiveChoice::kAuto;
}

void SetLiveLatencyHint(LiveChoice choice) {
  if (choice != LiveChoice::kSdl) return;
  // Read by libpulse when SDL connects a stream; a value the user set is kept.
  setenv("PULSE_LATENCY_MSEC", std::to_string(kSdlServerLatencyMs).c_str(), 0);
}

}  // namespace chv
