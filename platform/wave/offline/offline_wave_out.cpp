/*
 * Plays queued descriptors against a frame counter instead of a sound card. Open gives the caller
 * a device and keeps a plain pointer to it; written headers go to that device's mixer, and Advance
 * draws frames from it in slices, applies the master gain and passes them to the sink, if there is
 * one. Fades are placed on the same frame counter that Advance moves. Output and device point at
 * each other, and closing the device or destroying either one cuts that link.
 */
#include "platform/wave/offline/offline_wave_out.h"

#include <algorithm>

#include "platform/wave/volume_curve.h"
#include "platform/wave/wave_device_base.h"

namespace chv {

namespace {
constexpr uint32_t kScratchFrames = 4096;

}  // namespace

// The caller owns this device, while owner_ is only a borrowed link, null once the device is
// closed or the output is gone. Code that uses owner_ must allow for null.
class OfflineDevice final : public WaveDeviceBase {
 public:
  OfflineDevice(OfflineWaveOut& owner, MessagePoster& notify, uint32_t deviceId,
                const PCMWAVEFORMAT& format)
      : WaveDeviceBase(notify, deviceId), owner_(&owner), mixer_(format) {}
  ~OfflineDevice() override {
    if (owner_) owner_->Detach(this);
  }

  MMRESULT PrepareHeader(WAVEHDR& header) override {
    // The hook runs before the base class, so an injected error leaves the header untouched. The
    // same holds for the operations below.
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
    // Headers dropped from the queue go through Deliver, as finished ones do in Play.
    mixer_.Clear([this](WAVEHDR* header) { Deliver(*header); });
    return MMSYSERR_NOERROR;
  }
  MMRESULT Close() override {
    // An injected error returns before MarkClosed, so the device stays open and attached and Close
    // can be called again.
    if (MMRESULT r = Fault(OfflineWaveOut::Op::Close, nullptr)) return r;
    const MMRESULT r = MarkClosed();
    // Detaching at once, not in the destructor, lets the output open another device while the
    // caller still holds this closed one.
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

  DescriptorMixer& Mixer() { return mixer_; }
  void Orphan() { owner_ = nullptr; }

  void Lose() {
    // Keeps the loss from being reported twice.
    if (lost_) return;
    lost_ = true;
    ReportLost();
  }

  // Frames on their way to the sink get the master gain; `first` is the first one's number.
  uint32_t Play(int16_t* scratch, uint32_t frames, FrameSink* sink, const MasterGain& gain,
                uint64_t first) {
    // The mixer is not touched, so the queue stands still. Returning the full count keeps
    // Advance's clock running.
    if (lost_) {
      if (sink) {
        // Needs room for 2 * frames samples; Advance keeps slices within the scratch buffer
        // whenever a sink is set.
        std::fill(scratch, scratch + 2 * frames, int16_t{0});
        sink->WriteFrames(scratch, frames);
      }
      return frames;
    }
    // With nowhere to write, only time passes: the mixer advances without converting.
    int16_t* claimed = sink ? sink->Claim(frames) : nullptr;
    // Renders straight into the sink's own memory when it offers some, otherwise into scratch, and
    // nowhere without a sink.
    int16_t* out = claimed ? claimed : sink ? scratch : nullptr;
    // Render may stop short of `frames`, so the gain, the sink and the caller all work with n.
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
    // Once the link to the output is cut, no fault is injected.
    return owner_ ? owner_->Fault(op, header) : MMSYSERR_NOERROR;
  }

  OfflineWaveOut* owner_;
  DescriptorMixer mixer_;
  bool lost_ = false;
};

// Two samples per stereo frame: 8192 values hold 4096 frames.
OfflineWaveOut::OfflineWaveOut(FrameSink* sink) : sink_(sink), scratch_(2 * kScratchFrames) {}

OfflineWaveOut::~OfflineWaveOut() {
  // A device that outlives us must not call back into a dead object.
  if (open_) open_->Orphan();
}

MMRESULT OfflineWaveOut::Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                              const PCMWAVEFORMAT& format, MessagePoster& notify) {
  if (MMRESULT r = Fault(Op::Open, nullptr)) return r;
  if (deviceId != 0 && deviceId != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
  if (!IsPlayableFormat(format)) return WAVERR_BADFORMAT;
  // One device at a time; the caller must close or destroy the open one first.
  if (open_) return MMSYSERR_ALLOCATED;
  // The device gets id 0 even when it was opened through the mapper.
  auto created = std::make_unique<OfflineDevice>(*this, notify, 0, format);
  open_ = created.get();
  // Nothing is queued yet, so the first buffer starts at this volume without a ramp.
  open_->Mixer().SetVolume(volume_);
  // The gain's positions are frame numbers of this counter, so the two restart together; a fade
  // left from the last device would otherwise act on the new one's frames.
  framesPlayed_ = 0;
  rate_ = format.nSamplesPerSec;
  gain_.Clear();
  device = std::move(created);
  return MMSYSERR_NOERROR;
}

MMRESULT OfflineWaveOut::SetVolume(uint32_t deviceId, uint32_t value) {
  if (MMRESULT r = Fault(Op::SetVolume, nullptr)) return r;
  if (deviceId != 0) return MMSYSERR_BADDEVICEID;
  // Kept even with no device open, for Open to hand to the next mixer.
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
  // At 44100 Hz with 44100 frames played, a delay of 500 ms and a length of 1000 ms give a start
  // at frame 66150 and an end at 110250.
  const uint64_t start = framesPlayed_ + FramesOfMs(delayMs);
  gain_.Fade(framesPlayed_, start, start + FramesOfMs(lengthMs));
  return MMSYSERR_NOERROR;
}

MMRESULT OfflineWaveOut::CancelMasterFade() {
  if (!open_) return MMSYSERR_INVALHANDLE;
  // At 22050 Hz the rise takes 6615 frames.
  gain_.Rise(framesPlayed_, static_cast<uint32_t>(FramesOfMs(MasterGain::kRiseMs)));
  return MMSYSERR_NOERROR;
}

uint32_t OfflineWaveOut::Advance(uint32_t frames) {
  if (!open_) return 0;
  uint32_t played = 0;
  while (played < frames) {
    // Frames go through the scratch buffer only on their way to a sink. Without one, time
    // passes in one step, so the mixer can skip whole passes of a long loop at once.
    const uint32_t chunk = sink_ ? std::min(frames - played, kScratchFrames) : frames - played;
    // Taken before Play, which removes finished headers; a smaller count afterwards is how the
    // loop knows to stop.
    const size_t before = open_->QueuedHeaders();
    const uint32_t n = open_->Play(scratch_.data(), chunk, sink_, gain_, framesPlayed_);
    ++steps_;
    played += n;
    framesPlayed_ += n;
    // open_ is tested first because it may have been cleared during Play, and QueuedHeaders would
    // then be called through null.
    if (!open_ || open_->QueuedHeaders() < before) break;  // a descriptor finished
  }
  return played;
}

void OfflineWaveOut::SimulateDeviceLoss() {
  if (open_) open_->Lose();
}

size_t OfflineWaveOut::QueuedHeaders() const {
  return open_ ? open_->QueuedHeaders() : 0;
}

void OfflineWaveOut::Detach(OfflineDevice* device) {
  // The comparison keeps a device that is no longer the open one from unhooking its successor.
  if (open_ == device) open_ = nullptr;
}

}  // namespace chv
