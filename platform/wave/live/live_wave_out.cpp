/*
 * Sends an open to libpulse, to SDL, or to one after the other, and notes which of them took it.
 * Both are built on State(), so the device either one attaches is what the inherited volume, fade
 * and Pump calls act on.
 */
#include "platform/wave/live/live_wave_out.h"

namespace chv {

LiveWaveOut::LiveWaveOut(LiveChoice choice) : choice_(choice), pulse_(State()), sdl_(State()) {}

LiveWaveOut::LiveWaveOut(LiveOutputState& shared, LiveChoice choice)
    : LiveOutput(shared), choice_(choice), pulse_(State()), sdl_(State()) {}

MMRESULT LiveWaveOut::Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                           const PCMWAVEFORMAT& format, MessagePoster& notify) {
  // Each output sets LastError() as it fails, or clears it as it opens.
  if (choice_ != LiveChoice::kSdl) {
    const MMRESULT r = pulse_.Open(device, deviceId, format, notify);
    if (r == MMSYSERR_NOERROR) used_ = "pulse";
    // A success also returns here, so SDL is never tried once libpulse has filled `device`.
    if (r != MMSYSERR_NODRIVER || choice_ == LiveChoice::kPulse) return r;
  }
  const MMRESULT r = sdl_.Open(device, deviceId, format, notify);
  if (r == MMSYSERR_NOERROR) used_ = "sdl";
  return r;
}

// When both refuse the id, the error returned is SDL's.
MMRESULT LiveWaveOut::GetDevCaps(uint32_t deviceId) {
  if (pulse_.GetDevCaps(deviceId) == MMSYSERR_NOERROR) return MMSYSERR_NOERROR;
  return sdl_.GetDevCaps(deviceId);
}

}  // namespace chv
