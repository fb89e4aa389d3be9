#pragma once
// What the live outputs share about their one open device: which device ids they answer to,
// the channel volume kept for the devices opened later, and passing volume and master-fade
// requests on to the device that is open. `Device` supplies SetVolume(uint32_t) and
// bool SetMasterFade(bool rise, uint32_t delayMs, uint32_t lengthMs), false when the request
// could not be passed on to its audio thread. All of it runs on the user-interface thread.
// Each output declares its instantiation extern and makes it in its own source file, where
// its device type is complete.
#include <cstdint>

#include "platform/wave/master_gain.h"
#include "platform/wave/wave.h"

namespace chv {

template <typename Device>
class LiveOutputBase : public WaveOut {
 public:
  MMRESULT SetVolume(uint32_t deviceId, uint32_t value) override;
  MMRESULT SetMasterFade(uint32_t delayMs, uint32_t lengthMs) override;
  MMRESULT CancelMasterFade() override;

 protected:
  // Device 0 and the mapper, which stands for it.
  static bool KnownDevice(uint32_t deviceId) { return deviceId == 0 || deviceId == WAVE_MAPPER; }
  // The device is going away: nothing more is passed on to it.
  void Detach(Device* device) {
    if (open_ == device) open_ = nullptr;
  }

  Device* open_ = nullptr;
  uint32_t volume_ = 0xFFFFFFFFu;

 private:
  MMRESULT PassFade(bool rise, uint32_t delayMs, uint32_t lengthMs);
};

template <typename Device>
MMRESULT LiveOutputBase<Device>::SetVolume(uint32_t deviceId, uint32_t value) {
  if (!KnownDevice(deviceId)) return MMSYSERR_BADDEVICEID;
  volume_ = value;
  if (open_) open_->SetVolume(value);
  return MMSYSERR_NOERROR;
}

template <typename Device>
MMRESULT LiveOutputBase<Device>::SetMasterFade(uint32_t delayMs, uint32_t lengthMs) {
  return PassFade(false, delayMs, lengthMs);
}

template <typename Device>
MMRESULT LiveOutputBase<Device>::CancelMasterFade() {
  return PassFade(true, 0, MasterGain::kRiseMs);
}

template <typename Device>
MMRESULT LiveOutputBase<Device>::PassFade(bool rise, uint32_t delayMs, uint32_t lengthMs) {
  if (!open_) return MMSYSERR_INVALHANDLE;
  return open_->SetMasterFade(rise, delayMs, lengthMs) ? MMSYSERR_NOERROR : MMSYSERR_NOMEM;
}

}  // namespace chv
