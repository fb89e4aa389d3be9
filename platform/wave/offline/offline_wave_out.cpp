#include "platform/wave/offline/offline_wave_out.h"

#include <algorithm>
#include <functional>

#include "platform/wave/layer_device.h"
#include "platform/wave/source_mixer.h"
#include "platform/wave/volume_curve.h"
#include "platform/wave/wave_device_base.h"

namespace chv {

namespace {
constexpr uint32_t kScratchFrames = 4096;
constexpr uint32_t kLookAhead = Headroom::kLookAhead;
constexpr uint32_t kRamp = DescriptorMixer::kRampFrames;

}  // namespace

// One source of the open device's stream while it has layers: the frames rendered and not yet
// given out (a ring that holds [end - count, end)), and where its finishes go.
struct OfflineSource {
  OfflineSource(SourceMixer& m, std::function<void(WAVEHDR&)> done, uint64_t at)
      : mixer(&m), finished(std::move(done)), end(at) {
    ahead.assign(2 * size_t{kRing}, 0);
  }
  static constexpr uint32_t kRing = kScratchFrames + kLookAhead + kRamp + 1;

  int16_t* Slot(uint64_t frame) { return &ahead[2 * (frame % kRing)]; }
  uint64_t First() const { return end - count; }

  SourceMixer* mixer;  // null once its device has gone: what it rendered still plays out
  std::function<void(WAVEHDR&)> finished;
  std::unique_ptr<SourceMixer> own;  // a layer's mixer
  OfflineLayer* layer = nullptr;
  std::vector<int16_t> ahead;
  uint64_t count = 0;
  uint64_t end;  // the stream frame after the last one rendered
  bool lost = false;
};

class OfflineDevice final : public WaveDeviceBase {
 public:
  OfflineDevice(OfflineWaveOut& owner, MessagePoster& notify, uint32_t deviceId,
                const PCMWAVEFORMAT& format)
      : WaveDeviceBase(notify, deviceId), owner_(&owner), mixer_(format) {}
  ~OfflineDevice() override {
    if (owner_) owner_->Detach(this);
  }

  MMRESULT PrepareHeader(WAVEHDR& header) override {
    if (MMRESULT r = Fault(OfflineWaveOut::Op::Prepare, &header)) return r;
    return WaveDeviceBase::PrepareHeader(header);
  }
  MMRESULT UnprepareHeader(WAVEHDR& header) override {
    if (MMRESULT r = Fault(OfflineWaveOut::Op::Unprepare, &header)) return r;
    return WaveDeviceBase::UnprepareHeader(header);
  }
  MMRESULT Write(WAVEHDR& header) override {
    if (MMRESULT r = Fault(OfflineWaveOut::Op::Write, &header)) return r;
    return WaveDeviceBase::Write(header);
  }
  MMRESULT BreakLoop() override {
    if (Closed()) return MMSYSERR_INVALHANDLE;
    if (MMRESULT r = Fault(OfflineWaveOut::Op::BreakLoop, nullptr)) return r;
    mixer_.BreakLoop();
    return MMSYSERR_NOERROR;
  }
  MMRESULT Reset() override {
    if (Closed()) return MMSYSERR_INVALHANDLE;
    if (MMRESULT r = Fault(OfflineWaveOut::Op::Reset, nullptr)) return r;
    mixer_.Clear([this](WAVEHDR* header) { Deliver(*header); });
    return MMSYSERR_NOERROR;
  }
  MMRESULT Close() override {
    if (MMRESULT r = Fault(OfflineWaveOut::Op::Close, nullptr)) return r;
    const MMRESULT r = MarkClosed();
    if (r == MMSYSERR_NOERROR && owner_) {
      owner_->Detach(this);
      owner_ = nullptr;
    }
    return r;
  }
  MMRESULT GetID(uint32_t& id) override {
    if (MMRESULT r = Fault(OfflineWaveOut::Op::GetID, nullptr)) return r;
    return WaveDeviceBase::GetID(id);
  }

  SourceMixer& Mixer() { return mixer_; }
  void Orphan() { owner_ = nullptr; }
  void Finished(WAVEHDR& header) { Deliver(header); }
  bool Lost() const { return lost_; }

  void Lose() {
    if (lost_) return;
    lost_ = true;
    ReportLost();
  }

  // Frames on their way to the sink get the master gain; `first` is the first one's number.
  uint32_t Play(int16_t* scratch, uint32_t frames, FrameSink* sink, const MasterGain& gain,
                uint64_t first) {
    if (lost_) {
      if (sink) {
        std::fill(scratch, scratch + 2 * frames, int16_t{0});
        sink->WriteFrames(scratch, frames);
      }
      return frames;
    }
    // With nowhere to write, only time passes: the mixer advances without converting.
    int16_t* claimed = sink ? sink->Claim(frames) : nullptr;
    int16_t* out = claimed ? claimed : sink ? scratch : nullptr;
    const uint32_t n =
        mixer_.Render(out, frames, true, [this](WAVEHDR* header) { Deliver(*header); });
    if (out) gain.Apply(out, n, first);
    if (claimed)
      sink->Commit(n);
    else if (sink && n > 0)
      sink->WriteFrames(scratch, n);
    return n;
  }

 protected:
  MMRESULT Submit(WAVEHDR& header) override {
    return mixer_.Push(header) ? MMSYSERR_NOERROR : MMSYSERR_NOMEM;
  }

 private:
  MMRESULT Fault(OfflineWaveOut::Op op, const WAVEHDR* header) const {
    return owner_ ? owner_->Fault(op, header) : MMSYSERR_NOERROR;
  }

  OfflineWaveOut* owner_;
  SourceMixer mixer_;
  bool lost_ = false;
};

// A layer of the open device's stream. Its frames go through its source (OfflineSource),
// which the output owns, so that what it rendered plays out after it has gone.
class OfflineLayer final : public LayerDevice {
 public:
  OfflineLayer(OfflineWaveOut& owner, MessagePoster& notify, OfflineSource& source)
      : LayerDevice(notify, 0), owner_(&owner), source_(&source) {}
  ~OfflineLayer() override {
    // Dropped without Close (the engine drops a lost device): it stops at once.
    if (owner_ && source_) owner_->RetireLayer(*source_);
  }

  MMRESULT PrepareHeader(WAVEHDR& header) override {
    if (MMRESULT r = Fault(OfflineWaveOut::Op::Prepare, &header)) return r;
    return WaveDeviceBase::PrepareHeader(header);
  }
  MMRESULT UnprepareHeader(WAVEHDR& header) override {
    if (MMRESULT r = Fault(OfflineWaveOut::Op::Unprepare, &header)) return r;
    return WaveDeviceBase::UnprepareHeader(header);
  }
  MMRESULT Write(WAVEHDR& header) override {
    if (MMRESULT r = Fault(OfflineWaveOut::Op::Write, &header)) return r;
    return WaveDeviceBase::Write(header);
  }
  MMRESULT BreakLoop() override {
    if (Closed()) return MMSYSERR_INVALHANDLE;
    if (MMRESULT r = Fault(OfflineWaveOut::Op::BreakLoop, nullptr)) return r;
    if (source_) source_->mixer->BreakLoop();
    return MMSYSERR_NOERROR;
  }
  MMRESULT Reset() override {
    if (Closed()) return MMSYSERR_INVALHANDLE;
    if (MMRESULT r = Fault(OfflineWaveOut::Op::Reset, nullptr)) return r;
    if (owner_ && source_) owner_->FadeOutLayer(*source_);
    return MMSYSERR_NOERROR;
  }
  MMRESULT Close() override {
    if (MMRESULT r = Fault(OfflineWaveOut::Op::Close, nullptr)) return r;
    const MMRESULT r = MarkClosed();
    if (r == MMSYSERR_NOERROR && owner_ && source_) {
      owner_->RetireLayer(*source_);
      source_ = nullptr;
    }
    return r;
  }
  MMRESULT GetID(uint32_t& id) override {
    if (MMRESULT r = Fault(OfflineWaveOut::Op::GetID, nullptr)) return r;
    return WaveDeviceBase::GetID(id);
  }
  void SetVolume(uint32_t value) override {
    if (source_ && source_->mixer) source_->mixer->SetVolume(value);
  }

  void Finished(WAVEHDR& header) { Deliver(header); }
  void Lose() {
    if (lost_) return;
    lost_ = true;
    ReportLost();
  }
  // The stream it played in has gone: what it had queued comes back, and it is lost.
  void Cut(std::vector<WAVEHDR*>& back) {
    if (source_ && source_->mixer) source_->mixer->Clear([&](WAVEHDR* h) { back.push_back(h); });
    for (WAVEHDR* h : back) Deliver(*h);
    back.clear();
    source_ = nullptr;
    owner_ = nullptr;
    Lose();
  }
  void Orphan() {
    owner_ = nullptr;
    source_ = nullptr;
  }

 protected:
  MMRESULT Submit(WAVEHDR& header) override {
    if (!source_ || !source_->mixer) return MMSYSERR_NODRIVER;
    return source_->mixer->Push(header) ? MMSYSERR_NOERROR : MMSYSERR_NOMEM;
  }

 private:
  MMRESULT Fault(OfflineWaveOut::Op op, const WAVEHDR* header) const {
    return owner_ ? owner_->Fault(op, header) : MMSYSERR_NOERROR;
  }

  OfflineWaveOut* owner_;
  OfflineSource* source_;
  bool lost_ = false;
};

OfflineWaveOut::OfflineWaveOut(FrameSink* sink) : sink_(sink), scratch_(2 * kScratchFrames) {}

OfflineWaveOut::~OfflineWaveOut() {
  // Devices that outlive us must not call back into a dead object.
  for (auto& s : sources_)
    if (s->layer) s->layer->Orphan();
  if (open_) open_->Orphan();
}

MMRESULT OfflineWaveOut::Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                              const PCMWAVEFORMAT& format, MessagePoster& notify) {
  if (MMRESULT r = Fault(Op::Open, nullptr)) return r;
  if (deviceId != 0 && deviceId != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
  if (!IsPlayableFormat(format)) return WAVERR_BADFORMAT;
  if (open_) return MMSYSERR_ALLOCATED;
  auto created = std::make_unique<OfflineDevice>(*this, notify, 0, format);
  open_ = created.get();
  // Nothing is queued yet, so the first buffer starts at this volume without a ramp.
  open_->Mixer().SetVolume(volume_);
  framesPlayed_ = 0;
  rate_ = format.nSamplesPerSec;
  gain_.Clear();
  device = std::move(created);
  return MMSYSERR_NOERROR;
}

MMRESULT OfflineWaveOut::OpenLayer(std::unique_ptr<LayerDevice>& device,
                                   const PCMWAVEFORMAT& format, MessagePoster& notify,
                                   uint32_t volume) {
  if (MMRESULT r = Fault(Op::OpenLayer, nullptr)) return r;
  if (!open_) return MMSYSERR_INVALHANDLE;
  if (!IsPlayableFormat(format)) return WAVERR_BADFORMAT;
  if (Layers() >= kMaxLayers) return MMSYSERR_ALLOCATED;
  if (!mixing_) {
    // From here on every source is rendered ahead of what is given out: the device's own
    // from where it stands.
    mixing_ = true;
    OfflineDevice* main = open_;
    sources_.push_back(std::make_unique<OfflineSource>(
        main->Mixer(), [main](WAVEHDR& h) { main->Finished(h); }, framesPlayed_));
    headroom_ = std::make_unique<Headroom>(rate_);
    headroom_->Restart(framesPlayed_);
    sum_.assign(2 * kScratchFrames, 0);
    sounding_.assign(kScratchFrames, 0);
    returned_.reserve(2 * DescriptorMixer::kCapacity);
  }
  // A layer starts where the sum goes in next: at once, as far as the output can tell.
  const uint64_t at = sink_ ? headroom_->NextIn() : framesPlayed_;
  auto mixer = std::make_unique<SourceMixer>(format, rate_);
  mixer->SetVolume(volume);
  if (at > 0) mixer->RiseFromSilence();
  auto source = std::make_unique<OfflineSource>(*mixer, nullptr, at);
  source->own = std::move(mixer);
  auto layer = std::make_unique<OfflineLayer>(*this, notify, *source);
  OfflineLayer* raw = layer.get();
  source->layer = raw;
  source->finished = [raw](WAVEHDR& h) { raw->Finished(h); };
  sources_.push_back(std::move(source));
  device = std::move(layer);
  return MMSYSERR_NOERROR;
}

int OfflineWaveOut::Layers() const {
  int n = 0;
  for (size_t i = 1; i < sources_.size(); ++i)
    if (sources_[i]->layer) ++n;
  return n;
}

MMRESULT OfflineWaveOut::SetVolume(uint32_t deviceId, uint32_t value) {
  if (MMRESULT r = Fault(Op::SetVolume, nullptr)) return r;
  if (deviceId != 0) return MMSYSERR_BADDEVICEID;
  volume_ = value;
  if (open_) open_->Mixer().SetVolume(value);
  return MMSYSERR_NOERROR;
}

MMRESULT OfflineWaveOut::GetDevCaps(uint32_t deviceId) {
  if (MMRESULT r = Fault(Op::GetDevCaps, nullptr)) return r;
  return deviceId == 0 || deviceId == WAVE_MAPPER ? MMSYSERR_NOERROR : MMSYSERR_BADDEVICEID;
}

MMRESULT OfflineWaveOut::SetMasterFade(uint32_t delayMs, uint32_t lengthMs) {
  if (!open_) return MMSYSERR_INVALHANDLE;
  const uint64_t start = framesPlayed_ + FramesOfMs(delayMs);
  gain_.Fade(framesPlayed_, start, start + FramesOfMs(lengthMs));
  return MMSYSERR_NOERROR;
}

MMRESULT OfflineWaveOut::CancelMasterFade() {
  if (!open_) return MMSYSERR_INVALHANDLE;
  gain_.Rise(framesPlayed_, static_cast<uint32_t>(FramesOfMs(MasterGain::kRiseMs)));
  return MMSYSERR_NOERROR;
}

uint32_t OfflineWaveOut::Advance(uint32_t frames) {
  if (!open_) return 0;
  if (mixing_) return AdvanceMixed(frames);
  uint32_t played = 0;
  while (played < frames) {
    // Frames go through the scratch buffer only on their way to a sink. Without one, time
    // passes in one step, so the mixer can skip whole passes of a long loop at once.
    const uint32_t chunk = sink_ ? std::min(frames - played, kScratchFrames) : frames - played;
    const size_t before = open_->QueuedHeaders();
    const uint32_t n = open_->Play(scratch_.data(), chunk, sink_, gain_, framesPlayed_);
    ++steps_;
    played += n;
    framesPlayed_ += n;
    if (!open_ || open_->QueuedHeaders() < before) break;  // a descriptor finished
  }
  return played;
}

// Renders a source on towards `goal`, stopping right after a finish of its own.
void OfflineWaveOut::RenderAhead(OfflineSource& s, uint64_t goal, bool& finished) {
  if (!s.mixer || s.lost) return;
  bool stop = false;
  auto done = [&](WAVEHDR* h) {
    stop = finished = true;
    s.finished(*h);
  };
  while (s.end < goal && !stop) {
    if (!sink_) {
      const auto n = static_cast<uint32_t>(std::min<uint64_t>(goal - s.end, uint64_t{1} << 30));
      s.end += s.mixer->Render(nullptr, n, true, done);
      continue;
    }
    // In one piece up to where the ring wraps.
    const uint64_t at = s.end % OfflineSource::kRing;
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(
        {goal - s.end, OfflineSource::kRing - at, OfflineSource::kRing - 1 - s.count}));
    if (n == 0) return;
    const uint32_t got = s.mixer->Render(s.Slot(s.end), n, true, done);
    s.end += got;
    s.count += got;
  }
}

uint32_t OfflineWaveOut::AdvanceMixed(uint32_t frames) {
  uint32_t played = 0;
  bool finished = false;
  const bool lost = open_->Lost();
  while (played < frames && !finished && open_) {
    const uint32_t chunk = sink_ ? std::min(frames - played, kScratchFrames) : frames - played;
    ++steps_;
    if (lost) {
      // Nothing is heard any more, and nothing finishes.
      if (sink_) {
        std::fill(scratch_.begin(), scratch_.begin() + 2 * chunk, int16_t{0});
        sink_->WriteFrames(scratch_.data(), chunk);
      }
      played += chunk;
      framesPlayed_ += chunk;
      continue;
    }
    const uint64_t goal = framesPlayed_ + chunk + (sink_ ? kLookAhead : 0);
    for (auto& s : sources_) RenderAhead(*s, goal, finished);
    // The sum goes as far as every source still playing has rendered.
    uint64_t reach = goal;
    for (auto& s : sources_)
      if (s->mixer && !s->lost) reach = std::min(reach, s->end);
    uint32_t n = 0;
    if (!sink_) {
      n = static_cast<uint32_t>(reach > framesPlayed_ ? reach - framesPlayed_ : 0);
    } else {
      int16_t* claimed = sink_->Claim(chunk);
      int16_t* out = claimed ? claimed : scratch_.data();
      // The sums of the next frames in, then all of them through the headroom stage at once.
      // Each frame in gives at most one out, so what comes out fits the chunk.
      while (headroom_->NextIn() < reach && n < chunk) {
        const uint64_t first = headroom_->NextIn();
        const auto m = static_cast<uint32_t>(std::min<uint64_t>(reach - first, chunk - n));
        std::fill_n(sum_.begin(), 2 * size_t{m}, 0);
        std::fill_n(sounding_.begin(), m, uint8_t{0});
        for (auto& s : sources_) {
          if (s->count == 0 || s->First() >= first + m || s->First() < first) continue;
          // Its frames from its first held on, in the pieces its ring holds them.
          uint64_t f = s->First();
          const uint64_t stop = std::min(first + m, f + s->count);
          while (f < stop) {
            const uint64_t run =
                std::min(stop - f, OfflineSource::kRing - f % OfflineSource::kRing);
            const int16_t* held = s->Slot(f);
            const size_t at = f - first;
            for (uint64_t i = 0; i < run; ++i) {
              sum_[2 * (at + i)] += held[2 * i];
              sum_[2 * (at + i) + 1] += held[2 * i + 1];
              ++sounding_[at + i];
            }
            f += run;
          }
          s->count -= stop - s->First();
        }
        n += headroom_->PushMany(sum_.data(), sounding_.data(), m, out + 2 * n);
      }
      gain_.Apply(out, n, framesPlayed_);
      if (claimed)
        sink_->Commit(n);
      else if (n > 0)
        sink_->WriteFrames(out, n);
    }
    played += n;
    framesPlayed_ += n;
    // A layer that has gone and played out all it rendered leaves the stream.
    std::erase_if(sources_, [&](const std::unique_ptr<OfflineSource>& s) {
      return s.get() != sources_.front().get() && !s->mixer && s->count == 0;
    });
    if (n == 0 && !finished) break;  // nothing could play: every source waits
  }
  return played;
}

void OfflineWaveOut::FadeOutLayer(OfflineSource& s) {
  if (!s.mixer) return;
  returned_.clear();
  if (sink_ && !s.lost && !open_->Lost()) {
    // The next kRamp frames it renders fall to silence; they play out after it has gone.
    const uint64_t from = s.end;
    while (s.end < from + kRamp && s.mixer->Queued() > 0 && s.count + 1 < OfflineSource::kRing) {
      const uint64_t at = s.end % OfflineSource::kRing;
      const auto n = static_cast<uint32_t>(std::min<uint64_t>(
          {from + kRamp - s.end, OfflineSource::kRing - at, OfflineSource::kRing - 1 - s.count}));
      const uint32_t got =
          s.mixer->Render(s.Slot(s.end), n, false, [&](WAVEHDR* h) { returned_.push_back(h); });
      s.end += got;
      s.count += got;
    }
    for (uint64_t f = from; f < s.end; ++f) {
      int16_t* p = s.Slot(f);
      const auto left = static_cast<int32_t>(kRamp - 1 - (f - from));
      p[0] = static_cast<int16_t>(p[0] * left / static_cast<int32_t>(kRamp));
      p[1] = static_cast<int16_t>(p[1] * left / static_cast<int32_t>(kRamp));
    }
  }
  s.mixer->Clear([&](WAVEHDR* h) { returned_.push_back(h); });
  for (WAVEHDR* h : returned_) s.finished(*h);
  returned_.clear();
}

void OfflineWaveOut::RetireLayer(OfflineSource& s) {
  // The mixer goes with its device; what it rendered stays to be given out.
  s.mixer = nullptr;
  s.finished = nullptr;
  s.layer = nullptr;
  if (!sink_) s.count = 0;
}

void OfflineWaveOut::CutLayers() {
  std::vector<WAVEHDR*> back;
  for (auto& s : sources_)
    if (s->layer) {
      OfflineLayer* layer = s->layer;
      s->layer = nullptr;
      layer->Cut(back);
    }
  sources_.clear();
  headroom_.reset();
  mixing_ = false;
}

void OfflineWaveOut::SimulateDeviceLoss() {
  if (!open_) return;
  open_->Lose();
  for (auto& s : sources_)
    if (s->layer) {
      s->lost = true;
      s->layer->Lose();
    }
}

size_t OfflineWaveOut::QueuedHeaders() const {
  return open_ ? open_->QueuedHeaders() : 0;
}

void OfflineWaveOut::Detach(OfflineDevice* device) {
  if (open_ != device) return;
  // Its layers go with it.
  CutLayers();
  open_ = nullptr;
}

}  // namespace chv
