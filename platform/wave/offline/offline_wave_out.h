#pragma once
// A wave output that plays on a virtual clock instead of a sound card. Time passes only when
// Advance is called: it plays the queue in order, writes what it plays (channel volumes and
// the master fade applied) to an optional frame sink, and posts MM_WOM_DONE through the same
// message path a live device uses. Everything runs on the calling thread. Used for rendering to a
// file, for tracing and by the tests, which can also make any operation fail.
#include <functional>
#include <memory>
#include <vector>

#include "platform/wave/descriptor_mixer.h"
#include "platform/wave/frame_sink.h"
#include "platform/wave/master_gain.h"
#include "platform/wave/wave.h"

namespace chv {

class OfflineDevice;

class OfflineWaveOut final : public WaveOut {
 public:
  enum class Op {
    Open,
    GetDevCaps,
    Prepare,
    Unprepare,
    Write,
    BreakLoop,
    Reset,
    Close,
    GetID,
    SetVolume
  };
  // Returns the error an operation should fail with, or MMSYSERR_NOERROR to let it run.
  // The descriptor is null for operations without one.
  using FaultHook = std::function<MMRESULT(Op, const WAVEHDR*)>;

  explicit OfflineWaveOut(FrameSink* sink = nullptr);
  ~OfflineWaveOut() override;

  MMRESULT Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                const PCMWAVEFORMAT& format, MessagePoster& notify) override;
  MMRESULT SetVolume(uint32_t deviceId, uint32_t value) override;
  MMRESULT GetDevCaps(uint32_t deviceId) override;
  // Counted in frames played (FramesPlayed): what Advance plays next is what is heard next.
  MMRESULT SetMasterFade(uint32_t delayMs, uint32_t lengthMs) override;
  MMRESULT CancelMasterFade() override;

  // Plays up to `frames` frames of the open device (silence when nothing is queued), stopping
  // right after a descriptor finishes so that its MM_WOM_DONE can be handled before anything
  // later plays. Returns the frames played; without an open device, plays nothing.
  uint32_t Advance(uint32_t frames);

  // The open device loses its output, as a live one does when the sound server goes away:
  // it posts UM_DEVICELOST once, and from then on time passes in silence and no descriptor
  // finishes; its operations still work (make them fail with the fault hook).
  void SimulateDeviceLoss();

  void SetFaultHook(FaultHook hook) { faults_ = std::move(hook); }
  void SetFrameSink(FrameSink* sink) { sink_ = sink; }
  bool IsOpen() const { return open_ != nullptr; }
  uint32_t Volume() const { return volume_; }
  // Frames played by the device open now, or by the last one.
  uint64_t FramesPlayed() const { return framesPlayed_; }
  uint32_t SampleRate() const { return rate_; }
  // Slices of work Advance has handed to the mixer so far: what time passing has cost. A
  // sink takes the frames in slices of a few thousand; without one, a call costs a slice per
  // descriptor finished however long its loops run.
  uint64_t Steps() const { return steps_; }
  size_t QueuedHeaders() const;

 private:
  friend class OfflineDevice;
  MMRESULT Fault(Op op, const WAVEHDR* header) const {
    return faults_ ? faults_(op, header) : MMSYSERR_NOERROR;
  }
  void Detach(OfflineDevice* device);
  uint64_t FramesOfMs(uint32_t ms) const { return uint64_t{rate_} * ms / 1000; }

  FrameSink* sink_;
  FaultHook faults_;
  OfflineDevice* open_ = nullptr;
  uint32_t volume_ = 0xFFFFFFFFu;
  uint64_t framesPlayed_ = 0;
  uint64_t steps_ = 0;
  uint32_t rate_ = 0;
  MasterGain gain_;  // of the open device
  std::vector<int16_t> scratch_;
};

}  // namespace chv
