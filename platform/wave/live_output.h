#pragma once
// A live wave output: one that plays through a sound server, in real time, on threads of its
// own. It is a WaveOut (wave.h, whose rules all hold), with what the program's event loop needs
// besides: a descriptor that wakes the loop when the output has something for the
// user-interface thread, the Pump that hands it over, a descriptor that ends the waits for a
// server, and why the last Open failed.
//
// The stack. A program holds one live output and plays through it; one output may stand for
// others: the desktop program's loader (DeferredLiveOutput) for the chooser it loads at the
// first Open, the chooser (LiveWaveOut) for the libpulse and SDL outputs it chooses between at
// every Open. Outputs stacked so share one LiveOutputState, which the outermost one makes: one
// wake descriptor, one interrupt descriptor, the one device open, the channel volume kept for
// the next, and the reason of the last failed Open. So SetVolume, SetMasterFade,
// CancelMasterFade and Pump go from whichever output of the stack they are called on straight
// to the open device, whichever output opened it; only Open passes down the stack.
//
// Thread rules, on top of wave.h's:
//  - Every call below, as every call of wave.h, is made on the user-interface thread (the
//    terminal player's one thread), the thread that made the output; the state is touched only
//    there. The devices' own threads (libpulse's main loop, SDL's audio callback) only signal
//    the wake descriptor: they never post a message, call the engine or touch the state.
//  - MM_WOM_DONE and UM_DEVICELOST are posted only by Pump, on that thread: the event loop
//    calls it whenever WakeFd() is readable (a QSocketNotifier in the desktop program, poll()
//    in chirrava-play), with no timer and no polling. Pump drains the descriptor before it
//    looks at the device, so a wake that comes while it runs leaves the descriptor readable
//    and is not lost; a Pump with nothing to do does nothing.
//  - WakeFd() is one descriptor for the output's whole life, from its construction on (before
//    anything is loaded or opened, and across devices): watch it once.
//  - A device whose output has gone away (the server died, the card was removed) is reported
//    once, as UM_DEVICELOST with its handle id; after that message only its Reset posts an
//    MM_WOM_DONE (for every descriptor still queued, as wave.h says).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/process/event_fd.h"
#include "platform/wave/wave.h"
#include "platform/wave/wave_device_base.h"

namespace chv {

// A device of a live output, as the outputs act on it. User-interface thread.
class LiveDevice : public WaveDeviceBase {
 public:
  using WaveDeviceBase::WaveDeviceBase;

  // The channel volume (WaveOut::SetVolume's value) for its audio side: how soon it is heard
  // is the device's (its header says).
  virtual void SetVolume(uint32_t value) = 0;
  // A master fade (wave.h) counted from what is heard now, or with `rise` the end of one.
  // False when the request could not be passed on to the audio side.
  virtual bool SetMasterFade(bool rise, uint32_t delayMs, uint32_t lengthMs) = 0;
  // Delivers what has finished (flags set, MM_WOM_DONE posted, in queue order), and reports
  // a lost device once. The wake descriptor has been drained.
  virtual void Pump() = 0;
  // A layer of this device's stream (WaveOut::OpenLayer).
  virtual MMRESULT OpenLayer(std::unique_ptr<LayerDevice>& device, const PCMWAVEFORMAT& format,
                             MessagePoster& notify, uint32_t volume) {
    (void)device, (void)format, (void)notify, (void)volume;
    return MMSYSERR_NOTSUPPORTED;
  }
};

// What the outputs stacked in one program share; the outermost output makes it and gives it
// to those it stands for, which it outlives. User-interface thread only, but for the wake
// descriptor, which the open device's threads signal.
struct LiveOutputState {
  EventFd wake;
  int interruptFd = -1;           // ends the waits of Open for a server when readable; never read
  LiveDevice* device = nullptr;   // the one device open, whichever output opened it
  uint32_t volume = 0xFFFFFFFFu;  // the channel volume, kept for the devices opened later
  std::string lastError;          // why the last Open failed; empty after a successful one
};

class LiveOutput : public WaveOut {
 public:
  ~LiveOutput() override;
  LiveOutput(const LiveOutput&) = delete;
  LiveOutput& operator=(const LiveOutput&) = delete;

  // Device 0 and the mapper only. The value is kept for the devices opened later, and the
  // open device plays it (when, its header says).
  MMRESULT SetVolume(uint32_t deviceId, uint32_t value) final;
  // On the open device; MMSYSERR_INVALHANDLE when none is, MMSYSERR_NOMEM when the request
  // could not be passed on to its audio side.
  MMRESULT SetMasterFade(uint32_t delayMs, uint32_t lengthMs) final;
  MMRESULT CancelMasterFade() final;
  // On the open device; MMSYSERR_INVALHANDLE when none is.
  MMRESULT OpenLayer(std::unique_ptr<LayerDevice>& device, const PCMWAVEFORMAT& format,
                     MessagePoster& notify, uint32_t volume) final;

  // A descriptor that ends the waits of Open for a server as soon as it becomes readable (the
  // program's stop signals), or -1 for none. It is only polled, never read.
  void SetInterruptFd(int fd) { state_.interruptFd = fd; }
  // Readable when the open device has something for the user-interface thread; call Pump then.
  int WakeFd() const { return state_.wake.Fd(); }
  // Delivers every finished descriptor and reports a lost device (see above).
  void Pump();
  // Why the last Open failed; empty after a successful one.
  const std::string& LastError() const { return state_.lastError; }

 protected:
  // With a state of its own: the outermost output of a stack.
  LiveOutput();
  // Sharing the state of the output that stands for it.
  explicit LiveOutput(LiveOutputState& shared);

  LiveOutputState& State() { return state_; }
  // Device 0 and the mapper, which stands for it.
  static bool KnownDevice(uint32_t deviceId) { return deviceId == 0 || deviceId == WAVE_MAPPER; }
  // A device opened by this output becomes the stack's open one; one that goes away is no
  // longer (nothing more is passed on to it).
  void Attach(LiveDevice* device) { state_.device = device; }
  void Detach(LiveDevice* device) {
    if (state_.device == device) state_.device = nullptr;
  }

 private:
  MMRESULT PassFade(bool rise, uint32_t delayMs, uint32_t lengthMs);

  std::unique_ptr<LiveOutputState> own_;
  LiveOutputState& state_;
};

}  // namespace chv
