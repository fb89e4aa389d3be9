#include "platform/wave/observed_wave_out.h"

#include <zlib.h>

#include <cinttypes>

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
  uintptr_t HandleId() const override { return inner_->HandleId(); }

 private:
  WaveOutObserver& observer_;
  std::unique_ptr<WaveOutDevice> inner_;
};

}  // namespace

MMRESULT ObservedWaveOut::Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                               const PCMWAVEFORMAT& format, MessagePoster& notify) {
  observer_.Opened(format);
  std::unique_ptr<WaveOutDevice> inner;
  const MMRESULT r = inner_.Open(inner, deviceId, format, notify);
  if (r == MMSYSERR_NOERROR) device = std::make_unique<ObservedDevice>(observer_, std::move(inner));
  return r;
}

void WaveTracer::Opened(const PCMWAVEFORMAT& format) {
  if (!Printing()) return;
  std::fprintf(out_, "open %" PRIu32 " %u %u\n", format.nSamplesPerSec,
               static_cast<unsigned>(format.wBitsPerSample), static_cast<unsigned>(format.nChannels));
}

void WaveTracer::VolumeSet(uint32_t value) {
  if (Printing()) std::fprintf(out_, "volume %08" PRIx32 "\n", value);
}

void WaveTracer::Written(const WAVEHDR& h) {
  if (Printing()) {
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), h.lpData, h.lpData ? h.dwBufferLength : 0);
    std::fprintf(out_, "write %" PRIuPTR " %" PRIu32 " %" PRIu32 " %08lx\n", h.dwUser,
                 h.dwBufferLength, h.dwLoops, static_cast<unsigned long>(crc));
  }
  if (h.dwUser < 4) ++soundWrites_;
}

}  // namespace chv
