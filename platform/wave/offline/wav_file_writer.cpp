#include "platform/wave/offline/wav_file_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace chv {

namespace {
constexpr size_t kBufferBytes = 1 << 20;
constexpr uint32_t kHeaderBytes = 44;

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

void MakeHeader(uint8_t* h, uint32_t rate, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, 2);  // channels
  Put32(h + 24, rate);
  Put32(h + 28, rate * 4);  // bytes per second
  Put16(h + 32, 4);         // block align
  Put16(h + 34, 16);        // bits
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
}
// Writes all of data at offset; 0, or the error.
int WriteAt(int fd, const uint8_t* data, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;  // ENOSPC, EFBIG, EIO, ...
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}
}  // namespace

WavFileWriter::~WavFileWriter() {
  StopWriter();
}

bool WavFileWriter::Open(const std::string& path, uint32_t sampleRate, std::string& error) {
  StopWriter();
  if (!out_.Open(path, error)) return false;
  fd_ = ::fileno(out_.Stream());  // written by descriptor only: the stream never buffers
  path_ = path;
  rate_ = sampleRate;
  buffer_.resize(kBufferBytes);
  writing_.resize(kBufferBytes);
  MakeHeader(buffer_.data(), sampleRate, 0);
  used_ = kHeaderBytes;
  dataBytes_ = 0;
  stop_ = false;
  writer_ = std::thread([this] { WriterLoop(); });
  return true;
}

void WavFileWriter::WriteFrames(const int16_t* stereo, uint32_t frames) {
  if (fd_ < 0 || failed_) return;
  const size_t bytes = static_cast<size_t>(frames) * 4;
  const auto* src = reinterpret_cast<const uint8_t*>(stereo);
  size_t done = 0;
  while (done < bytes) {
    const size_t n = std::min(bytes - done, buffer_.size() - used_);
    // WAV data is little-endian, as is every machine this builds for.
    std::memcpy(buffer_.data() + used_, src + done, n);
    used_ += n;
    done += n;
    if (used_ == buffer_.size()) Flush();
  }
  dataBytes_ += bytes;
}

int16_t* WavFileWriter::Claim(uint32_t frames) {
  const size_t bytes = static_cast<size_t>(frames) * 4;
  if (fd_ < 0 || failed_ || bytes > buffer_.size()) return nullptr;
  if (buffer_.size() - used_ < bytes) Flush();
  // The buffer is allocated by new, so its offsets that are multiples of 4 suit int16_t.
  return reinterpret_cast<int16_t*>(buffer_.data() + used_);
}

void WavFileWriter::Commit(uint32_t frames) {
  const size_t bytes = static_cast<size_t>(frames) * 4;
  used_ += bytes;
  dataBytes_ += bytes;
  if (used_ == buffer_.size()) Flush();
}

void WavFileWriter::Flush() {
  if (failed_) used_ = 0;  // the file will not be used: what is left is dropped
  if (used_ == 0) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return toWrite_ == 0; });
  buffer_.swap(writing_);
  toWrite_ = used_;
  used_ = 0;
  changed_.notify_all();
}

void WavFileWriter::WriterLoop() {
  off_t offset = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return toWrite_ > 0 || stop_; });
    if (toWrite_ == 0) return;  // stopped, and everything handed over is written
    const size_t size = toWrite_;
    lock.unlock();
    // After a failure the rest is dropped: the file will not be used.
    if (!failed_) {
      if (const int err = WriteAt(fd_, writing_.data(), size, offset); err != 0) Fail(err);
    }
    offset += static_cast<off_t>(size);
    lock.lock();
    toWrite_ = 0;
    changed_.notify_all();
  }
}

void WavFileWriter::StopWriter() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void WavFileWriter::Fail(int err) {
  if (failed_) return;
  errno_ = err;
  failed_ = true;
}

bool WavFileWriter::Finish(std::string& error) {
  if (fd_ < 0) {
    error = "no file open";
    return false;
  }
  Flush();
  StopWriter();  // once it has written everything handed to it
  if (!failed_ && dataBytes_ > kMaxFrames * 4) Fail(EFBIG);
  if (!failed_) {
    uint8_t header[kHeaderBytes];
    MakeHeader(header, rate_, static_cast<uint32_t>(dataBytes_));
    if (const int err = WriteAt(fd_, header, kHeaderBytes, 0); err != 0) Fail(err);
  }
  fd_ = -1;
  if (failed_) {
    error = path_ + ": " + std::strerror(errno_ ? errno_ : EIO);
    return false;  // the temporary file goes with out_
  }
  return out_.Commit(error);
}

}  // namespace chv
