// The module's side of live_output_module.h: the table of calls on a LiveWaveOut.
#include "platform/wave/live/live_output_module.h"

#include "platform/wave/sdl/alsa_quiet_linux.h"
#include "platform/wave/live/live_wave_out.h"

namespace chv {
namespace {

LiveWaveOut* Out(void* output) { return static_cast<LiveWaveOut*>(output); }

constexpr LiveOutputModule kModule{
    kLiveOutputModuleVersion,
    [] {
      // What the terminal player does in its main(): libasound's own lines stay out of the
      // program's standard error when SDL tries ALSA.
      QuietAlsaMessages();
      return static_cast<void*>(new LiveWaveOut());
    },
    [](void* output) { delete Out(output); },
    [](void* output) { return static_cast<WaveOut*>(Out(output)); },
    [](void* output, int fd) { Out(output)->SetInterruptFd(fd); },
    [](void* output) { return Out(output)->WakeFd(); },
    [](void* output) { Out(output)->Pump(); },
    [](void* output) { return Out(output)->LastError().c_str(); },
};

}  // namespace
}  // namespace chv

extern "C" __attribute__((visibility("default"))) const chv::LiveOutputModule*
chirrava_live_output_module() {
  return &chv::kModule;
}
