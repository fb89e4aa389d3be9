#include "platform/wave/sdl/sdl_wave_out.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>

#include "platform/wave/descriptor_mixer.h"
#include "platform/wave/master_gain.h"
#include "platform/wave/sdl/bounded_call.h"
#include "platform/wave/sdl/spsc_ring.h"
#include "platform/wave/volume_curve.h"

namespace chv {

namespace {

// Descriptors in flight (queued, playing or finished but not yet delivered) never exceed the
// mixer's capacity: Submit refuses more. So neither ring can overflow.
constexpr size_t kInFlight = DescriptorMixer::kCapacity;
using HeaderRing = SpscRing<WAVEHDR*, kInFlight>;

// A master fade asked for on the UI thread, in frames from the next callback on.
struct FadeRequest {
  bool rise = false;  // back to full level instead
  uint32_t delayFrames = 0;
  uint32_t lengthFrames = 0;
};
// The tick asks at most once per tick; the callback takes them every period.
using FadeRing = SpscRing<FadeRequest, 8>;

// How long Reset waits for the fade-out when the audio thread does not answer within its
// period (a stalled or dead server): long enough for a busy machine, short enough that a
// stop never feels stuck.
constexpr int kFadeWaitFloorMs = 200;
// Callbacks of silence that Close lets pass before it closes: the server drops whatever is
// still queued on a stream when it is disconnected, which would cut the fade-out off. After
// the server's buffer and two periods more, the fade has left the queue.
uint32_t DrainCallbacks(int periodMs) {
  return static_cast<uint32_t>(SdlWaveOut::kServerLatencyMs / std::max(periodMs, 1)) + 2;
}

// A call for a helper thread of BoundedCalls: SDL keeps per-thread data (its error text) that
// it frees only for threads it started itself, so the call frees it before the thread ends.
template <typename F>
std::function<void()> OnHelperThread(F f) {
  return [f = std::move(f)] {
    f();
    SDL_TLSCleanup();
  };
}

}  // namespace

class SdlDevice final : public LiveDevice {
 public:
  SdlDevice(SdlWaveOut& owner, MessagePoster& notify, const PCMWAVEFORMAT& format, uint32_t volume,
            const EventFd& wake)
      : LiveDevice(notify, 0),
        owner_(&owner),
        mixer_(format),
        rate_(format.nSamplesPerSec),
        volume_(volume),
        appliedVolume_(volume),
        wake_(wake) {
    mixer_.SetVolume(volume);  // nothing queued: at once
  }

  ~SdlDevice() override {
    // Destroyed without Close (the engine drops a lost device): whatever is still queued is
    // abandoned, but the audio thread is stopped before any of it can be freed.
    ShutDownAudio();
    if (owner_) owner_->Detach(this);
  }

  // What Open needs before it asks SDL for the device: the wake descriptor of Reset and
  // Close, and the format to ask for.
  bool Prepare(uint32_t sampleRate, SDL_AudioSpec& want, std::string& error) {
    if (!ack_.Valid()) {
      error = std::strerror(errno);  // nothing has called the system since it was made
      return false;
    }
    want = SDL_AudioSpec{};
    want.freq = static_cast<int>(sampleRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(SdlWaveOut::CallbackFrames(sampleRate));
    want.callback = &SdlDevice::Callback;
    want.userdata = this;
    return true;
  }

  // Takes the SDL device that Open got for this object (paused until the first descriptor
  // arrives).
  void Adopt(SDL_AudioDeviceID dev, const SDL_AudioSpec& have, uint32_t sampleRate) {
    dev_ = dev;
    periodMs_ = static_cast<int>(1000u * have.samples / sampleRate) + 1;
  }

  MMRESULT BreakLoop() override {
    if (Closed()) return MMSYSERR_INVALHANDLE;
    breakRequests_.fetch_add(1, std::memory_order_release);
    return MMSYSERR_NOERROR;
  }

  MMRESULT Reset() override {
    if (Closed()) return MMSYSERR_INVALHANDLE;
    if (dev_ == 0) return MMSYSERR_NOERROR;
    if (started_) FadeOut();

    std::array<WAVEHDR*, 3 * kInFlight> back{};
    size_t n = 0;
    SDL_LockAudioDevice(dev_);
    // In queue order: those already finished, then the mixer's, then those not yet pulled.
    WAVEHDR* header = nullptr;
    while (finished_.Pop(header)) back[n++] = header;
    mixer_.Clear([&](WAVEHDR* h) { back[n++] = h; });
    while (toAudio_.Pop(header)) back[n++] = header;
    holding_ = false;
    fadeSeen_ = fadeRequests_.load(std::memory_order_relaxed);
    breakSeen_ = breakRequests_.load(std::memory_order_relaxed);
    appliedVolume_ = volume_.load(std::memory_order_relaxed);
    // The queue is empty now, so this undoes the fade at once, without a ramp.
    mixer_.SetVolume(appliedVolume_);
    SDL_UnlockAudioDevice(dev_);

    // Posting may lock and allocate: done after the callback is free to run again.
    for (size_t i = 0; i < n; ++i) Deliver(*back[i]);
    return MMSYSERR_NOERROR;
  }

  MMRESULT Close() override {
    const MMRESULT r = MarkClosed();
    if (r != MMSYSERR_NOERROR) return r;
    if (started_ && !lost_.load(std::memory_order_acquire)) {
      const uint32_t from = callbacks_.load(std::memory_order_acquire);
      const uint32_t wanted = DrainCallbacks(periodMs_);
      WaitForAudio([&] { return callbacks_.load(std::memory_order_acquire) - from >= wanted; });
    }
    ShutDownAudio();
    if (owner_) {
      owner_->Detach(this);
      owner_ = nullptr;
    }
    return MMSYSERR_NOERROR;
  }

  void SetVolume(uint32_t value) override { volume_.store(value, std::memory_order_relaxed); }

  // UI thread: the callback takes the request at its next period. False when too many wait.
  bool SetMasterFade(bool rise, uint32_t delayMs, uint32_t lengthMs) override {
    auto frames = [this](uint32_t ms) {
      return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{rate_} * ms / 1000, UINT32_MAX));
    };
    return masterFades_.Push(FadeRequest{rise, frames(delayMs), frames(lengthMs)});
  }

  // UI thread: deliver what finished, report a loss once.
  void Pump() override {
    // SDL also announces the loss as an event; nobody else reads SDL's queue, so the audio
    // device events are taken out here, where they cannot pile up.
    SDL_Event events[16];
    int got = 0;
    while ((got = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_AUDIODEVICEADDED,
                                 SDL_AUDIODEVICEREMOVED)) > 0) {
      for (int i = 0; i < got; ++i) {
        const SDL_AudioDeviceEvent& e = events[i].adevice;
        if (e.type == SDL_AUDIODEVICEREMOVED && !e.iscapture && dev_ != 0 && e.which == dev_)
          lost_.store(true, std::memory_order_release);
      }
    }
    WAVEHDR* header = nullptr;
    while (finished_.Pop(header)) Deliver(*header);
    if (lost_.load(std::memory_order_acquire) && !lostReported_) {
      lostReported_ = true;
      ReportLost();
    }
  }

  void Orphan() {
    ShutDownAudio();
    owner_ = nullptr;
  }

 protected:
  MMRESULT Submit(WAVEHDR& header) override {
    if (dev_ == 0) return MMSYSERR_INVALHANDLE;
    if (QueuedHeaders() >= kInFlight) return MMSYSERR_NOMEM;
    if (!toAudio_.Push(&header)) return MMSYSERR_NOMEM;
    if (!started_) {
      // Starting on the first descriptor keeps the first callback from rendering silence
      // ahead of it, which would start the stream late and finish a volume ramp unheard.
      started_ = true;
      SDL_PauseAudioDevice(dev_, 0);
    }
    return MMSYSERR_NOERROR;
  }

 private:
  static void SDLCALL Callback(void* self, Uint8* stream, int len) {
    static_cast<SdlDevice*>(self)->Render(reinterpret_cast<int16_t*>(stream),
                                          static_cast<uint32_t>(len) / 4);
  }

  // Audio thread.
  void Render(int16_t* out, uint32_t frames) {
    Fill(out, frames);
    callbacks_.fetch_add(1, std::memory_order_release);
    if (waiting_.load(std::memory_order_acquire)) ack_.Signal();
  }

  void Fill(int16_t* out, uint32_t frames) {
    FadeRequest fade;
    while (masterFades_.Pop(fade)) {
      if (fade.rise)
        gain_.Rise(played_, fade.lengthFrames);
      else
        gain_.Fade(played_, played_ + fade.delayFrames,
                   played_ + fade.delayFrames + fade.lengthFrames);
    }
    Mix(out, frames);
    // Silence needs no gain; whatever was rendered gets it from the frame it is heard at.
    gain_.Apply(out, frames, played_);
    played_ += frames;
  }

  void Mix(int16_t* out, uint32_t frames) {
    if (!lost_.load(std::memory_order_relaxed) &&
        SDL_GetAudioDeviceStatus(dev_) == SDL_AUDIO_STOPPED) {
      // The device is gone: SDL keeps calling for timing's sake, but nothing is heard, so
      // nothing may finish either.
      lost_.store(true, std::memory_order_release);
      wake_.Signal();
    }
    if (lost_.load(std::memory_order_relaxed) || holding_) {
      std::memset(out, 0, sizeof(int16_t) * 2 * frames);
      AckFade();
      return;
    }

    const uint32_t volume = volume_.load(std::memory_order_relaxed);
    if (volume != appliedVolume_) {
      appliedVolume_ = volume;
      mixer_.SetVolume(volume);
    }
    const uint32_t breaks = breakRequests_.load(std::memory_order_acquire);
    if (breaks != breakSeen_) {
      breakSeen_ = breaks;
      mixer_.BreakLoop();
    }
    WAVEHDR* header = nullptr;
    while (toAudio_.Pop(header)) mixer_.Push(*header);  // fits: see kInFlight

    bool finished = false;
    auto done = [&](WAVEHDR* h) {
      finished_.Push(h);
      finished = true;
    };
    if (fadeRequests_.load(std::memory_order_acquire) != fadeSeen_) {
      // Reset is waiting: ramp to silence, then hold everything until it has taken the
      // descriptors back.
      mixer_.SetGains(0, 0);
      const uint32_t n = std::min(frames, DescriptorMixer::kRampFrames);
      const uint32_t rendered = mixer_.Render(out, n, false, done);
      std::memset(out + 2 * rendered, 0, sizeof(int16_t) * 2 * (frames - rendered));
      holding_ = true;
      AckFade();
    } else {
      mixer_.Render(out, frames, false, done);
    }
    if (finished) wake_.Signal();
  }

  void AckFade() {
    const uint32_t requests = fadeRequests_.load(std::memory_order_acquire);
    if (requests != fadeAcked_.load(std::memory_order_relaxed))
      fadeAcked_.store(requests, std::memory_order_release);
  }

  // UI thread: waits until `done` holds, woken by every callback meanwhile. Gives up after a
  // bound, so that a stalled audio thread or server costs a click, never a hang.
  template <typename Pred>
  void WaitForAudio(Pred done) {
    ack_.Drain();
    waiting_.store(true, std::memory_order_release);
    const int budget = std::max(kFadeWaitFloorMs, 8 * periodMs_);
    const uint32_t start = SDL_GetTicks();
    while (!done()) {
      const int waited = static_cast<int>(SDL_GetTicks() - start);
      if (waited >= budget) break;
      pollfd p{ack_.Fd(), POLLIN, 0};
      poll(&p, 1, budget - waited);
      ack_.Drain();
    }
    waiting_.store(false, std::memory_order_release);
  }

  // UI thread: asks the callback for a fade to silence and waits until it has rendered it.
  void FadeOut() {
    const uint32_t request = fadeRequests_.fetch_add(1, std::memory_order_acq_rel) + 1;
    WaitForAudio([&] { return fadeAcked_.load(std::memory_order_acquire) == request; });
  }

  void ShutDownAudio() {
    if (dev_ == 0) return;
    // Pausing returns only when no callback runs, and none runs after it: from here on SDL
    // never calls into this object, even if the close below is abandoned.
    SDL_PauseAudioDevice(dev_, 1);
    const SDL_AudioDeviceID dev = dev_;
    dev_ = 0;
    // Closing joins SDL's audio thread, which a stopped server can hold for good.
    owner_->Calls().Run(OnHelperThread([dev] { SDL_CloseAudioDevice(dev); }), {},
                        SdlWaveOut::kCloseTimeoutMs);
  }

  SdlWaveOut* owner_;
  SDL_AudioDeviceID dev_ = 0;
  EventFd ack_;  // signalled by every callback while the UI thread waits for the audio thread
  int periodMs_ = 1;
  bool started_ = false;
  bool lostReported_ = false;

  // Audio thread only, except while Reset holds the device lock.
  DescriptorMixer mixer_;
  MasterGain gain_;
  uint64_t played_ = 0;  // frames handed to SDL: the stream frame the master gain counts
  uint32_t rate_;
  bool holding_ = false;
  uint32_t fadeSeen_ = 0;
  uint32_t breakSeen_ = 0;

  // Shared.
  HeaderRing toAudio_;
  HeaderRing finished_;
  FadeRing masterFades_;
  std::atomic<uint32_t> volume_;
  uint32_t appliedVolume_;  // audio thread's copy
  std::atomic<uint32_t> breakRequests_{0};
  std::atomic<uint32_t> fadeRequests_{0};
  std::atomic<uint32_t> fadeAcked_{0};
  std::atomic<bool> lost_{false};
  std::atomic<uint32_t> callbacks_{0};
  std::atomic<bool> waiting_{false};  // the UI thread waits: signal ack_ at every callback
  const EventFd& wake_;
};

SdlWaveOut::SdlWaveOut() = default;

SdlWaveOut::SdlWaveOut(LiveOutputState& shared) : LiveOutput(shared) {}

SdlWaveOut::~SdlWaveOut() {
  if (open_) {
    open_->Orphan();
    Detach(open_);
  }
  QuitAudio();
}

uint32_t SdlWaveOut::CallbackFrames(uint32_t sampleRate) {
  const uint64_t limit = uint64_t{sampleRate} * kTargetPeriodMs / 1000;
  uint32_t frames = 64;
  while (frames * 2 <= limit && frames < 8192) frames *= 2;
  return frames;
}

MMRESULT SdlWaveOut::Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                          const PCMWAVEFORMAT& format, MessagePoster& notify) {
  if (!KnownDevice(deviceId)) return MMSYSERR_BADDEVICEID;
  if (!IsPlayableFormat(format)) return WAVERR_BADFORMAT;
  LiveOutputState& state = State();
  if (state.device) return MMSYSERR_ALLOCATED;
  if (!state.wake.Valid()) return MMSYSERR_NOMEM;
  if (calls_.Stuck()) {
    state.lastError = "the sound server has not answered since it was given up; try again later";
    return MMSYSERR_ALLOCATED;
  }
  if (!audioUp_) SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Chirrava");
  auto created = std::make_unique<SdlDevice>(*this, notify, format, state.volume, state.wake);

  // Starting SDL's audio connects to the server, and so does opening a device: both wait
  // for its answer, so both run with a bound. The state lives in a shared block because an
  // abandoned call goes on using it.
  struct OpenCall {
    bool init = false;
    bool initOk = true;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    SDL_AudioDeviceID dev = 0;
    std::string error;
  };
  auto call = std::make_shared<OpenCall>();
  call->init = !audioUp_;
  if (!created->Prepare(format.nSamplesPerSec, call->want, state.lastError)) return MMSYSERR_NOMEM;
  auto work = [call] {
    if (call->init && SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
      call->initOk = false;
      call->error = SDL_GetError();
      return;
    }
    // No changes allowed: SDL converts to whatever the server takes, and the callback
    // always renders 16-bit stereo at the sound's own rate, as the offline device does.
    call->dev = SDL_OpenAudioDevice(nullptr, 0, &call->want, &call->have, 0);
    if (call->dev == 0) call->error = SDL_GetError();
  };
  // An abandoned open releases what it got once the server lets it return. The device was
  // opened paused, so SDL never calls the (by then freed) device object.
  auto cleanUp = [call] {
    if (call->dev != 0) SDL_CloseAudioDevice(call->dev);
    if (call->init && call->initOk) SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS);
  };
  const BoundedResult result =
      calls_.Run(OnHelperThread(work), OnHelperThread(cleanUp), kOpenTimeoutMs, state.interruptFd);
  if (result != BoundedResult::kDone) {
    state.lastError = result == BoundedResult::kInterrupted
                          ? "interrupted while connecting to the sound server"
                          : "the sound server did not answer within " +
                                std::to_string(kOpenTimeoutMs / 1000) + " s; it was given up";
    return MMSYSERR_ALLOCATED;
  }
  if (call->init) {
    if (!call->initOk) {
      state.lastError = call->error;
      return MMSYSERR_NODRIVER;
    }
    audioUp_ = true;
  }
  if (call->dev == 0) {
    state.lastError = call->error;
    created.reset();
    // SDL settles on a driver at init. Without a server it may have fallen back to one that
    // cannot play (ALSA without a card): start afresh next time, when the server may be back.
    // Nothing is open, so this is not the re-init under a live device that stalls SDL.
    QuitAudio();
    return MMSYSERR_ALLOCATED;
  }
  created->Adopt(call->dev, call->have, format.nSamplesPerSec);
  state.lastError.clear();
  open_ = created.get();
  Attach(open_);
  device = std::move(created);
  return MMSYSERR_NOERROR;
}

MMRESULT SdlWaveOut::GetDevCaps(uint32_t deviceId) {
  if (!KnownDevice(deviceId)) return MMSYSERR_BADDEVICEID;
  return SDL_GetNumAudioDrivers() > 0 ? MMSYSERR_NOERROR : MMSYSERR_NODRIVER;
}

void SdlWaveOut::Detach(SdlDevice* device) {
  if (open_ == device) open_ = nullptr;
  LiveOutput::Detach(device);
}

void SdlWaveOut::QuitAudio() {
  // While an abandoned call is inside SDL, SDL stays as it is; the process may still exit.
  if (!audioUp_ || calls_.Stuck()) return;
  audioUp_ = false;
  calls_.Run(OnHelperThread([] { SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS); }), {},
             kCloseTimeoutMs);
}

}  // namespace chv
