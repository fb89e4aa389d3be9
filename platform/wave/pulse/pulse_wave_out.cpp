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
#include "platform/wave/headroom.h"
#include "platform/wave/layer_device.h"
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

class PulseLayer;

// A layer's frames in the stream of a PulseDevice: its own AheadMixer (ring, marks, answers),
// counted from `start`, the stream frame where its frame 0 lies.
struct PulseSource {
  PulseSource(const PCMWAVEFORMAT& format, uint32_t volume, uint32_t streamRate, uint64_t at)
      : ahead(format, volume, streamRate), start(at) {}
  AheadMixer ahead;
  uint64_t start;
  PulseLayer* layer = nullptr;  // null once its device has gone: its ring stays for rewrites
  uint64_t end = ~uint64_t{0};  // once gone: the stream frame after its last
  bool lostReported = false;
};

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
      std::vector<std::pair<PulseLayer*, std::vector<WAVEHDR*>>> cut;
      {
        LoopLock lock(loop_);
        CutLayers(cut);
        Retire(false);
        owner_->Detach(this);
      }
      DeliverCut(cut);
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
      // With layers, the fade goes out with the mix, once this device's queue is empty.
      if (mixing_) Flush();
    }
    // Posting may lock and allocate: done with the main loop free to run again.
    for (WAVEHDR* h : back) Deliver(*h);
    return MMSYSERR_NOERROR;
  }

  MMRESULT Close() override {
    const MMRESULT r = MarkClosed();
    if (r != MMSYSERR_NOERROR) return r;
    std::vector<std::pair<PulseLayer*, std::vector<WAVEHDR*>>> cut;
    {
      LoopLock lock(loop_);
      CutLayers(cut);
      Retire(true);
      owner_->Detach(this);
    }
    owner_ = nullptr;
    DeliverCut(cut);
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
      if (mixing_) {
        Dirty(*changed);
        return;
      }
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
    if (mixing_) {
      if (live && at < sent_) Dirty(at);
      return true;
    }
    if (live && !faded_ && at < sent_) {
      seekTo_ = at;
      Send(at, sent_);
    }
    return true;
  }

  // UI thread: answers are complete, the mixer goes on, what it finished is delivered.
  void Pump() override {
    std::vector<WAVEHDR*> deliver;
    std::vector<std::pair<PulseLayer*, std::vector<WAVEHDR*>>> layers;
    bool lost = false;
    {
      LoopLock lock(loop_);
      // The handlers have returned: what is set from now on belongs where the mixer is.
      ahead_.AnswersOver();
      for (auto& l : layers_) l->ahead.AnswersOver();
      Fill(false);
      ahead_.TakeFinished(deliver);
      for (auto& l : layers_)
        if (l->layer) {
          layers.emplace_back(l->layer, std::vector<WAVEHDR*>());
          l->ahead.TakeFinished(layers.back().second);
        }
      lost = lost_;
      DropPlayedLayers();
    }
    for (WAVEHDR* h : deliver) Deliver(*h);
    DeliverLayers(layers);
    if (lost && !lostReported_) {
      lostReported_ = true;
      ReportLost();
    }
    if (lost) ReportLayersLost();
  }

  MMRESULT OpenLayer(std::unique_ptr<LayerDevice>& device, const PCMWAVEFORMAT& format,
                     MessagePoster& notify, uint32_t volume) override;

  // For the layers (PulseLayer), on the user-interface thread.
  pa_threaded_mainloop* Loop() const { return loop_; }
  // Lock held: the frames of a layer's mixer from `changed` (its own count) on are new.
  void LayerChanged(PulseSource& source, uint64_t changed) { Dirty(source.start + changed); }
  // Lock held: a layer's late volume, spliced in from kStopLeadMs past the play position.
  void LayerVolume(PulseSource& source, uint32_t value);
  // Lock held: a layer's Reset: what it had mixed and not delivered, then a fade from
  // kStopLeadMs past the play position, then the rest, in queue order, into `back`.
  void LayerReset(PulseSource& source, std::vector<WAVEHDR*>& back);
  // Lock held: a layer's device has gone; its ring stays until no rewrite can reach it.
  void LayerGone(PulseSource& source);
  // Lock held: a layer got a descriptor.
  void LayerSubmitted(PulseSource& source) {
    if (source.ahead.Answered()) Fill(true);
  }
  bool Live() const { return stream_ && ready_ && !lost_; }
  void Wake() { wake_.Signal(); }

  // The owner goes away first: fade out and let the owner's destructor disconnect.
  void Orphan() {
    std::vector<std::pair<PulseLayer*, std::vector<WAVEHDR*>>> cut;
    {
      LoopLock lock(loop_);
      CutLayers(cut);
      Retire(true);
    }
    owner_ = nullptr;
    DeliverCut(cut);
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
    if (mixing_) return FillMixed(wake, target, low);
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
  // the caller has asked for the play position (UpdateTiming) before. With layers, see
  // FadeOutMixed: `mix` is a Reset of this device, without it the stream is retired.
  void FadeOut(bool mix) {
    if (!Fading()) return;
    if (mixing_) return FadeOutMixed(mix);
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

  // Layers (layer_device.h), under the main loop lock. Once one has opened, what is sent is
  // the mix of every source's ring through the headroom stage, up to where the source that
  // has mixed least has (the look-ahead less); whatever changes below what was sent marks the
  // stream dirty from there, and the next send writes it again.
  void FillMixed(bool wake, uint64_t target, bool low);
  void MixSource(AheadMixer& ahead, uint64_t start, uint64_t to, bool low, pa_usec_t now,
                 bool& finished, bool& marked);
  uint64_t Sendable() const;
  void Dirty(uint64_t from);
  void Flush();
  void SendMixed(uint64_t from, uint64_t to);
  void Sum(uint64_t first, uint32_t n);
  uint32_t PushSums(uint64_t count, int16_t* out);
  void FadeOutMixed(bool reset);
  uint64_t SpliceFrame();
  void DropPlayedLayers();
  void CutLayers(std::vector<std::pair<PulseLayer*, std::vector<WAVEHDR*>>>& cut);
  static void DeliverCut(std::vector<std::pair<PulseLayer*, std::vector<WAVEHDR*>>>& cut);
  static void DeliverLayers(std::vector<std::pair<PulseLayer*, std::vector<WAVEHDR*>>>& layers);
  void ReportLayersLost();

  std::vector<std::unique_ptr<PulseSource>> layers_;
  std::unique_ptr<Headroom> headroom_;
  std::vector<int32_t> sum_;      // the sources' frames summed, kScratchFrames at a time
  std::vector<uint8_t> sources_;  // how many sound in each
  bool mixing_ = false;
  uint64_t dirty_ = kNoSeek;     // the first frame sent that no longer holds the mix
  uint64_t fadeFrom_ = kNoSeek;  // a stream retired with layers falls silent from here
  uint64_t written_ = kNoSeek;   // where the server's write index stands, as far as known
};

// A layer of a PulseDevice's stream. Its state lives in its source, which the device owns
// and keeps after the layer has gone; every call takes the device's main loop lock.
class PulseLayer final : public LayerDevice {
 public:
  PulseLayer(PulseDevice& parent, MessagePoster& notify, PulseSource& source)
      : LayerDevice(notify, 0), parent_(&parent), source_(&source) {}
  ~PulseLayer() override {
    // Dropped without Close (the engine drops a lost device): it goes at once.
    if (parent_) {
      LoopLock lock(parent_->Loop());
      parent_->LayerGone(*source_);
    }
  }

  MMRESULT UnprepareHeader(WAVEHDR& header) override {
    const MMRESULT r = WaveDeviceBase::UnprepareHeader(header);
    if (r != MMSYSERR_NOERROR || !parent_) return r;
    LoopLock lock(parent_->Loop());
    if (source_->ahead.Unprepared(&header)) parent_->Wake();
    return MMSYSERR_NOERROR;
  }
  MMRESULT BreakLoop() override {
    if (Closed()) return MMSYSERR_INVALHANDLE;
    if (!parent_) return MMSYSERR_NOERROR;
    LoopLock lock(parent_->Loop());
    source_->ahead.BreakLoop();
    return MMSYSERR_NOERROR;
  }
  MMRESULT Reset() override {
    if (Closed()) return MMSYSERR_INVALHANDLE;
    if (!parent_) return MMSYSERR_NOERROR;
    std::vector<WAVEHDR*> back;
    back.reserve(2 * DescriptorMixer::kCapacity);
    {
      LoopLock lock(parent_->Loop());
      parent_->LayerReset(*source_, back);
    }
    for (WAVEHDR* h : back) Deliver(*h);
    return MMSYSERR_NOERROR;
  }
  MMRESULT Close() override {
    const MMRESULT r = MarkClosed();
    if (r != MMSYSERR_NOERROR || !parent_) return r;
    {
      LoopLock lock(parent_->Loop());
      parent_->LayerGone(*source_);
    }
    parent_ = nullptr;
    return MMSYSERR_NOERROR;
  }
  void SetVolume(uint32_t value) override {
    if (!parent_) return;
    LoopLock lock(parent_->Loop());
    parent_->LayerVolume(*source_, value);
  }

  // The device's Pump delivers through these.
  void Finished(WAVEHDR& header) { Deliver(header); }
  void Lost() {
    if (lostReported_) return;
    lostReported_ = true;
    ReportLost();
  }
  // Lock held: the stream has gone. What it had queued goes into `back`; nothing more reaches
  // the device.
  void Cut(std::vector<WAVEHDR*>& back) {
    source_->ahead.Clear(back);
    source_->layer = nullptr;
    parent_ = nullptr;
  }

 protected:
  MMRESULT Submit(WAVEHDR& header) override {
    if (!parent_) return MMSYSERR_NODRIVER;
    if (QueuedHeaders() >= DescriptorMixer::kCapacity) return MMSYSERR_NOMEM;
    LoopLock lock(parent_->Loop());
    if (!parent_->Live()) return MMSYSERR_NODRIVER;
    if (!source_->ahead.Push(header)) return MMSYSERR_NOMEM;
    parent_->LayerSubmitted(*source_);
    return MMSYSERR_NOERROR;
  }

 private:
  PulseDevice* parent_;
  PulseSource* source_;
  bool lostReported_ = false;
};

MMRESULT PulseDevice::OpenLayer(std::unique_ptr<LayerDevice>& device, const PCMWAVEFORMAT& format,
                                MessagePoster& notify, uint32_t volume) {
  if (!IsPlayableFormat(format)) return WAVERR_BADFORMAT;
  if (!owner_ || Closed()) return MMSYSERR_INVALHANDLE;
  LoopLock lock(loop_);
  if (!Live()) return MMSYSERR_NODRIVER;
  int open = 0;
  for (auto& l : layers_)
    if (l->layer) ++open;
  if (open >= kMaxLayers) return MMSYSERR_ALLOCATED;
  if (!mixing_) {
    mixing_ = true;
    headroom_ = std::make_unique<Headroom>(rate_);
    sum_.assign(2 * kScratchFrames, 0);
    sources_.assign(kScratchFrames, 0);
    // What was sent so far is the device's alone, as the mix of one source is.
    headroom_->Restart(sent_);
    // Where the server writes next: where the last write ended, unless a seek is due.
    written_ = seekTo_ == kNoSeek ? sent_ : kNoSeek;
  }
  // Heard from kStopLeadMs past the play position: the frames from there on are sent again.
  const uint64_t at = SpliceFrame();
  auto source = std::make_unique<PulseSource>(format, volume, rate_, at);
  source->ahead.Allocate(ahead_.RingFrames());
  if (at > 0) source->ahead.RiseFromSilence();
  auto layer = std::make_unique<PulseLayer>(*this, notify, *source);
  source->layer = layer.get();
  layers_.push_back(std::move(source));
  device = std::move(layer);
  return MMSYSERR_NOERROR;
}

uint64_t PulseDevice::SpliceFrame() {
  const uint64_t now = Live() ? PlayPosition() : sent_;
  const uint64_t at = now + FramesOfMs(rate_, PulseWaveOut::kStopLeadMs);
  return std::clamp(at, std::min(ahead_.Oldest(), sent_), sent_);
}

void PulseDevice::LayerVolume(PulseSource& source, uint32_t value) {
  std::optional<uint64_t> splice;
  if (Live() && source.ahead.AnswerMarked()) {
    const uint64_t at = SpliceFrame();
    splice = at > source.start ? at - source.start : 0;
  }
  if (const std::optional<uint64_t> changed = source.ahead.SetVolume(value, splice))
    LayerChanged(source, *changed);
}

void PulseDevice::LayerReset(PulseSource& source, std::vector<WAVEHDR*>& back) {
  // Clear below hands back every descriptor not yet delivered, those mixed for the fade too.
  if (Live() && source.ahead.Queued() > 0) {
    UpdateTiming();
    const uint64_t at = std::max(SpliceFrame(), source.start);
    uint64_t local = at - source.start;
    local = std::max(local, source.ahead.Oldest());
    const uint64_t rendered = source.ahead.Rendered();
    // Past what it has mixed the server holds none of it: the fade starts where it stands.
    local = std::min(local, rendered);
    const uint64_t end = std::max(rendered, local + AheadMixer::kRampFrames);
    source.ahead.FadeOut(local, end, true);
    LayerChanged(source, local);
  }
  source.ahead.Clear(back);
}

void PulseDevice::LayerGone(PulseSource& source) {
  source.layer = nullptr;
  source.end = source.start + source.ahead.Rendered();
}

void PulseDevice::DropPlayedLayers() {
  // Nothing before the main ring's oldest frame is ever sent again, nor the headroom's memory
  // before a rewrite there.
  const uint64_t oldest = ahead_.Oldest();
  std::erase_if(layers_, [&](const std::unique_ptr<PulseSource>& l) {
    return !l->layer &&
           l->end + Headroom::kLookAhead + (headroom_ ? headroom_->Memory() : 0) < oldest;
  });
}

void PulseDevice::CutLayers(std::vector<std::pair<PulseLayer*, std::vector<WAVEHDR*>>>& cut) {
  for (auto& l : layers_)
    if (l->layer) {
      PulseLayer* layer = l->layer;
      cut.emplace_back(layer, std::vector<WAVEHDR*>());
      layer->Cut(cut.back().second);
      l->end = l->start + l->ahead.Rendered();
    }
}

void PulseDevice::DeliverCut(std::vector<std::pair<PulseLayer*, std::vector<WAVEHDR*>>>& cut) {
  for (auto& [layer, back] : cut) {
    for (WAVEHDR* h : back) layer->Finished(*h);
    layer->Lost();
  }
}

void PulseDevice::DeliverLayers(
    std::vector<std::pair<PulseLayer*, std::vector<WAVEHDR*>>>& layers) {
  for (auto& [layer, finished] : layers)
    for (WAVEHDR* h : finished) layer->Finished(*h);
}

void PulseDevice::ReportLayersLost() {
  std::vector<PulseLayer*> open;
  {
    LoopLock lock(loop_);
    for (auto& l : layers_)
      if (l->layer && !l->lostReported) {
        l->lostReported = true;
        open.push_back(l->layer);
      }
  }
  for (PulseLayer* layer : open) layer->Lost();
}

void PulseDevice::MixSource(AheadMixer& ahead, uint64_t start, uint64_t to, bool low, pa_usec_t now,
                            bool& finished, bool& marked) {
  if (to <= start) return;
  const uint64_t before = start + ahead.Rendered();
  const bool unanswered = low && !ahead.Answered() &&
                          now - ahead.StoppedAt() > PulseWaveOut::kStallMs * PA_USEC_PER_MSEC;
  const AheadMixer::Mixed mixed = ahead.Mix(to - start, unanswered, now);
  finished = finished || mixed.finished;
  marked = marked || mixed.marked;
  // Frames below what was sent that this source has only mixed now: they go again.
  if (before < sent_ && start + ahead.Rendered() > before) Dirty(before);
}

// How far the mix can be sent: as far as every source with something queued has mixed, less
// the headroom's look-ahead. A source with nothing queued plays silence and holds nothing up.
uint64_t PulseDevice::Sendable() const {
  uint64_t reach = ~uint64_t{0};
  bool holding = false;
  auto hold = [&](const AheadMixer& ahead, uint64_t start) {
    if (ahead.Queued() == 0) return;
    holding = true;
    reach = std::min(reach, start + ahead.Rendered());
  };
  hold(ahead_, 0);
  for (auto& l : layers_)
    if (l->layer) hold(l->ahead, l->start);
  if (!holding) return sent_;
  return reach > Headroom::kLookAhead ? reach - Headroom::kLookAhead : 0;
}

void PulseDevice::FillMixed(bool wake, uint64_t target, bool low) {
  const pa_usec_t now = pa_rtclock_now();
  bool finished = false, marked = false;
  const uint64_t to = target + Headroom::kLookAhead;
  MixSource(ahead_, 0, to, low, now, finished, marked);
  for (auto& l : layers_)
    if (l->layer) MixSource(l->ahead, l->start, to, low, now, finished, marked);
  if (marked) {
    if (pa_operation* op = pa_stream_update_timing_info(stream_, nullptr, nullptr))
      pa_operation_unref(op);
  }
  Flush();
  // Only whole requests go out, even when the server runs low: every write that ends an
  // underrun makes the server rewind its sink, which then takes all there is at once, so a
  // mix sent in the pieces its sources' answers allow would keep the server starving. A
  // receiver that does not answer is not waited for (the stall rule above), so the whole
  // request is there in time.
  const uint64_t sendable = Sendable();
  if (sendable > sent_ && sendable >= target) SendMixed(sent_, sendable);
  if (finished && wake) wake_.Signal();
}

void PulseDevice::Dirty(uint64_t from) {
  if (from < sent_) dirty_ = std::min(dirty_, from);
  Flush();
}

// Sends the mix again over what the server holds, from the first frame that changed (and the
// look-ahead before it, whose gain may have changed with it) to the end of what was sent: a
// write leaves the server's queue ending where it ends, so a rewrite always reaches the end.
// A source that has not mixed all of that yet (a layer just switched on) is silent there for
// now; its frames mark the stream dirty again as it mixes them.
void PulseDevice::Flush() {
  if (dirty_ == kNoSeek || !Live()) return;
  uint64_t from = dirty_ > Headroom::kLookAhead ? dirty_ - Headroom::kLookAhead : 0;
  // What the server has played, or is about to, stays as it was: only from the splice on.
  from = std::max(from, SpliceFrame());
  dirty_ = kNoSeek;
  if (from < sent_) SendMixed(from, sent_);
}

// Lock held: the sums of the sources' frames [first, first + n) into sum_ and how many
// sources sound in each into sources_, each source's run read in the pieces its ring holds.
void PulseDevice::Sum(uint64_t first, uint32_t n) {
  std::fill_n(sum_.begin(), 2 * size_t{n}, 0);
  std::fill_n(sources_.begin(), n, uint8_t{0});
  auto add = [&](const AheadMixer& ahead, uint64_t start, uint64_t end) {
    // What the ring holds of it, in stream frames.
    const uint64_t rendered = start + ahead.Rendered();
    const uint64_t held =
        std::max(start, rendered > ahead.RingFrames() ? rendered - ahead.RingFrames() : 0);
    uint64_t f = std::max(first, held);
    const uint64_t stop = std::min({first + n, end, rendered});
    while (f < stop) {
      uint64_t count = stop - f;
      const int16_t* __restrict frames = ahead.Frames(f - start, count);
      const size_t at = f - first;
      // Two plain loops over distinct arrays, so that the compiler takes many at once (the
      // counts are bytes, which could alias anything in one loop).
      int32_t* __restrict sum = sum_.data() + 2 * at;
      for (size_t i = 0; i < 2 * count; ++i) sum[i] += frames[i];
      uint8_t* __restrict sounding = sources_.data() + at;
      for (size_t i = 0; i < count; ++i) ++sounding[i];
      f += count;
    }
  };
  add(ahead_, 0, ~uint64_t{0});
  for (auto& l : layers_) add(l->ahead, l->start, l->end);
}

// Lock held: pushes the sums of the next `count` frames through the headroom stage; its
// outputs go to `out` when given. Returns the outputs.
uint32_t PulseDevice::PushSums(uint64_t count, int16_t* out) {
  uint32_t given = 0;
  while (count > 0) {
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(count, kScratchFrames));
    Sum(headroom_->NextIn(), n);
    // Without an output, what comes out goes to the scratch buffer, which nothing reads.
    given += headroom_->PushMany(sum_.data(), sources_.data(), n,
                                 out ? out + 2 * given : scratch_.data());
    count -= n;
  }
  return given;
}

// Lock held: writes the mix of [from, to) to the server, seeking when it is not where the
// server's writing stands. The headroom stage is restarted its memory before a frame it has
// not just given, so that what it gives is what it would have given going straight on.
void PulseDevice::SendMixed(uint64_t from, uint64_t to) {
  if (from >= to) return;
  if (headroom_->NextOut() != from) {
    const uint64_t memory = headroom_->Memory();
    headroom_->Restart(from > memory ? from - memory : 0);
    PushSums(from + Headroom::kLookAhead - headroom_->NextIn(), nullptr);
  }
  // The server writes where its write index stands: seek wherever that is not `from`.
  bool seek = from != written_;
  uint64_t at = from;
  while (at < to) {
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(to - at, kScratchFrames));
    PushSums(n, scratch_.data());
    if (fadeFrom_ != kNoSeek) {
      // The stream is retired: a fall to silence over kRamp frames, then silence.
      for (uint32_t i = 0; i < n; ++i) {
        const uint64_t f = at + i;
        if (f < fadeFrom_) continue;
        const uint64_t into = f - fadeFrom_;
        const int32_t keep = into >= kRamp ? 0 : static_cast<int32_t>(kRamp - 1 - into);
        scratch_[2 * i] =
            static_cast<int16_t>(scratch_[2 * i] * keep / static_cast<int32_t>(kRamp));
        scratch_[2 * i + 1] =
            static_cast<int16_t>(scratch_[2 * i + 1] * keep / static_cast<int32_t>(kRamp));
      }
    }
    gain_.Apply(scratch_.data(), n, at);
    pa_stream_write(stream_, scratch_.data(), size_t{n} * kFrameBytes, nullptr,
                    seek ? static_cast<int64_t>(at * kFrameBytes) : 0,
                    seek ? PA_SEEK_ABSOLUTE : PA_SEEK_RELATIVE);
    seek = false;
    at += n;
  }
  written_ = to;
  sent_ = std::max(sent_, to);
  faded_ = false;
}

// Lock held, the play position fresh. A Reset of the stream's own device (`reset`) fades its
// own frames from kStopLeadMs past the play position, and the layers play on; the stream
// retired falls silent there, layers and all.
void PulseDevice::FadeOutMixed(bool reset) {
  const uint64_t start = SpliceFrame();
  if (reset) {
    // Sent again once Reset has emptied the queue (Flush).
    const uint64_t from = std::min(start, ahead_.Rendered());
    ahead_.FadeOut(from, std::max(ahead_.Rendered(), from + kRamp), true);
    if (from < sent_) dirty_ = std::min(dirty_, from);
  } else {
    fadeFrom_ = start;
    dirty_ = std::min(dirty_, start);
    Flush();
    // What the server holds past the fade is silence now.
    if (sent_ < start + kRamp) SendMixed(sent_, start + kRamp);
  }
  fadeHeardIn_ =
      static_cast<double>(start + kRamp - std::min(start + kRamp, PlayPosition())) / rate_;
}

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
