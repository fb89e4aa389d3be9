/*
 * Wraps a wave output and its devices so that an observer hears of an operation before it runs.
 * Open puts the inner device inside an ObservedDevice, which reports writes and forwards
 * everything else unchanged.
 */
#include "platform/wave/observed_wave_out.h"

namespace chv {

namespace {

class ObservedDevice final : public WaveOutDevice {
 public:
  ObservedDevice(WaveOutObserver& observer, std::unique_ptr<WaveOutDevice> inner)
      : observer_(observer), inner_(std::move(inner)) {}

  MMRESULT PrepareHeader(WAVEHDR& h) override { return inner_->PrepareHeader(h); }
  MMRESULT UnprepareHeader(WAVEHDR& h) override { return inner_->UnprepareHeader(h); }
  MMRESULT Write(WAVEHDR& h) override {
    observer_.Written(h);
    return inner_->Write(h);
  }
  MMRESULT BreakLoop() override { return inner_->BreakLoop(); }
  MMRESULT Reset() override { return inner_->Reset(); }
  MMRESULT Close() override { return inner_->Close(); }
  MMRESULT GetID(uint32_t& id) override { return inner_->GetID(id); }
  // The inner device posts its messages under its own id, so the wrapper has to answer with that
  // same id.
  uintptr_t HandleId() const override { return inner_->HandleId(); }

 private:
  // Held by reference: the observer must outlive the device as well as the output.
  WaveOutObserver& observer_;
  std::unique_ptr<WaveOutDevice> inner_;
};

}  // namespace

MMRESULT ObservedWaveOut::Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                               const PCMWAVEFORMAT& format, MessagePoster& notify) {
  // Reported before the result is known, so the observer also hears of opens that fail.
  observer_.Opened(format);
  std::unique_ptr<WaveOutDevice> inner;
  const MMRESULT r = inner_.Open(inner, deviceId, format, notify);
  // On failure the caller's `device` is left as it was.
  if (r == MMSYSERR_NOERROR) device = std::make_unique<ObservedDevice>(observer_, std::move(inner));
  return r;
}

}  // namespace chv
