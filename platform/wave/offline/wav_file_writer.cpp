#include "platform/wave/offline/wav_file_writer.h"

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
}  // namespace

WavFileWriter::~WavFileWriter() = default;

bool WavFileWriter::Open(const std::string& path, uint32_t sampleRate, std::string& error) {
  if (!out_.Open(path, error)) return false;
  file_ = out_.Stream();
  path_ = path;
  rate_ = sampleRate;
  buffer_.resize(kBufferBytes);
  MakeHeader(buffer_.data(), sampleRate, 0);
  used_ = kHeaderBytes;
  return true;
}

void WavFileWriter::WriteFrames(const int16_t* stereo, uint32_t frames) {
  if (!file_ || failed_) return;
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
  if (!file_ || failed_ || bytes > buffer_.size()) return nullptr;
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
  if (used_ == 0 || failed_) return;
  if (std::fwrite(buffer_.data(), 1, used_, file_) != used_) {
    failed_ = true;
    errno_ = errno;
  }
  used_ = 0;
}

bool WavFileWriter::Finish(std::string& error) {
  if (!file_) {
    error = "no file open";
    return false;
  }
  Flush();
  if (!failed_ && dataBytes_ > kMaxFrames * 4) {
    failed_ = true;
    errno_ = EFBIG;
  }
  if (!failed_) {
    uint8_t header[kHeaderBytes];
    MakeHeader(header, rate_, static_cast<uint32_t>(dataBytes_));
    if (std::fseek(file_, 0, SEEK_SET) != 0 ||
        std::fwrite(header, 1, kHeaderBytes, file_) != kHeaderBytes) {
      failed_ = true;
      errno_ = errno;
    }
  }
  file_ = nullptr;
  if (failed_) {
    error = path_ + ": " + std::strerror(errno_ ? errno_ : EIO);
    return false;  // the temporary file goes with out_
  }
  return out_.Commit(error);
}

}  // namespace chv
