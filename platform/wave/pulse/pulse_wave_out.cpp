#include "platform/wave/pulse/pulse_wave_out.h"

#include <poll.h>
#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/wave/descriptor_mixer.h"
#include "platform/wave/master_gain.h"
#include "platform/wave/wave_device_base.h"

namespace chv {

namespace {

constexpr uint32_t kFrameBytes = 4;  // 16-bit stereo, whatever the sound's format
constexpr uint32_t kRamp = DescriptorMixer::kRampFrames;
constexpr uint32_t kScratchFrames = 4096;  // frames that go out with the master gain at a time

void Signal(int fd) {
  const uint64_t one = 1;
  // A failed write loses nothing that the next one does not also say.
  [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof one);
}

void DrainFd(int fd) {
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = read(fd, &count, sizeof count);
}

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

class PulseDevice final : public WaveDeviceBase {
 public:
  PulseDevice(PulseWaveOut& owner, MessagePoster& notify, uintptr_t handle,
              const PCMWAVEFORMAT& format, uint32_t volume)
      : WaveDeviceBase(notify, 0, handle),
        owner_(&owner),
        loop_(owner.loop_),
        rate_(format.nSamplesPerSec),
        mixer_(format),
        volume_(volume),
        wakeFd_(owner.WakeFd()) {
    mixer_.SetVolume(volume);  // nothing queued: at once
    finished_.reserve(DescriptorMixer::kCapacity);
    posted_.reserve(DescriptorMixer::kCapacity);
    marks_.reserve(DescriptorMixer::kCapacity);
  }

  ~PulseDevice() override {
    // Destroyed without Close (the engine drops a lost device): the stream goes at once.
    if (owner_) {
      LoopLock lock(loop_);
      Retire(false);
      owner_->Detach(this);
    }
  }

  // Makes the stream and waits, within the open bound, until the server has it ready.
  MMRESULT Start(pa_context* context, std::string& error) {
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
    WaitLocked(loop_, PulseWaveOut::kOpenTimeoutMs, owner_->interruptFd_,
               [&] { return ready_ || failed_; });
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
    ringFrames_ = 2 * uint64_t{tlengthFrames_} + 2 * uint64_t{rate_};
    ring_.assign(2 * ringFrames_, 0);
    scratch_.assign(2 * kScratchFrames, 0);
    return MMSYSERR_NOERROR;
  }

  MMRESULT UnprepareHeader(WAVEHDR& header) override {
    const MMRESULT r = WaveDeviceBase::UnprepareHeader(header);
    if (r != MMSYSERR_NOERROR) return r;
    LoopLock lock(loop_);
    const auto it = std::find(posted_.begin(), posted_.end(), &header);
    if (it != posted_.end()) {
      // Its receiver is answering: once it is back in its event loop (the next Pump), the
      // mixer may go on.
      posted_.erase(it);
      ++answered_;
      BeginAnswer(&header);
      Signal(wakeFd_);
    }
    return MMSYSERR_NOERROR;
  }

  MMRESULT BreakLoop() override {
    if (Closed()) return MMSYSERR_INVALHANDLE;
    LoopLock lock(loop_);
    mixer_.BreakLoop();
    DropMarks();  // a rewind would make the loop whole again
    return MMSYSERR_NOERROR;
  }

  MMRESULT Reset() override {
    if (Closed()) return MMSYSERR_INVALHANDLE;
    std::vector<WAVEHDR*> back;
    back.reserve(2 * DescriptorMixer::kCapacity);
    {
      LoopLock lock(loop_);
      // In queue order: those already mixed, those mixed for the fade, then the rest.
      back.swap(finished_);
      finished_.reserve(DescriptorMixer::kCapacity);
      FadeOut(&back);
      mixer_.Clear([&](WAVEHDR* h) { back.push_back(h); });
      posted_.clear();
      answered_ = 0;
      DropMarks();
      mixer_.SetVolume(volume_);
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

  void SetVolume(uint32_t value) {
    LoopLock lock(loop_);
    volume_ = value;
    if (Remix(value)) return;
    mixer_.SetVolume(value);
    // The volume applies from where the mixer is, past every mark: a rewind to one of them
    // would lose it.
    DropMarks();
  }

  // A master fade (or, with `rise`, its end) from what is heard now. What the server holds
  // from kStopLeadMs past the play position on is sent again with the new gain, so the change
  // is heard at once rather than a buffer later. The play position is the interpolated one:
  // this never waits for the server.
  bool SetMasterFade(bool rise, uint32_t delayMs, uint32_t lengthMs) {
    LoopLock lock(loop_);
    const bool live = stream_ && ready_ && !lost_;
    const uint64_t now = live ? PlayPosition() : sent_;
    uint64_t at = now + FramesOfMs(rate_, PulseWaveOut::kStopLeadMs);
    const uint64_t oldest = rendered_ > ringFrames_ / 2 ? rendered_ - ringFrames_ / 2 : 0;
    at = std::clamp(at, std::min(oldest, sent_), sent_);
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
  void Pump() {
    std::vector<WAVEHDR*> deliver;
    bool lost = false;
    {
      LoopLock lock(loop_);
      answered_ = 0;
      // The handlers have returned: what is set from now on belongs where the mixer is.
      answering_ = nullptr;
      DropAnsweredMarks();
      Fill(false);
      deliver.assign(finished_.begin(), finished_.end());
      finished_.clear();
      posted_.insert(posted_.end(), deliver.begin(), deliver.end());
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
    if (!mixer_.Push(header)) return MMSYSERR_NOMEM;
    if (GateOpen()) Fill(true);
    return MMSYSERR_NOERROR;
  }

 private:
  // A descriptor boundary the mixer went past before the finish there was answered.
  struct Mark {
    uint64_t frame;         // where the checkpoint was taken, in stream frames
    uint64_t finishes;      // the mixer's Finishes() there
    const WAVEHDR* header;  // whose finish waits for its answer
    DescriptorMixer::Checkpoint checkpoint;
  };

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
          Signal(d->wakeFd_);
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

  bool GateOpen() const { return finished_.empty() && posted_.empty() && answered_ == 0; }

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
    const bool unanswered =
        low && !GateOpen() &&
        pa_rtclock_now() - closedAt_ > PulseWaveOut::kStallMs * PA_USEC_PER_MSEC;
    bool finished = false;
    while (rendered_ < target && mixer_.Queued() > 0) {
      if (!GateOpen()) {
        if (!unanswered) break;
        if (boundary_) MarkBoundary();
      }
      const uint64_t at = rendered_ % ringFrames_;
      const auto n = static_cast<uint32_t>(
          std::min<uint64_t>({target - rendered_, ringFrames_ - at, uint64_t{1} << 20}));
      boundary_ = nullptr;
      rendered_ += mixer_.Render(&ring_[2 * at], n, true, [&](WAVEHDR* h) {
        if (GateOpen()) closedAt_ = pa_rtclock_now();
        finished_.push_back(h);
        boundary_ = h;
        finished = true;
      });
    }
    if (rendered_ > sent_ && (rendered_ >= target || low)) Send(sent_, rendered_);
    if (finished && wake) Signal(wakeFd_);
  }

  // Lock held: the mixer is about to go on past the finish of boundary_ before its answer
  // is complete. The answer may set the volume that belongs from here: keep the mixer's state
  // here, and ask the server where it plays (without waiting for the reply), so that the
  // interpolated play position is fresh when the answer comes.
  void MarkBoundary() {
    const WAVEHDR* header = boundary_;
    boundary_ = nullptr;
    if (header != answering_ && !Unanswered(header)) return;  // answered: nothing to come
    if (marks_.empty()) {
      if (pa_operation* op = pa_stream_update_timing_info(stream_, nullptr, nullptr))
        pa_operation_unref(op);
    }
    if (marks_.size() == DescriptorMixer::kCapacity) marks_.erase(marks_.begin());
    marks_.push_back(Mark{rendered_, mixer_.Finishes(), header, mixer_.TakeCheckpoint()});
    if (header == answering_) DropAnsweredMarks();  // its answer runs: it is the first
  }

  void DropMarks() {
    marks_.clear();
    answering_ = nullptr;
    boundary_ = nullptr;
  }

  // Lock held: whether `header` has finished and its answer has not begun.
  bool Unanswered(const WAVEHDR* header) const {
    return std::find(finished_.begin(), finished_.end(), header) != finished_.end() ||
           std::find(posted_.begin(), posted_.end(), header) != posted_.end();
  }

  // Lock held: drops the marks whose answers are over: those whose finish no longer waits for
  // its answer, but the one being answered.
  void DropAnsweredMarks() {
    std::erase_if(marks_,
                  [&](const Mark& m) { return m.header != answering_ && !Unanswered(m.header); });
  }

  // Lock held: the first mark, when the answer running now is its finish's.
  Mark* AnsweredMark() {
    return answering_ && !marks_.empty() && marks_.front().header == answering_ ? &marks_.front()
                                                                                : nullptr;
  }

  // Lock held: the answer to `header`'s finish begins. Finishes are answered in the order
  // they were reported (each receiver unprepares its descriptor first), and a descriptor is
  // refilled only in its own answer: so a volume set now belongs from that finish on, and
  // every descriptor queued from there on still holds what it played.
  void BeginAnswer(const WAVEHDR* header) {
    answering_ = header;
    DropAnsweredMarks();
  }

  // Lock held: the answer to the finish at the first mark has set `value`. Mixes the ring
  // again from that mark with it, as if the mixer had waited there: from the mark itself
  // while the server has not played it, or else from the splice point (kStopLeadMs past the
  // play position) with the mixer's ramp, so that what is heard never steps. Frames before
  // the splice come out as they were. Later marks are taken again on the way, as their gains
  // change; those before the splice move to it. What changed is sent again over what the
  // server holds. False, with nothing changed, when the mixer cannot go back there.
  bool Remix(uint32_t value) {
    const Mark* mark = AnsweredMark();
    if (!mark || !stream_ || !ready_ || lost_) return false;
    const uint64_t begin = mark->frame;
    const uint64_t end = rendered_;
    const uint64_t endFinishes = mixer_.Finishes();
    // The play position as libpulse interpolates it (fresh since the mark asked the server).
    // Without one nothing the server holds is rewritten: a late volume rather than a step.
    uint64_t splice = sent_;
    pa_usec_t usec = 0;
    if (pa_stream_get_time(stream_, &usec) == 0)
      splice = usec * rate_ / 1000000 + FramesOfMs(rate_, PulseWaveOut::kStopLeadMs);
    splice = std::clamp(splice, begin, end);
    if (!mixer_.Rewind(mark->checkpoint)) return false;
    uint64_t at = begin;
    size_t next = marks_.size();  // up to the splice: no mark is taken again
    RenderAgain(at, splice, next);
    mixer_.SetVolume(value);
    for (next = 1; next < marks_.size() && marks_[next].frame <= splice; ++next) {
      marks_[next].frame = splice;
      marks_[next].finishes = mixer_.Finishes();
      marks_[next].checkpoint = mixer_.TakeCheckpoint();
    }
    RenderAgain(at, end, next);
    // Descriptors of no length that had finished right at the end finish again too.
    while (mixer_.Finishes() < endFinishes) {
      const uint64_t before = mixer_.Finishes();
      mixer_.Render(Frame(at), 0, true, [&](WAVEHDR* h) { finished_.push_back(h); });
      if (mixer_.Finishes() == before) break;
    }
    if (splice < sent_) {
      seekTo_ = splice;
      Send(splice, sent_);
    }
    return true;
  }

  // Lock held, for Remix: renders the ring again from `at` to `to`, stopping at each mark from
  // `next` on to take it again where the mixer stands as it did when it was taken (the same
  // frame, the same finishes). A mark that cannot be met again is dropped: its answer then
  // applies where the mixer is.
  void RenderAgain(uint64_t& at, uint64_t to, size_t& next) {
    for (;;) {
      while (next < marks_.size()) {
        Mark& m = marks_[next];
        if (m.frame > at || (m.frame == at && m.finishes > mixer_.Finishes())) break;
        if (m.frame == at && m.finishes == mixer_.Finishes()) {
          m.checkpoint = mixer_.TakeCheckpoint();
          ++next;
        } else {
          marks_.erase(marks_.begin() + static_cast<std::ptrdiff_t>(next));
        }
      }
      if (at >= to) return;
      uint64_t stop = to;
      if (next < marks_.size()) stop = std::min(stop, std::max(marks_[next].frame, at + 1));
      const uint64_t ringAt = at % ringFrames_;
      const auto n = static_cast<uint32_t>(
          std::min<uint64_t>({stop - at, ringFrames_ - ringAt, uint64_t{1} << 20}));
      // Finishes up to `end` were reported when these frames were first mixed: none is new.
      at += mixer_.Render(&ring_[2 * ringAt], n, true, [&](WAVEHDR* h) { finished_.push_back(h); });
    }
  }

  // Lock held: writes ring frames [from, to) to the server, at `from` when a seek is due. The
  // ring keeps the frames as mixed; the master gain goes on a copy of those it changes.
  void Send(uint64_t from, uint64_t to) {
    while (from < to) {
      const uint64_t at = from % ringFrames_;
      uint64_t n = std::min(to - from, ringFrames_ - at);
      const int16_t* frames = &ring_[2 * at];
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
  // known stands.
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

  // Lock held: replaces what the server will play from kStopLeadMs past the play position by
  // a fade to silence over kRamp frames and silence after it. Descriptors that finish while
  // the frames to fade are mixed go to `returned`. Afterwards new frames follow the fade.
  void FadeOut(std::vector<WAVEHDR*>* returned) {
    if (!stream_ || !ready_ || lost_ || faded_) return;
    UpdateTiming();
    uint64_t start = PlayPosition() + FramesOfMs(rate_, PulseWaveOut::kStopLeadMs);
    // Only what the ring still holds can be faded; that is all the server can still play.
    const uint64_t oldest = rendered_ > ringFrames_ / 2 ? rendered_ - ringFrames_ / 2 : 0;
    start = std::max(start, oldest);
    // Past what was sent the server has nothing left: the fade starts where it will resume.
    if (start > sent_ && sent_ >= oldest) start = sent_;
    const uint64_t fadeEnd = start + kRamp;
    while (rendered_ < fadeEnd && mixer_.Queued() > 0 && returned) {
      const uint64_t at = rendered_ % ringFrames_;
      const auto n = static_cast<uint32_t>(std::min(fadeEnd - rendered_, ringFrames_ - at));
      rendered_ +=
          mixer_.Render(&ring_[2 * at], n, false, [&](WAVEHDR* h) { returned->push_back(h); });
    }
    const uint64_t end = std::max(sent_, fadeEnd);
    for (uint64_t f = rendered_; f < end; ++f) Frame(f)[0] = Frame(f)[1] = 0;
    for (uint32_t i = 0; i < kRamp; ++i) {
      int16_t* p = Frame(start + i);
      const int32_t left = static_cast<int32_t>(kRamp - 1 - i);
      p[0] = static_cast<int16_t>(p[0] * left / static_cast<int32_t>(kRamp));
      p[1] = static_cast<int16_t>(p[1] * left / static_cast<int32_t>(kRamp));
    }
    for (uint64_t f = fadeEnd; f < end; ++f) Frame(f)[0] = Frame(f)[1] = 0;
    const uint64_t from = std::min(start, sent_);
    seekTo_ = from;
    Send(from, end);
    // New frames replace the silence from the end of the fade on.
    rendered_ = sent_ = fadeEnd;
    seekTo_ = fadeEnd;
    faded_ = true;
    fadeHeardIn_ = static_cast<double>(fadeEnd - std::min(fadeEnd, PlayPosition())) / rate_;
  }

  int16_t* Frame(uint64_t f) { return &ring_[2 * (f % ringFrames_)]; }

  // Lock held: hands the stream to the owner, faded out first when `fade`, to be disconnected
  // once the fade has been heard.
  void Retire(bool fade) {
    if (!stream_) return;
    double linger = 0;
    if (fade && ready_ && !lost_) {
      FadeOut(nullptr);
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
  DescriptorMixer mixer_;
  uint32_t volume_;
  std::vector<int16_t> ring_;  // the frames mixed lately, by stream frame modulo its size
  MasterGain gain_;            // applied as frames go to the server
  std::vector<int16_t> scratch_;
  uint64_t ringFrames_ = 1;
  uint32_t tlengthFrames_ = 0;
  uint64_t rendered_ = 0;  // frames mixed into the ring, counted from the stream's start
  uint64_t sent_ = 0;      // frames written to the server
  uint64_t seekTo_ = kNoSeek;
  bool faded_ = true;  // nothing sent since the last fade (or ever)
  double fadeHeardIn_ = 0;
  std::vector<WAVEHDR*> finished_;      // mixed, not yet delivered
  std::vector<WAVEHDR*> posted_;        // delivered, not yet unprepared
  size_t answered_ = 0;                 // unprepared since the last Pump
  pa_usec_t closedAt_ = 0;              // when the mixer last stopped at a finish
  const WAVEHDR* boundary_ = nullptr;   // the mixer stands right after this one's finish
  std::vector<Mark> marks_;             // in stream order
  const WAVEHDR* answering_ = nullptr;  // whose finish's answer runs (until the next, or Pump)
  bool ready_ = false;
  bool failed_ = false;
  bool lost_ = false;
  int wakeFd_;
};

template class LiveOutputBase<PulseDevice>;

struct PulseWaveOut::Retired {
  PulseWaveOut* owner;
  pa_stream* stream;
  pa_time_event* timer;
};

PulseWaveOut::PulseWaveOut()
    : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      retireFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

PulseWaveOut::~PulseWaveOut() {
  if (open_) open_->Orphan();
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
      pollfd p{retireFd_, POLLIN, 0};
      poll(&p, 1, static_cast<int>(wait));
      DrainFd(retireFd_);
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
  if (wakeFd_ >= 0) close(wakeFd_);
  if (retireFd_ >= 0) close(retireFd_);
}

MMRESULT PulseWaveOut::Connect() {
  if (!loop_) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_ || pa_threaded_mainloop_start(loop_) < 0) {
      if (loop_) pa_threaded_mainloop_free(loop_);
      loop_ = nullptr;
      lastError_ = "cannot start the sound server's client thread";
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
    lastError_ = "cannot make a sound server context";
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
      (WaitLocked(loop_, kOpenTimeoutMs, interruptFd_, settled) && state() != PA_CONTEXT_READY)) {
    lastError_ = pa_strerror(pa_context_errno(context_));
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    return MMSYSERR_NODRIVER;
  }
  if (state() != PA_CONTEXT_READY) {
    // Something listens but does not answer (a frozen server): not a reason to try another
    // output, which would find the same server.
    lastError_ = "the sound server did not answer in time";
    if (interruptFd_ >= 0) {
      pollfd p{interruptFd_, POLLIN, 0};
      if (poll(&p, 1, 0) == 1) lastError_ = "interrupted while waiting for the sound server";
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
  if (open_) return MMSYSERR_ALLOCATED;
  if (wakeFd_ < 0 || retireFd_ < 0) return MMSYSERR_NOMEM;
  const MMRESULT connected = Connect();
  if (connected != MMSYSERR_NOERROR) return connected;
  auto created = std::make_unique<PulseDevice>(*this, notify, nextHandle_++, format, volume_);
  const MMRESULT r = created->Start(context_, lastError_);
  if (r != MMSYSERR_NOERROR) return r;
  lastError_.clear();
  open_ = created.get();
  device = std::move(created);
  return MMSYSERR_NOERROR;
}

MMRESULT PulseWaveOut::GetDevCaps(uint32_t deviceId) {
  if (!KnownDevice(deviceId)) return MMSYSERR_BADDEVICEID;
  return MMSYSERR_NOERROR;
}

void PulseWaveOut::Pump() {
  if (wakeFd_ >= 0) DrainFd(wakeFd_);
  if (open_) open_->Pump();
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
  Signal(r->owner->retireFd_);
  delete r;
}

}  // namespace chv
