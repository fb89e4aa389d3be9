#pragma once
// The live wave output a program plays through: libpulse's own stream where a server of the
// PulseAudio protocol answers (PulseAudio, PipeWire's service of it), which keeps a large
// server buffer at a fraction of the cost; SDL2 for everything else (ALSA, JACK), with its
// small buffers. The choice is made at every Open, since a server may come and go.
#include <string>

#include "platform/wave/pulse/pulse_wave_out.h"
#include "platform/wave/sdl/sdl_wave_out.h"

namespace chv {

class LiveWaveOut final : public WaveOut {
 public:
  enum class Choice { kAuto, kPulse, kSdl };

  // CHIRRAVA_AUDIO=pulse or =sdl pins the choice (to test either path on any machine);
  // anything else, or nothing, chooses by what answers.
  static Choice ChoiceFromEnvironment();

  // SDL's buffer hint (SdlWaveOut::SetLatencyHint), where SDL is the output pinned: libpulse
  // reads it for every stream of the process, so it would shrink the pulse output's buffer
  // as well; and where SDL is chosen because no server answers, there is no stream to hint.
  // The same rule as there: call it in main() before any thread starts.
  static void SetLatencyHint();

  explicit LiveWaveOut(Choice choice = ChoiceFromEnvironment());
  ~LiveWaveOut() override;
  LiveWaveOut(const LiveWaveOut&) = delete;
  LiveWaveOut& operator=(const LiveWaveOut&) = delete;

  MMRESULT Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                const PCMWAVEFORMAT& format, MessagePoster& notify) override;
  MMRESULT SetVolume(uint32_t deviceId, uint32_t value) override;
  MMRESULT GetDevCaps(uint32_t deviceId) override;
  // Act on whichever output has the open device.
  MMRESULT SetMasterFade(uint32_t delayMs, uint32_t lengthMs) override;
  MMRESULT CancelMasterFade() override;

  // Ends the waits of Open for a server when readable (the program's stop signals); -1: none.
  void SetInterruptFd(int fd) {
    pulse_.SetInterruptFd(fd);
    sdl_.SetInterruptFd(fd);
  }

  // Readable when either output has something for the UI thread; call Pump then.
  int WakeFd() const { return epollFd_; }
  void Pump();
  // Why the last Open failed; empty after a successful one.
  const std::string& LastError() const { return lastError_; }
  // Which output the last successful Open used: "pulse" or "sdl"; empty before.
  const char* Used() const { return used_; }

 private:
  Choice choice_;
  PulseWaveOut pulse_;
  SdlWaveOut sdl_;
  int epollFd_ = -1;
  std::string lastError_;
  const char* used_ = "";
};

}  // namespace chv
