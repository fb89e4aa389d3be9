#pragma once
// The live wave output: plays through SDL2's audio subsystem (PipeWire, PulseAudio, ALSA or
// JACK, whichever SDL finds), with the waveOut semantics of wave.h.
//
// Threads. Every call below runs on the user-interface thread. SDL runs the audio callback on
// its own thread; the callback owns the DescriptorMixer that turns descriptors into frames. The
// two sides meet only through:
//  - a preallocated lock-free ring of descriptors to play (UI -> audio) and one of finished
//    descriptors (audio -> UI),
//  - atomics for the channel volume, the break-loop and fade-out requests, a callback count
//    and the "device lost" sign,
//  - a small lock-free ring of master fade requests (UI -> audio): the callback applies each
//    from the first frame of the period in which it takes it,
//  - eventfds: WakeFd() for "something finished or the device was lost", and a private one
//    that the callback signals while Reset or Close waits for it.
// Rules for the callback: it never locks anything the UI thread holds, never allocates, never
// calls the engine or posts messages (MessagePoster may lock and allocate); it only renders,
// pushes finished descriptors to the ring and writes the eventfd. SDL itself holds its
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
// Finished descriptors are delivered (flags set, MM_WOM_DONE posted) by Pump, which the UI
// thread's event loop calls whenever WakeFd() becomes readable (a QSocketNotifier in a Qt
// program, poll() in chirrava-play): no timer, no polling. When SDL reports the device
// gone (its status turns to stopped; the callback goes on being called, but nothing it renders
// is heard), the callback stops consuming descriptors, so no done notification ever comes from
// a removed device, and Pump posts UM_DEVICELOST once for that device.
//
// Buffer sizes. The callback period is the largest power of two of frames not above
// kTargetPeriodMs at the sound's rate (128 frames at 11,025 Hz, 512 at 44,100 Hz: 11.6 ms).
// With PulseAudio (or PipeWire's PulseAudio server) the cost is set by the stream's buffer,
// not by the period: SDL asks for a buffer of one period, and the server then wakes the audio
// thread about 650 times a second. Unless the user has chosen otherwise, SetLatencyHint
// therefore asks libpulse for kServerLatencyMs of buffer (PULSE_LATENCY_MSEC), which halves the
// wakeups and the CPU time. A volume change then waits at most one period for the next callback,
// then the server's buffer (22 ms) and the sink's (about 6 ms on a null sink): it is heard within
// about 40 ms. bench/live_cpu_bench measures it; the figures are in the README.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/wave/sdl/bounded_call.h"
#include "platform/wave/live_output_base.h"
#include "platform/wave/wave.h"

namespace chv {

class SdlDevice;
extern template class LiveOutputBase<SdlDevice>;

class SdlWaveOut final : public LiveOutputBase<SdlDevice> {
 public:
  static constexpr uint32_t kTargetPeriodMs = 12;
  static constexpr uint32_t kServerLatencyMs = 30;
  static constexpr int kOpenTimeoutMs = 5000;
  static constexpr int kCloseTimeoutMs = 2000;

  // Asks libpulse for kServerLatencyMs of server buffer for the streams this process opens,
  // unless PULSE_LATENCY_MSEC is set already (the user's choice is kept). It changes the
  // environment, which is safe only while no other thread can read it: call it in main()
  // before any thread starts (SDL's, a toolkit's, D-Bus's).
  static void SetLatencyHint();

  SdlWaveOut();
  ~SdlWaveOut() override;
  SdlWaveOut(const SdlWaveOut&) = delete;
  SdlWaveOut& operator=(const SdlWaveOut&) = delete;

  // Opens the default output of the sound server. One device at a time.
  MMRESULT Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                const PCMWAVEFORMAT& format, MessagePoster& notify) override;
  // SetVolume, SetMasterFade and CancelMasterFade come from LiveOutputBase. A master fade is
  // counted from the next callback's first frame, and heard about the server's buffer later.
  // Succeeds while SDL has any audio driver at all: whether a sound server answers is only
  // known at Open, and a server may come and go while the program runs.
  MMRESULT GetDevCaps(uint32_t deviceId) override;

  // Open gives up as soon as fd becomes readable (chirrava-play: its stop signals); -1 for
  // none. The descriptor is only polled, never read.
  void SetInterruptFd(int fd) { interruptFd_ = fd; }

  // Readable when the open device has something for the UI thread; call Pump then.
  int WakeFd() const { return wakeFd_; }
  // Delivers every finished descriptor and reports a lost device (UI thread).
  void Pump();

  // Frames per audio callback at a sample rate.
  static uint32_t CallbackFrames(uint32_t sampleRate);
  // Why the last Open failed, as SDL put it; empty after a successful one.
  const std::string& LastError() const { return lastError_; }

 private:
  friend class SdlDevice;
  void QuitAudio();
  BoundedCalls& Calls() { return calls_; }

  BoundedCalls calls_;
  int interruptFd_ = -1;
  int wakeFd_ = -1;
  bool audioUp_ = false;
  uintptr_t nextHandle_ = 1;
  std::string lastError_;
};

}  // namespace chv
