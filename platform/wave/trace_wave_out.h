#pragma once
// A wave output that prints the device operations the engine makes, one line each, and passes
// them on to another wave output:
//   open <samplesPerSec> <bitsPerSample> <channels>
//   volume <value, 8 hex digits: right channel high 16 bits, left low 16 bits>
//   write <user tag> <length in bytes> <loop count> <CRC-32 of the bytes played once>
#include <cstdio>
#include <memory>

#include "platform/wave/wave.h"

namespace chv {

class TraceWaveOut final : public WaveOut {
 public:
  TraceWaveOut(WaveOut& inner, std::FILE* out) : inner_(inner), out_(out) {}

  MMRESULT Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                const PCMWAVEFORMAT& format, MessagePoster& notify) override;
  MMRESULT SetVolume(uint32_t deviceId, uint32_t value) override;
  MMRESULT GetDevCaps(uint32_t deviceId) override { return inner_.GetDevCaps(deviceId); }

  // Sound buffers (user tags 0..3) written so far.
  uint64_t SoundWrites() const { return soundWrites_; }
  // Nothing more is printed once this many sound buffers have been written.
  void SetSoundWriteLimit(uint64_t limit) { limit_ = limit; }

 private:
  friend class TraceDevice;
  WaveOut& inner_;
  std::FILE* out_;
  bool Printing() const { return soundWrites_ < limit_; }
  uint64_t soundWrites_ = 0;
  uint64_t limit_ = UINT64_MAX;
};

}  // namespace chv
