#pragma once
// A wave output that tells an observer about the operations the engine makes (opening a
// device, setting its volume, queueing descriptors) and passes each on to another wave output.
// The terminal player's trace and the sound tests watch the engine through it.
#include <cstdio>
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

 private:
  WaveOut& inner_;
  WaveOutObserver& observer_;
};

// Prints the operations, one line each, until a given number of sound buffers (user tags
// 0..3) have been written:
//   open <samplesPerSec> <bitsPerSample> <channels>
//   volume <value, 8 hex digits: right channel high 16 bits, left low 16 bits>
//   write <user tag> <length in bytes> <loop count> <CRC-32 of the bytes played once>
class WaveTracer final : public WaveOutObserver {
 public:
  WaveTracer(std::FILE* out, uint64_t soundWriteLimit) : out_(out), limit_(soundWriteLimit) {}
  void Opened(const PCMWAVEFORMAT& format) override;
  void VolumeSet(uint32_t value) override;
  void Written(const WAVEHDR& header) override;
  uint64_t SoundWrites() const { return soundWrites_; }

 private:
  bool Printing() const { return soundWrites_ < limit_; }
  std::FILE* out_;
  uint64_t limit_;
  uint64_t soundWrites_ = 0;
};

}  // namespace chv
