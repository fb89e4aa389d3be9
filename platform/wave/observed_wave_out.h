#pragma once
// A wave output that tells an observer about the operations the engine makes (opening a
// device, setting its volume, queueing descriptors) and passes each on to another wave output.
// The terminal player's trace (wave_tracer.h) and the sound report's renderer (which the sound
// tests use too) watch the engine through it.
#include <memory>

#include "platform/wave/wave.h"

namespace chv {

class WaveOutObserver {
 public:
  virtual ~WaveOutObserver() = default;
  // Each is called before the operation is passed on.
  virtual void Opened(const PCMWAVEFORMAT& format) { (void)format; }
  virtual void VolumeSet(uint32_t value) { (void)value; }
  virtual void Written(const WAVEHDR& header) { (void)header; }
};

class ObservedWaveOut final : public WaveOut {
 public:
  ObservedWaveOut(WaveOut& inner, WaveOutObserver& observer) : inner_(inner), observer_(observer) {}

  MMRESULT Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                const PCMWAVEFORMAT& format, MessagePoster& notify) override;
  MMRESULT SetVolume(uint32_t deviceId, uint32_t value) override {
    observer_.VolumeSet(value);
    return inner_.SetVolume(deviceId, value);
  }
  MMRESULT GetDevCaps(uint32_t deviceId) override { return inner_.GetDevCaps(deviceId); }
  MMRESULT SetMasterFade(uint32_t delayMs, uint32_t lengthMs) override {
    return inner_.SetMasterFade(delayMs, lengthMs);
  }
  MMRESULT CancelMasterFade() override { return inner_.CancelMasterFade(); }
  // A layer's own operations are watched through the output it plays through
  // (LayerWaveOut), not here.
  MMRESULT OpenLayer(std::unique_ptr<LayerDevice>& device, const PCMWAVEFORMAT& format,
                     MessagePoster& notify, uint32_t volume) override {
    return inner_.OpenLayer(device, format, notify, volume);
  }

 private:
  WaveOut& inner_;
  WaveOutObserver& observer_;
};

}  // namespace chv
