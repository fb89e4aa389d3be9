#pragma once
// Writes 16-bit stereo frames to a RIFF WAVE file, buffered in large blocks.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/wave/frame_sink.h"

namespace chv {

class WavFileWriter final : public FrameSink {
 public:
  WavFileWriter() = default;
  ~WavFileWriter() override;
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  // Creates (or truncates) the file; false with a reason when it cannot be written.
  bool Open(const std::string& path, uint32_t sampleRate, std::string& error);
  void WriteFrames(const int16_t* stereo, uint32_t frames) override;
  int16_t* Claim(uint32_t frames) override;
  void Commit(uint32_t frames) override;
  // Writes the final sizes and closes; false with a reason when anything failed to write.
  bool Finish(std::string& error);

 private:
  void Flush();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::vector<uint8_t> buffer_;
  size_t used_ = 0;
  uint32_t rate_ = 0;
  uint64_t dataBytes_ = 0;
  bool failed_ = false;
  int errno_ = 0;
};

}  // namespace chv
