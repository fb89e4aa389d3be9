#include "platform/wave/pulse/pulse_wave_out.h"

#include <poll.h>
#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "platform/wave/ahead_mixer.h"
#include "platform/wave/descriptor_mixer.h"
#include "platform/wave/master_gain.h"

namespace chv {

namespace {

constexpr uint32_t kFrameBytes = 4;  // 16-bit stereo, whatever the sound's format
constexpr uint32_t kRamp = DescriptorMixer::kRampFrames;
constexpr uint32_t kScratchFrames = 4096;  // frames that go out with the master gain at a time

uint32_t FramesOfMs(uint32_t rate, uint32_t ms) {
  return static_cast<uint32_t>(uint64_t{rate} * ms / 1000);
}

// Main loop lock held: waits until done() holds, `ms` have passed or `interruptFd` (when not
// -1) becomes readable; the main loop's thread signals at every state change, and a timer and
// a watch of the descriptor of its own end the wait. The descriptor is not read.
template <typename Pred>
bool WaitLocked(pa_threaded_mainloop* loop, int ms, int interruptFd, Pred done) {
  struct Deadline {
    pa_threaded_mainloop* loop;
    bool passed;
  } deadline{loop, false};
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
  timeval tv{};
  pa_gettimeofday(&tv);
  pa_timeval_add(&tv, static_cast<pa_usec_t>(ms) * 1000);
  pa_time_event* timer = api->time_new(
      api, &tv,
      [](pa_mainloop_api*, pa_time_event*, const timeval*, void* user) {
        auto* d = static_cast<Deadline*>(user);
        d->passed = true;
        pa_threaded_mainloop_signal(d->loop, 0);
      },
      &deadline);
  pa_io_event* interrupt =
      interruptFd < 0
          ? nullptr
          : api->io_new(
                api, interruptFd, PA_IO_EVENT_INPUT,
                [](pa_mainloop_api* a, pa_io_event* e, int, pa_io_event_flags_t, void* user) {
                  auto* d = static_cast<Deadline*>(user);
                  d->passed = true;
                  a->io_enable(e, PA_IO_EVENT_NULL);  // it stays readable: once is enough
                  pa_threaded_mainloop_signal(d->loop, 0);
                },
                &deadline);
  while (!done() && !deadline.passed) pa_threaded_mainloop_wait(loop);
  if (interrupt) api->io_free(interrupt);
  api->time_free(timer);
  return done();
}

class LoopLock {
 public:
  explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

}  // namespace

class PulseDevice final : public LiveDevice {
 public:
  PulseDevice(PulseWaveOut& owner, MessagePoster& notify, const PCMWAVEFORMAT& format,
              uint32_t volume, const EventFd& wake)
      : LiveDevice(notify, 0),
        owner_(&owner),
        loop_(owner.loop_),
        rate_(format.nSamplesPerSec),
        ahead_(format, volume),
        wake_(wake) {}

  ~PulseDevice() override {
    // Destroyed without Close (the engine drops a lost device): the stream goes at once.
    if (owner_) {
      LoopLock lock(loop_);
      Retire(false);
      owner_->Detach(this);
    }
  }

  // Makes the stream and waits, within the open bound, until the server has it ready.
  MMRESULT Start(pa_context* context, int interruptFd, std::string& error) {
    LoopLock lock(loop_);
    const pa_sample_spec spec{PA_SAMPLE_S16LE, rate_, 2};
    stream_ = pa_stream_new(context, "Chirrava", &spec, nullptr);
    if (!stream_) {
      error = pa_strerror(pa_context_errno(context));
      return MMSYSERR_NOMEM;
    }
    pa_stream_set_state_callback(stream_, &PulseDevice::OnState, this);
    pa_stream_set_write_callback(stream_, &PulseDevice::OnWrite, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = FramesOfMs(rate_, PulseWaveOut::kBufferMs) * kFrameBytes;
    attr.prebuf = FramesOfMs(rate_, PulseWaveOut::kStartMs) * kFrameBytes;
    // The server's own request size: it then lets the sink keep most of the buffer, and
    // wakes (itself and us) least.
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    // The play position is asked for at a stop only (UpdateTiming); between, libpulse
    // interpolates it. Automatic updates would wake both sides several times a second.
    const auto flags = PA_STREAM_INTERPOLATE_TIMING;
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
      error = pa_strerror(pa_context_errno(context));
      Retire(false);
      return MMSYSERR_ALLOCATED;
    }
    WaitLocked(loop_, PulseWaveOut::kOpenTimeoutMs, interruptFd, [&] { return ready_ || failed_; });
    if (!ready_) {
      error = failed_ ? pa_strerror(pa_context_errno(context))
                      : "the sound server did not answer in time";
      Retire(false);
      return MMSYSERR_ALLOCATED;
    }
    const pa_buffer_attr* got = pa_stream_get_buffer_attr(stream_);
    tlengthFrames_ = got ? got->tlength / kFrameBytes : attr.tlength / kFrameBytes;
    // What a stop may have to fade: everything in the server, what is mixed but not yet sent,
    // and the sink's own latency, with room to spare.
    ahead_.Allocate(2 * uint64_t{tlengthFrames_} + 2 * uint64_t{rate_});
    scratch_.assign(2 * kScratchFrames, 0);
    return MMSYSERR_NOERROR;
  }

  MMRESULT UnprepareHeader(WAVEHDR& header) override {
    const MMRESULT r = WaveDeviceBase::UnprepareHeader(header);
    if (r != MMSYSERR_NOERROR) return r;
    LoopLock lock(loop_);
    // Its receiver is answering: once it is back in its event loop (the next Pump), the
    // mixer may go on.
    if (ahead_.Unprepared(&header)) wake_.Signal();
    return MMSYSERR_NOERROR;
  }

  MMRESULT BreakLoop() override {
    if (Closed()) return MMSYSERR_INVALHANDLE;
    LoopLock lock(loop_);
    ahead_.BreakLoop();
    return MMSYSERR_NOERROR;
  }

  MMRESULT Reset() override {
    if (Closed()) return MMSYSERR_INVALHANDLE;
    std::vector<WAVEHDR*> back;
    back.reserve(2 * DescriptorMixer::kCapacity);
    {
      LoopLock lock(loop_);
      // The play position first: waiting for it lets the main loop's thread run, and its
      // write callback may mix on meanwhile. From here on the lock is held until every
      // descriptor has been taken back: those mixed (before, or for the fade), then the rest.
      if (Fading()) UpdateTiming();
      FadeOut(true);
      ahead_.Clear(back);
    }
    // Posting may lock and allocate: done with the main loop free to run again.
    for (WAVEHDR* h : back) Deliver(*h);
    return MMSYSERR_NOERROR;
  }

  MMRESULT Close() override {
    const MMRESULT r = MarkClosed();
    if (r != MMSYSERR_NOERROR) return r;
    {
      LoopLock lock(loop_);
      Retire(true);
      owner_->Detach(this);
    }
    owner_ = nullptr;
    return MMSYSERR_NOERROR;
  }

  void SetVolume(uint32_t value) override {
    LoopLock lock(loop_);
    // Where the answer that sets it comes late, the frames from the splice on are mixed
    // again: from kStopLeadMs past the play position libpulse interpolates (fresh since the
    // mark asked the server), or, without one, only what has not been sent.
    std::optional<uint64_t> splice;
    if (stream_ && ready_ && !lost_ && ahead_.AnswerMarked()) {
      splice = sent_;
      pa_usec_t usec = 0;
      if (pa_stream_get_time(stream_, &usec) == 0)
        splice = usec * rate_ / 1000000 + FramesOfMs(rate_, PulseWaveOut::kStopLeadMs);
    }
    const std::optional<uint64_t> changed = ahead_.SetVolume(value, splice);
    if (changed && *changed < sent_) {
      seekTo_ = *changed;
      Send(*changed, sent_);
    }
  }

  // A master fade (or, with `rise`, its end) from what is heard now. What the server holds
  // from kStopLeadMs past the play position on is sent again with the new gain, so the change
  // is heard at once rather than a buffer later. The play position is the interpolated one:
  // this never waits for the server.
  bool SetMasterFade(bool rise, uint32_t delayMs, uint32_t lengthMs) override {
    LoopLock lock(loop_);
    const bool live = stream_ && ready_ && !lost_;
    const uint64_t now = live ? PlayPosition() : sent_;
    uint64_t at = now + FramesOfMs(rate_, PulseWaveOut::kStopLeadMs);
    at = std::clamp(at, std::min(ahead_.Oldest(), sent_), sent_);
    const uint64_t start = now + FramesOfMs(rate_, delayMs);
    if (rise)
      gain_.Rise(at, FramesOfMs(rate_, lengthMs));
    else
      gain_.Fade(at, start, start + FramesOfMs(rate_, lengthMs));
    if (live && !faded_ && at < sent_) {
      seekTo_ = at;
      Send(at, sent_);
    }
    return true;
  }

  // UI thread: answers are complete, the mixer goes on, what it finished is delivered.
  void Pump() override {
    std::vector<WAVEHDR*> deliver;
    bool lost = false;
    {
      LoopLock lock(loop_);
      // The handlers have returned: what is set from now on belongs where the mixer is.
      ahead_.AnswersOver();
      Fill(false);
      ahead_.TakeFinished(deliver);
      lost = lost_;
    }
    for (WAVEHDR* h : deliver) Deliver(*h);
    if (lost && !lostReported_) {
      lostReported_ = true;
      ReportLost();
    }
  }

  // The owner goes away first: fade out and let the owner's destructor disconnect.
  void Orphan() {
    {
      LoopLock lock(loop_);
      Retire(true);
    }
    owner_ = nullptr;
  }

 protected:
  MMRESULT Submit(WAVEHDR& header) override {
    if (QueuedHeaders() >= DescriptorMixer::kCapacity) return MMSYSERR_NOMEM;
    LoopLock lock(loop_);
    if (!stream_) return MMSYSERR_INVALHANDLE;
    if (!ahead_.Push(header)) return MMSYSERR_NOMEM;
    if (ahead_.Answered()) Fill(true);
    return MMSYSERR_NOERROR;
  }

 private:
  static void OnState(pa_stream* s, void* self) {
    auto* d = static_cast<PulseDevice*>(self);
    switch (pa_stream_get_state(s)) {
      case PA_STREAM_READY:
        d->ready_ = true;
        break;
      case PA_STREAM_FAILED:
      case PA_STREAM_TERMINATED:
        if (d->ready_ && !d->lost_) {
          // Nothing more is heard, so nothing more may finish.
          d->lost_ = true;
          d->wake_.Signal();
        }
        d->failed_ = true;
        break;
      default:
        break;
    }
    pa_threaded_mainloop_signal(d->loop_, 0);
  }

  static void OnWrite(pa_stream*, size_t, void* self) {
    static_cast<PulseDevice*>(self)->Fill(true);
  }

  // Lock held. Mixes up to what the server asks for, stopping at each finish until it has
  // been answered, and sends what was mixed once the request is met (or at once while the
  // server holds less than half its buffer). `wake`: tell the UI thread about finishes.
  void Fill(bool wake) {
    if (!stream_ || !ready_ || lost_) return;
    const size_t writable = pa_stream_writable_size(stream_);
    if (writable == static_cast<size_t>(-1)) return;
    const uint64_t target = sent_ + writable / kFrameBytes;
    const bool low = writable / kFrameBytes > tlengthFrames_ / 2;
    // No answer for long, and the server is getting low: go on without it rather than let
    // the server run dry.
    const pa_usec_t now = pa_rtclock_now();
    const bool unanswered = low && !ahead_.Answered() &&
                            now - ahead_.StoppedAt() > PulseWaveOut::kStallMs * PA_USEC_PER_MSEC;
    const AheadMixer::Mixed mixed = ahead_.Mix(target, unanswered, now);
    if (mixed.marked) {
      // Asked without waiting for the reply: the interpolated play position is then fresh
      // when the answer comes.
      if (pa_operation* op = pa_stream_update_timing_info(stream_, nullptr, nullptr))
        pa_operation_unref(op);
    }
    const uint64_t rendered = ahead_.Rendered();
    if (rendered > sent_ && (rendered >= target || low)) Send(sent_, rendered);
    if (mixed.finished && wake) wake_.Signal();
  }

  // Lock held: writes ring frames [from, to) to the server, at `from` when a seek is due. The
  // ring keeps the frames as mixed; the master gain goes on a copy of those it changes.
  void Send(uint64_t from, uint64_t to) {
    while (from < to) {
      uint64_t n = to - from;
      const int16_t* frames = ahead_.Frames(from, n);
      if (!gain_.FullFrom(from)) {
        n = std::min<uint64_t>(n, kScratchFrames);
        std::copy_n(frames, 2 * n, scratch_.data());
        gain_.Apply(scratch_.data(), static_cast<uint32_t>(n), from);
        frames = scratch_.data();
      }
      const bool seek = seekTo_ != kNoSeek;
      pa_stream_write(stream_, frames, n * kFrameBytes, nullptr,
                      seek ? static_cast<int64_t>(seekTo_ * kFrameBytes) : 0,
                      seek ? PA_SEEK_ABSOLUTE : PA_SEEK_RELATIVE);
      seekTo_ = kNoSeek;
      from += n;
    }
    sent_ = std::max(sent_, to);
    faded_ = false;
  }

  // Lock held: asks the server where it plays, waiting at most kTimingWaitMs for the answer
  // (a healthy server gives it in well under a millisecond). Without an answer the last one
  // known stands. The wait releases the lock: the main loop's callbacks run meanwhile, and
  // its write callback may mix on and finish descriptors.
  void UpdateTiming() {
    struct Reply {
      pa_threaded_mainloop* loop;
      bool done;
    } reply{loop_, false};
    pa_operation* op = pa_stream_update_timing_info(
        stream_,
        [](pa_stream*, int, void* user) {
          auto* r = static_cast<Reply*>(user);
          r->done = true;
          pa_threaded_mainloop_signal(r->loop, 0);
        },
        &reply);
    if (!op) return;
    if (!WaitLocked(loop_, PulseWaveOut::kTimingWaitMs, -1, [&] { return reply.done; }))
      pa_operation_cancel(op);  // the reply, if it ever comes, finds no one waiting
    pa_operation_unref(op);
  }

  // Lock held: the play position in frames of the stream, from the interpolated clock, or
  // from the read position when there is no timing yet.
  uint64_t PlayPosition() {
    pa_usec_t usec = 0;
    if (pa_stream_get_time(stream_, &usec) == 0) return usec * rate_ / 1000000;
    const size_t writable = pa_stream_writable_size(stream_);
    const uint64_t free = writable == static_cast<size_t>(-1) ? 0 : writable / kFrameBytes;
    const uint64_t held = tlengthFrames_ > free ? tlengthFrames_ - free : 0;
    return sent_ > held ? sent_ - held : 0;
  }

  // Lock held: whether what the server holds would be faded out at a stop (something was
  // sent since the last fade, and the stream plays).
  bool Fading() const { return stream_ && ready_ && !lost_ && !faded_; }

  // Lock held: replaces what the server will play from kStopLeadMs past the play position by
  // a fade to silence over kRamp frames and silence after it; with `mix`, the frames to fade
  // are mixed first where they are not yet (the descriptors that finish meanwhile are handed
  // back by the AheadMixer's Clear). Afterwards new frames follow the fade. It never waits:
  // the caller has asked for the play position (UpdateTiming) before.
  void FadeOut(bool mix) {
    if (!Fading()) return;
    uint64_t start = PlayPosition() + FramesOfMs(rate_, PulseWaveOut::kStopLeadMs);
    // Only what the ring still holds can be faded; that is all the server can still play.
    const uint64_t oldest = ahead_.Oldest();
    start = std::max(start, oldest);
    // Past what was sent the server has nothing left: the fade starts where it will resume.
    if (start > sent_ && sent_ >= oldest) start = sent_;
    const uint64_t fadeEnd = start + kRamp;
    const uint64_t end = std::max(sent_, fadeEnd);
    ahead_.FadeOut(start, end, mix);
    const uint64_t from = std::min(start, sent_);
    seekTo_ = from;
    Send(from, end);
    // New frames replace the silence from the end of the fade on.
    sent_ = fadeEnd;
    seekTo_ = fadeEnd;
    faded_ = true;
    fadeHeardIn_ = static_cast<double>(fadeEnd - std::min(fadeEnd, PlayPosition())) / rate_;
  }

  // Lock held: hands the stream to the owner, faded out first when `fade`, to be disconnected
  // once the fade has been heard.
  void Retire(bool fade) {
    if (!stream_) return;
    double linger = 0;
    if (fade && ready_ && !lost_) {
      if (Fading()) UpdateTiming();
      FadeOut(false);
      // The sink's own latency and a margin on top of the fade.
      linger = fadeHeardIn_ + 0.1;
    }
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    owner_->Retire(stream_, linger);
    stream_ = nullptr;
  }

  static constexpr uint64_t kNoSeek = ~uint64_t{0};

  PulseWaveOut* owner_;
  pa_threaded_mainloop* loop_;
  uint32_t rate_;
  bool lostReported_ = false;  // UI thread only

  // Under the main loop lock.
  pa_stream* stream_ = nullptr;
  AheadMixer ahead_;
  MasterGain gain_;  // applied as frames go to the server
  std::vector<int16_t> scratch_;
  uint32_t tlengthFrames_ = 0;
  uint64_t sent_ = 0;  // frames written to the server
  uint64_t seekTo_ = kNoSeek;
  bool faded_ = true;  // nothing sent since the last fade (or ever)
  double fadeHeardIn_ = 0;
  bool ready_ = false;
  bool failed_ = false;
  bool lost_ = false;
  const EventFd& wake_;
};

struct PulseWaveOut::Retired {
  PulseWaveOut* owner;
  pa_stream* stream;
  pa_time_event* timer;
};

PulseWaveOut::PulseWaveOut() = default;

PulseWaveOut::PulseWaveOut(LiveOutputState& shared) : LiveOutput(shared) {}

PulseWaveOut::~PulseWaveOut() {
  if (open_) {
    open_->Orphan();
    Detach(open_);
  }
  if (loop_) {
    // Let the fades of closed streams be heard, within a bound.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRetireWaitMs);
    for (;;) {
      size_t left = 0;
      {
        LoopLock lock(loop_);
        left = retired_.size();
      }
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                            end - std::chrono::steady_clock::now())
                            .count();
      if (left == 0 || wait <= 0) break;
      pollfd p{retire_.Fd(), POLLIN, 0};
      poll(&p, 1, static_cast<int>(wait));
      retire_.Drain();
    }
    pa_threaded_mainloop_stop(loop_);
    // The loop's thread is gone: what is still retiring is released here, with the context.
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    for (Retired* r : retired_) {
      api->time_free(r->timer);
      pa_stream_disconnect(r->stream);
      pa_stream_unref(r->stream);
      delete r;
    }
    retired_.clear();
    if (context_) {
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
    pa_threaded_mainloop_free(loop_);
  }
}

MMRESULT PulseWaveOut::Connect() {
  std::string& error = State().lastError;
  const int interruptFd = State().interruptFd;
  if (!loop_) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_ || pa_threaded_mainloop_start(loop_) < 0) {
      if (loop_) pa_threaded_mainloop_free(loop_);
      loop_ = nullptr;
      error = "cannot start the sound server's client thread";
      return MMSYSERR_NOMEM;
    }
  }
  LoopLock lock(loop_);
  if (context_ && pa_context_get_state(context_) == PA_CONTEXT_READY) return MMSYSERR_NOERROR;
  if (context_) {
    // A server that went away: start afresh, it may be back.
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  pa_proplist* props = pa_proplist_new();
  pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Chirrava");
  pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "chirrava");
  pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
  context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Chirrava", props);
  pa_proplist_free(props);
  if (!context_) {
    error = "cannot make a sound server context";
    return MMSYSERR_NOMEM;
  }
  pa_context_set_state_callback(
      context_,
      [](pa_context*, void* loop) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
      },
      loop_);
  auto state = [&] { return pa_context_get_state(context_); };
  auto settled = [&] {
    const pa_context_state_t s = state();
    return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
  };
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      (WaitLocked(loop_, kOpenTimeoutMs, interruptFd, settled) && state() != PA_CONTEXT_READY)) {
    error = pa_strerror(pa_context_errno(context_));
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    return MMSYSERR_NODRIVER;
  }
  if (state() != PA_CONTEXT_READY) {
    // Something listens but does not answer (a frozen server): not a reason to try another
    // output, which would find the same server.
    error = "the sound server did not answer in time";
    if (interruptFd >= 0) {
      pollfd p{interruptFd, POLLIN, 0};
      if (poll(&p, 1, 0) == 1) error = "interrupted while waiting for the sound server";
    }
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    return MMSYSERR_ALLOCATED;
  }
  return MMSYSERR_NOERROR;
}

MMRESULT PulseWaveOut::Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                            const PCMWAVEFORMAT& format, MessagePoster& notify) {
  if (!KnownDevice(deviceId)) return MMSYSERR_BADDEVICEID;
  if (!IsPlayableFormat(format)) return WAVERR_BADFORMAT;
  LiveOutputState& state = State();
  if (state.device) return MMSYSERR_ALLOCATED;
  if (!state.wake.Valid() || !retire_.Valid()) return MMSYSERR_NOMEM;
  const MMRESULT connected = Connect();
  if (connected != MMSYSERR_NOERROR) return connected;
  auto created = std::make_unique<PulseDevice>(*this, notify, format, state.volume, state.wake);
  const MMRESULT r = created->Start(context_, state.interruptFd, state.lastError);
  if (r != MMSYSERR_NOERROR) return r;
  state.lastError.clear();
  open_ = created.get();
  Attach(open_);
  device = std::move(created);
  return MMSYSERR_NOERROR;
}

MMRESULT PulseWaveOut::GetDevCaps(uint32_t deviceId) {
  if (!KnownDevice(deviceId)) return MMSYSERR_BADDEVICEID;
  return MMSYSERR_NOERROR;
}

void PulseWaveOut::Detach(PulseDevice* device) {
  if (open_ == device) open_ = nullptr;
  LiveOutput::Detach(device);
}

void PulseWaveOut::Retire(pa_stream* stream, double seconds) {
  auto* r = new Retired{this, stream, nullptr};
  retired_.push_back(r);
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
  timeval tv{};
  pa_gettimeofday(&tv);
  pa_timeval_add(&tv, static_cast<pa_usec_t>(std::max(seconds, 0.0) * 1e6));
  r->timer = api->time_new(
      api, &tv,
      [](pa_mainloop_api*, pa_time_event*, const timeval*, void* user) { RetireNow(user); }, r);
}

void PulseWaveOut::RetireNow(void* retired) {
  auto* r = static_cast<Retired*>(retired);
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(r->owner->loop_);
  api->time_free(r->timer);
  pa_stream_disconnect(r->stream);
  pa_stream_unref(r->stream);
  auto& list = r->owner->retired_;
  list.erase(std::find(list.begin(), list.end(), r));
  r->owner->retire_.Signal();
  delete r;
}

}  // namespace chv
