/*
 * Forwards volume, fades, layers and wake-ups to the one open device, reached through a state that
 * this object either owns or borrows. Without a device, a volume is still stored, Pump just drains
 * the descriptor, and fades and layers are refused.
 */
#include "platform/wave/live_output.h"

#include "platform/wave/master_gain.h"

namespace chv {

// own_ is declared before state_ and so is built first; swapping the two members would bind the
// reference through an empty pointer.
LiveOutput::LiveOutput() : own_(std::make_unique<LiveOutputState>()), state_(*own_) {}

// own_ stays null here, so destroying this output leaves the shared state alone.
LiveOutput::LiveOutput(LiveOutputState& shared) : state_(shared) {}

LiveOutput::~LiveOutput() = default;

MMRESULT LiveOutput::SetVolume(uint32_t deviceId, uint32_t value) {
  if (!KnownDevice(deviceId)) return MMSYSERR_BADDEVICEID;
  state_.volume = value;
  if (state_.device) state_.device->SetVolume(value);
  return MMSYSERR_NOERROR;
}

MMRESULT LiveOutput::SetMasterFade(uint32_t delayMs, uint32_t lengthMs) {
  return PassFade(false, delayMs, lengthMs);
}

MMRESULT LiveOutput::CancelMasterFade() {
  return PassFade(true, 0, MasterGain::kRiseMs);
}

MMRESULT LiveOutput::PassFade(bool rise, uint32_t delayMs, uint32_t lengthMs) {
  if (!state_.device) return MMSYSERR_INVALHANDLE;
  return state_.device->SetMasterFade(rise, delayMs, lengthMs) ? MMSYSERR_NOERROR : MMSYSERR_NOMEM;
}

MMRESULT LiveOutput::OpenLayer(std::unique_ptr<LayerDevice>& device, const PCMWAVEFORMAT& format,
                               MessagePoster& notify, uint32_t volume) {
  if (!state_.device) return MMSYSERR_INVALHANDLE;
  return state_.device->OpenLayer(device, format, notify, volume);
}

void LiveOutput::Pump() {
  state_.wake.Drain();
  if (state_.device) state_.device->Pump();
}

}  // namespace chv
