#pragma once
// The live wave output: plays through SDL2's audio subsystem (PipeWire, PulseAudio, ALSA or
// JACK, whichever SDL finds), with the waveOut semantics of wave.h.
//
// Threads. Every call below runs on the user-interface thread (live_output.h). SDL runs the audio
// callback on its own thread; the callback owns the DescriptorMixer that turns descriptors into
// frames. The two sides meet only through:
//  - a preallocated lock-free ring of descriptors to play (UI -> audio) and one of finished
//    descriptors (audio -> UI),
//  - atomics for the channel volume, the break-loop and fade-out requests, a callback count
//    and the "device lost" sign,
//  - a small lock-free ring of master fade requests (UI -> audio): the callback applies each
//    from the first frame of the period in which it takes it,
//  - event descriptors (event_fd.h): the output's wake descriptor for "something finished or
//    the device was lost", and one of the device's own that the callback signals while Reset
//    or Close waits for it.
// Rules for the callback: it never locks anything the UI thread holds, never allocates, never
// calls the engine or posts messages (MessagePoster may lock and allocate); it only renders,
// pushes finished descriptors to the ring and signals the descriptors. SDL itself holds its
// per-device mixer lock around each callback; the UI thread takes that lock
// (SDL_LockAudioDevice) only in Reset and Close, to take every descriptor back while the
// callback is guaranteed not to run.
//
// Reset fades the output out over DescriptorMixer::kRampFrames before it stops, waiting about one
// callback period for that, and Close lets the server's buffer and two periods more of silence
// through before it disconnects, since the server drops what is still queued on a closed
// stream: so a stop never clicks. Both waits have a bound (200 ms or eight periods) in case the
// audio thread stalls: a stop may then click but never hangs. When Reset or Close returns, the
// audio thread holds no descriptor and reads no buffer of the engine: the buffers may be freed at
// once.
//
// Bounds on the sound server. Starting SDL's audio, opening and closing a device all wait for
// the server's answer, and a stopped (SIGSTOP) or hung server never gives one. They therefore
// run through BoundedCalls (bounded_call.h): Open waits at most kOpenTimeoutMs, or until the
// interrupt descriptor (SetInterruptFd) becomes readable, and fails then; a close waits at
// most kCloseTimeoutMs and then counts as done. An abandoned call finishes on its own thread
// whenever the server lets it, and releases what it got; until then Open fails at once with
// a message rather than call into SDL while it is stuck. So, with the fade and drain bounds
// above, a stop returns within about 2.5 s and an Open within 5 s whatever the server does,
// and a process can always exit.
//
// Finished descriptors are delivered by Pump (live_output.h). When SDL reports the device gone
// (its status turns to stopped, or its queue holds the device's removal; the callback goes on
// being called, but nothing it renders is heard), the callback stops consuming descriptors, so
// no done notification ever comes from a removed device, and Pump posts UM_DEVICELOST once for
// that device.
//
// Buffer sizes. The callback period is the largest power of two of frames not above
// kTargetPeriodMs at the sound's rate (128 frames at 11,025 Hz, 512 at 44,100 Hz: 11.6 ms).
// With PulseAudio (or PipeWire's PulseAudio server) the cost is set by the stream's buffer,
// not by the period: SDL asks for a buffer of one period, and the server then wakes the audio
// thread about 650 times a second. Where SDL is the output pinned, and unless the user has
// chosen otherwise, the program therefore asks libpulse for kServerLatencyMs of buffer
// (SetLiveLatencyHint, live_choice.h), which halves the wakeups and the CPU time. A volume change
// then waits at most one period for the next callback, then the server's buffer (22 ms) and the
// sink's (about 6 ms on a null sink): it is heard within about 40 ms. bench/live_cpu_bench measures
// it; the figures are in the README.
#include <cstdint>
#include <memory>

#include "platform/wave/live_choice.h"
#include "platform/wave/live_output.h"
#include "platform/wave/sdl/bounded_call.h"

namespace chv {

class SdlDevice;

class SdlWaveOut final : public LiveOutput {
 public:
  static constexpr uint32_t kTargetPeriodMs = 12;
  static constexpr uint32_t kServerLatencyMs = kSdlServerLatencyMs;
  static constexpr int kOpenTimeoutMs = 5000;
  static constexpr int kCloseTimeoutMs = 2000;

  // With a state of its own, or sharing that of the output that stands for it.
  SdlWaveOut();
  explicit SdlWaveOut(LiveOutputState& shared);
  ~SdlWaveOut() override;
  SdlWaveOut(const SdlWaveOut&) = delete;
  SdlWaveOut& operator=(const SdlWaveOut&) = delete;

  // Opens the default output of the sound server. One device at a time. Gives up as soon
  // as the interrupt descriptor becomes readable. LastError() is SDL's reason.
  MMRESULT Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                const PCMWAVEFORMAT& format, MessagePoster& notify) override;
  // Succeeds while SDL has any audio driver at all: whether a sound server answers is only
  // known at Open, and a server may come and go while the program runs.
  MMRESULT GetDevCaps(uint32_t deviceId) override;
  // SetVolume, SetMasterFade, CancelMasterFade and Pump are LiveOutput's. A volume is taken
  // by the next callback; a master fade is counted from the next callback's first frame; both
  // are heard about the server's buffer later.

  // Frames per audio callback at a sample rate.
  static uint32_t CallbackFrames(uint32_t sampleRate);

 private:
  friend class SdlDevice;
  void QuitAudio();
  BoundedCalls& Calls() { return calls_; }
  void Detach(SdlDevice* device);

  BoundedCalls calls_;
  SdlDevice* open_ = nullptr;
  bool audioUp_ = false;
};

}  // namespace chv
