#pragma once
// The live wave output a program plays through: libpulse's own stream where a server of the
// PulseAudio protocol answers (PulseAudio, PipeWire's service of it), which keeps a large
// server buffer at a fraction of the cost; SDL2 for everything else (ALSA, JACK), with its
// small buffers. The choice is made at every Open, since a server may come and go.
//
// Both outputs share this one's LiveOutputState (live_output.h): the one device open, from
// either, is the one that SetVolume, the master fade and Pump act on, and WakeFd() is
// signalled by either. Every call runs on the user-interface thread.
#include "platform/wave/live_choice.h"
#include "platform/wave/live_output.h"
#include "platform/wave/pulse/pulse_wave_out.h"
#include "platform/wave/sdl/sdl_wave_out.h"

namespace chv {

class LiveWaveOut final : public LiveOutput {
 public:
  // With a state of its own (the terminal player), or sharing that of the output that stands
  // for it (the desktop program's loader).
  explicit LiveWaveOut(LiveChoice choice = LiveChoiceFromEnvironment());
  LiveWaveOut(LiveOutputState& shared, LiveChoice choice);

  // Tries libpulse, unless SDL is pinned; then SDL, unless libpulse is pinned, but only
  // where no server answered at all (MMSYSERR_NODRIVER): one that answers but fails would
  // fail SDL the same way, after another wait.
  MMRESULT Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                const PCMWAVEFORMAT& format, MessagePoster& notify) override;
  MMRESULT GetDevCaps(uint32_t deviceId) override;

  // Which output the last successful Open used: "pulse" or "sdl"; empty before.
  const char* Used() const { return used_; }

 private:
  LiveChoice choice_;
  PulseWaveOut pulse_;
  SdlWaveOut sdl_;
  const char* used_ = "";
};

}  // namespace chv
