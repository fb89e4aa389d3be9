#pragma once
// chirrava-play's --trace: the device operations the engine makes, printed as lines that
// tests and scripts compare. A library of its own, the one part of the player that needs zlib
// (for the CRC-32 of every buffer).
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/wave/observed_wave_out.h"

namespace chv {

// Prints the operations, one line each, until a given number of sound buffers (user tags
// 0..3) have been written:
//   open <samplesPerSec> <bitsPerSample> <channels>
//   volume <value, 8 hex digits: right channel high 16 bits, left low 16 bits>
//   write <user tag> <length in bytes> <loop count> <CRC-32 of the bytes played once>
// A layer's engine has a tracer of its own, whose lines begin with `prefix` ("layer 1 ").
class WaveTracer final : public WaveOutObserver {
 public:
  WaveTracer(std::FILE* out, uint64_t soundWriteLimit, std::string prefix = {})
      : out_(out), limit_(soundWriteLimit), prefix_(std::move(prefix)) {}
  void Opened(const PCMWAVEFORMAT& format) override;
  void VolumeSet(uint32_t value) override;
  void Written(const WAVEHDR& header) override;
  uint64_t SoundWrites() const { return soundWrites_; }

 private:
  bool Printing() const { return soundWrites_ < limit_; }
  std::FILE* out_;
  uint64_t limit_;
  std::string prefix_;
  uint64_t soundWrites_ = 0;
};

}  // namespace chv
