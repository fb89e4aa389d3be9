#pragma once
// Writes 16-bit stereo frames to a RIFF WAVE file, buffered in large blocks. The file is written
// under a temporary name beside the target and takes the target's name only when Finish
// succeeds: a failed or abandoned rendering leaves the target as it was.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/replacement_file.h"
#include "platform/wave/frame_sink.h"

namespace chv {

class WavFileWriter final : public FrameSink {
 public:
  WavFileWriter() = default;
  ~WavFileWriter() override;
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  // The most frames one file can hold: its sizes are 32-bit byte counts.
  static constexpr uint64_t kMaxFrames = (0xFFFFFFFFull - 36) / 4;

  // Starts the file; false with a reason when it cannot be written.
  bool Open(const std::string& path, uint32_t sampleRate, std::string& error);
  void WriteFrames(const int16_t* stereo, uint32_t frames) override;
  int16_t* Claim(uint32_t frames) override;
  void Commit(uint32_t frames) override;
  // Writes the final sizes and puts the file in place; false with a reason when anything
  // failed to write (the target is then untouched) or more than kMaxFrames were written.
  bool Finish(std::string& error);

 private:
  void Flush();

  ReplacementFile out_;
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
