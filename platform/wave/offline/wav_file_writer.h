#pragma once
// Writes 16-bit stereo frames to a RIFF WAVE file, buffered in large blocks. The file is a
// ReplacementFile that takes the target's name only when Finish succeeds: a failed or
// abandoned rendering leaves the target as it was. It is not synced: a rendering is made again
// by running the command again, and syncing it would cost as much as making it.
//
// A thread of its own writes each full block while the next one is filled, so a rendering
// takes about as long as writing its bytes, not as long as making and writing them one after
// the other.
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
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
  // Hands the filled part of the buffer to the writing thread and goes on in the other one.
  void Flush();
  void WriterLoop();
  void StopWriter();
  void Fail(int err);

  ReplacementFile out_{ReplacementFile::Sync::kNone};
  int fd_ = -1;
  std::string path_;
  std::vector<uint8_t> buffer_;  // being filled
  size_t used_ = 0;
  uint32_t rate_ = 0;
  uint64_t dataBytes_ = 0;
  std::atomic<bool> failed_{false};
  int errno_ = 0;  // the first failure's; written before failed_ is set

  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<uint8_t> writing_;  // handed to the writing thread; guarded by mutex_
  size_t toWrite_ = 0;            // bytes of writing_ not written yet; guarded by mutex_
  bool stop_ = false;             // guarded by mutex_
};

}  // namespace chv
