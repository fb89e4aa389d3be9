#pragma once
// Layers: devices that play in the stream of another device (WaveOut::OpenLayer), and the
// output a layer's engine plays through (LayerWaveOut).
//
// What a stream with layers plays. Every frame is the sum of what each of its sources (the
// device that opened the stream and each open layer) would play alone, each after its own
// channel volume, as 16-bit frames; a layer of another rate is resampled to the stream's first
// (resampler.h). The sum then goes through the headroom stage (headroom.h), which leaves it
// exactly as it is wherever it keeps below -1 dBTP or only one source sounds, and holds its
// peaks there elsewhere; then the master fade. A layer opened while the stream sounds rises
// from silence over DescriptorMixer::kRampFrames, and Reset fades it out over as many, so
// switching a layer on or off never clicks. How soon each is heard is the device's (its
// header says).
//
// A device with no layer open plays exactly as one that never had any.
#include <cstdint>
#include <memory>

#include "platform/wave/wave.h"
#include "platform/wave/wave_device_base.h"

namespace chv {

class LayerWaveOut;

// A layer of a stream, as its output acts on it. User-interface thread.
class LayerDevice : public WaveDeviceBase {
 public:
  using WaveDeviceBase::WaveDeviceBase;
  ~LayerDevice() override;

  // The channel volume (WaveOut::SetVolume's value).
  virtual void SetVolume(uint32_t value) = 0;

 private:
  friend class LayerWaveOut;
  LayerWaveOut* opener_ = nullptr;  // told when the device goes
};

// The wave output of one layer's engine: opens its device as a layer of the stream that
// `stream` has open, and keeps its channel volume for the next one, as an output keeps its
// device's. A layer has no master fade of its own (the stream's acts on every layer) and no
// layers of its own.
class LayerWaveOut final : public WaveOut {
 public:
  explicit LayerWaveOut(WaveOut& stream) : stream_(stream) {}
  ~LayerWaveOut() override;
  LayerWaveOut(const LayerWaveOut&) = delete;
  LayerWaveOut& operator=(const LayerWaveOut&) = delete;

  // Device 0 and the mapper. MMSYSERR_ALLOCATED while this output's layer is still open;
  // otherwise whatever the stream's OpenLayer says.
  MMRESULT Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                const PCMWAVEFORMAT& format, MessagePoster& notify) override;
  MMRESULT SetVolume(uint32_t deviceId, uint32_t value) override;
  MMRESULT GetDevCaps(uint32_t deviceId) override { return stream_.GetDevCaps(deviceId); }
  MMRESULT SetMasterFade(uint32_t, uint32_t) override { return MMSYSERR_NOTSUPPORTED; }
  MMRESULT CancelMasterFade() override { return MMSYSERR_NOTSUPPORTED; }

  uint32_t Volume() const { return volume_; }
  bool IsOpen() const { return open_ != nullptr && !open_->Closed(); }

 private:
  friend class LayerDevice;
  WaveOut& stream_;
  LayerDevice* open_ = nullptr;
  uint32_t volume_ = 0xFFFFFFFFu;
};

}  // namespace chv
