#pragma once
// The desktop program's live output, loaded when it is first needed: the first Open loads the
// live output module (live_output_module.h) and creates its LiveWaveOut, which then does
// everything, as if it had been there from the start. Until then nothing of SDL2 or libpulse
// is in the process: a program that is only shown starts sooner and takes less memory.
//
// The first Open costs the module's loading (a few milliseconds) on top of the output's own;
// a module that cannot be loaded fails that Open as an output that cannot be opened, with
// the loader's reason in LastError, and the next Open tries again.
//
// Every call runs on the user-interface thread, as those of LiveWaveOut do.
#include <string>

#include "platform/wave/live/live_output_module.h"
#include "platform/wave/wave.h"

namespace chv {

class DeferredLiveOutput final : public WaveOut {
 public:
  // The module file; DefaultModulePath() in the program.
  explicit DeferredLiveOutput(std::string modulePath);
  // Destroys the loaded output, whose destructor lets the fade of the last stop be heard.
  // The module stays loaded until the process ends: its libraries' threads and exit
  // handlers may outlive the output.
  ~DeferredLiveOutput() override;
  DeferredLiveOutput(const DeferredLiveOutput&) = delete;
  DeferredLiveOutput& operator=(const DeferredLiveOutput&) = delete;

  // The module beside the program: the installed layout's library folder for it, relative
  // to the folder of the running executable (the build tree has the same layout).
  static std::string DefaultModulePath();

  // LiveWaveOut::SetLatencyHint without loading the module; the same rule on the same
  // variables. Call it in main() before any thread starts.
  static void SetLatencyHint();

  MMRESULT Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                const PCMWAVEFORMAT& format, MessagePoster& notify) override;
  // Before the output is loaded the value is kept for it.
  MMRESULT SetVolume(uint32_t deviceId, uint32_t value) override;
  // Before the output is loaded: success, as the live output answers before its first Open
  // (whether an output answers is only known when one is opened).
  MMRESULT GetDevCaps(uint32_t deviceId) override;
  // Before the output is loaded no device is open: MMSYSERR_INVALHANDLE.
  MMRESULT SetMasterFade(uint32_t delayMs, uint32_t lengthMs) override;
  MMRESULT CancelMasterFade() override;

  // Passed on to the output once it is loaded.
  void SetInterruptFd(int fd);
  // Readable when the loaded output has something for the UI thread; call Pump then. The
  // same descriptor from construction on, before the output is loaded too.
  int WakeFd() const { return epollFd_; }
  void Pump();
  // Why the last Open failed (the module's loading included); empty after a successful one.
  const std::string& LastError() const { return lastError_; }
  bool Loaded() const { return output_ != nullptr; }

 private:
  bool Load();

  std::string modulePath_;
  int epollFd_ = -1;
  int interruptFd_ = -1;
  bool volumeSet_ = false;
  uint32_t volumeDevice_ = 0;
  uint32_t volume_ = 0;
  const LiveOutputModule* module_ = nullptr;
  void* output_ = nullptr;
  WaveOut* waveOut_ = nullptr;
  std::string lastError_;
};

}  // namespace chv
