/*
 * Wraps a wave output and the devices it opens, so that opens, volume changes and writes are
 * printed before they are forwarded. The sound buffer count and the print limit sit in
 * TraceWaveOut and are shared by its devices, so the limit holds across a close and a new open.
 */
#include "platform/wave/trace_wave_out.h"

#include <zlib.h>

#include <cinttypes>

namespace chv {

class TraceDevice final : public WaveOutDevice {
 public:
  TraceDevice(TraceWaveOut& owner, std::unique_ptr<WaveOutDevice> inner)
      : owner_(owner), inner_(std::move(inner)) {}

  MMRESULT PrepareHeader(WAVEHDR& h) override { return inner_->PrepareHeader(h); }
  MMRESULT UnprepareHeader(WAVEHDR& h) override { return inner_->UnprepareHeader(h); }
  MMRESULT Write(WAVEHDR& h) override {
    if (owner_.Printing()) {
      const uLong crc = crc32(crc32(0L, Z_NULL, 0), h.lpData, h.lpData ? h.dwBufferLength : 0);
      std::fprintf(owner_.out_, "write %" PRIuPTR " %" PRIu32 " %" PRIu32 " %08lx\n", h.dwUser,
                   h.dwBufferLength, h.dwLoops, static_cast<unsigned long>(crc));
    }
    // Counted before the inner device answers, so a write it refuses counts as well as prints.
    if (h.dwUser < 4) ++owner_.soundWrites_;
    return inner_->Write(h);
  }
  MMRESULT BreakLoop() override { return inner_->BreakLoop(); }
  MMRESULT Reset() override { return inner_->Reset(); }
  MMRESULT Close() override { return inner_->Close(); }
  MMRESULT GetID(uint32_t& id) override { return inner_->GetID(id); }
  // The inner device was opened with the caller's notify and posts its messages there directly, so
  // its id is the one that must be shown here.
  uintptr_t HandleId() const override { return inner_->HandleId(); }

 private:
  // A plain reference: the TraceWaveOut must outlive the devices it opened.
  TraceWaveOut& owner_;
  std::unique_ptr<WaveOutDevice> inner_;
};

MMRESULT TraceWaveOut::Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                            const PCMWAVEFORMAT& format, MessagePoster& notify) {
  // Printed before the attempt, so an open that fails leaves a line too.
  if (Printing())
    std::fprintf(out_, "open %" PRIu32 " %u %u\n", format.nSamplesPerSec,
               static_cast<unsigned>(format.wBitsPerSample),
               static_cast<unsigned>(format.nChannels));
  std::unique_ptr<WaveOutDevice> inner;
  const MMRESULT r = inner_.Open(inner, deviceId, format, notify);
  // On failure the caller's device pointer is left as it was.
  if (r == MMSYSERR_NOERROR) device = std::make_unique<TraceDevice>(*this, std::move(inner));
  return r;
}

MMRESULT TraceWaveOut::SetVolume(uint32_t deviceId, uint32_t value) {
  if (Printing()) std::fprintf(out_, "volume %08" PRIx32 "\n", value);
  return inner_.SetVolume(deviceId, value);
}

}  // namespace chv
