/*
 * Links an output and the layer it opened by a pointer each way, cleared by whichever is destroyed
 * first, and carries the channel volume from one layer to the next.
 */
#include "platform/wave/layer_device.h"

namespace chv {

LayerDevice::~LayerDevice() {
  if (opener_ && opener_->open_ == this) opener_->open_ = nullptr;
}

LayerWaveOut::~LayerWaveOut() {
  // A device that outlives its output must not tell a dead object.
  if (open_) open_->opener_ = nullptr;
}

MMRESULT LayerWaveOut::Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                            const PCMWAVEFORMAT& format, MessagePoster& notify) {
  if (deviceId != 0 && deviceId != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
  if (IsOpen()) return MMSYSERR_ALLOCATED;
  std::unique_ptr<LayerDevice> layer;
  const MMRESULT r = stream_.OpenLayer(layer, format, notify, volume_);
  if (r != MMSYSERR_NOERROR) return r;
  if (!layer) return MMSYSERR_ERROR;
  // The previous layer may be closed but still alive; once unlinked, its destructor cannot touch
  // the new open_.
  if (open_) open_->opener_ = nullptr;
  open_ = layer.get();
  open_->opener_ = this;
  device = std::move(layer);
  return MMSYSERR_NOERROR;
}

MMRESULT LayerWaveOut::SetVolume(uint32_t deviceId, uint32_t value) {
  if (deviceId != 0 && deviceId != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
  // Kept even while no layer is open, since Open hands it to OpenLayer.
  volume_ = value;
  if (IsOpen()) open_->SetVolume(value);
  return MMSYSERR_NOERROR;
}

}  // namespace chv
