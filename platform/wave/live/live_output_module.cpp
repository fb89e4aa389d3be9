// The module's side of live_output_module.h.
#include "platform/wave/live/live_output_module.h"

#include "platform/wave/live/live_wave_out.h"
#include "platform/wave/sdl/alsa_quiet_linux.h"

namespace chv {
namespace {

constexpr LiveOutputModule kModule{
    kLiveOutputModuleVersion,
    [](LiveOutputState& state) -> LiveOutput* {
      // What the terminal player does in its main(): libasound's own lines stay out of the
      // program's standard error when SDL tries ALSA.
      QuietAlsaMessages();
      return new LiveWaveOut(state, LiveChoiceFromEnvironment());
    },
};

}  // namespace
}  // namespace chv

extern "C" __attribute__((visibility("default"))) const chv::LiveOutputModule*
chirrava_live_output_module() {
  return &chv::kModule;
}
