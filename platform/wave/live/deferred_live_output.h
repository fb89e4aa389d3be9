#pragma once
// The desktop program's live output, loaded when it is first needed: the first Open loads the
// live output module (live_output_module.h) and creates its LiveWaveOut on this output's
// state, which then does everything, as if it had been there from the start. Until then
// nothing of SDL2 or libpulse is in the process: a program that is only shown starts sooner
// and takes less memory.
//
// The state is made here, so what LiveOutput keeps in it holds before the load as after it:
// WakeFd() is the same descriptor from construction on, the interrupt descriptor and the
// channel volume set before the load are those the loaded output uses, SetMasterFade fails
// with MMSYSERR_INVALHANDLE while nothing is loaded (no device is open), and Pump does nothing
// then.
//
// The first Open costs the module's loading (a few milliseconds) on top of the output's own;
// a module that cannot be loaded fails that Open as an output that cannot be opened
// (MMSYSERR_NODRIVER), with the loader's reason in LastError, and the next Open tries again.
//
// Every call runs on the user-interface thread.
#include <memory>
#include <string>

#include "platform/wave/live/live_output_module.h"
#include "platform/wave/live_output.h"

namespace chv {

class DeferredLiveOutput final : public LiveOutput {
 public:
  // The module file; DefaultModulePath() in the program.
  explicit DeferredLiveOutput(std::string modulePath);
  // Destroys the loaded output, whose destructor lets the fade of the last stop be heard.
  // The module stays loaded until the process ends: its libraries' threads and exit
  // handlers may outlive the output.
  ~DeferredLiveOutput() override;

  // The module beside the program: the installed layout's library folder for it, relative
  // to the folder of the running executable (the build tree has the same layout).
  static std::string DefaultModulePath();

  MMRESULT Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                const PCMWAVEFORMAT& format, MessagePoster& notify) override;
  // Before the output is loaded: success, as the live output answers before its first Open
  // (whether an output answers is only known when one is opened).
  MMRESULT GetDevCaps(uint32_t deviceId) override;

  bool Loaded() const { return output_ != nullptr; }

 private:
  bool Load();

  std::string modulePath_;
  const LiveOutputModule* module_ = nullptr;
  std::unique_ptr<LiveOutput> output_;
};

}  // namespace chv
