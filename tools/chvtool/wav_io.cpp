#include "tools/chvtool/wav_io.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/files/replacement_file.h"
#include "platform/files/sound_files.h"

namespace chv::tool {

namespace {

struct Closer {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using File = std::unique_ptr<SNDFILE, Closer>;

int IntegerBits(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      return 8;
    case SF_FORMAT_PCM_16:
      return 16;
    case SF_FORMAT_PCM_24:
      return 24;
    case SF_FORMAT_PCM_32:
      return 32;
    default:
      return 0;
  }
}

}  // namespace

bool ReadAudioFile(const std::string& path, Pcm& out, std::string& error,
                   const WindowChooser& chooseWindow) {
  SF_INFO info{};
  const int fd = OpenRegularFile(path, &error);
  if (fd < 0) return false;
  File f(sf_open_fd(fd, SFM_READ, &info, SF_TRUE));
  if (!f) {
    error = sf_strerror(nullptr);
    return false;
  }
  if (info.channels < 1 || info.channels > 64) {
    error = std::to_string(info.channels) + " channels; at most 64 are read";
    return false;
  }
  if (info.samplerate < static_cast<int>(kMinFileRate) ||
      info.samplerate > static_cast<int>(kMaxFileRate)) {
    error = "a rate of " + std::to_string(info.samplerate) + " Hz is outside " +
            std::to_string(kMinFileRate) + " to " + std::to_string(kMaxFileRate) + " Hz";
    return false;
  }
  out.rate = static_cast<uint32_t>(info.samplerate);
  out.channels = static_cast<uint16_t>(info.channels);
  out.bits = IntegerBits(info.format);
  const size_t frames = info.frames > 0 ? static_cast<size_t>(info.frames) : 0;
  FrameWindow window = chooseWindow ? chooseWindow(out.rate, frames) : FrameWindow{};
  window.from = std::min(window.from, frames);
  window.count = std::min(window.count, frames - window.from);
  if (window.from > 0 && sf_seek(f.get(), static_cast<sf_count_t>(window.from), SEEK_SET) < 0) {
    error = sf_strerror(f.get());
    return false;
  }
  out.samples.assign(window.count * out.channels, 0);
  // Floating-point files are scaled to the integer range rather than wrapped.
  sf_command(f.get(), SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
  const sf_count_t got =
      sf_readf_int(f.get(), out.samples.data(), static_cast<sf_count_t>(window.count));
  if (got < 0) {
    error = sf_strerror(f.get());
    return false;
  }
  out.samples.resize(static_cast<size_t>(got) * out.channels);
  return true;
}

bool WriteWavFile(const std::string& path, const PcmFormat& format, std::span<const uint8_t> pcm,
                  std::string& error) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(format.rate);
  info.channels = format.channels;
  info.format = SF_FORMAT_WAV | (format.bits == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
  ReplacementFile out;
  if (!out.Open(path, error)) return false;
  File f(sf_open_fd(::fileno(out.Stream()), SFM_WRITE, &info, SF_FALSE));
  if (!f) {
    error = path + ": " + sf_strerror(nullptr);
    return false;
  }
  const size_t whole = pcm.size() - pcm.size() % format.FrameBytes();
  // Raw bytes: WAV holds 8-bit data unsigned and 16-bit data little-endian, as a sound does.
  if (sf_write_raw(f.get(), pcm.data(), static_cast<sf_count_t>(whole)) !=
      static_cast<sf_count_t>(whole)) {
    error = path + ": " + sf_strerror(f.get());
    return false;
  }
  if (sf_close(f.release()) != 0) {
    error = path + ": cannot finish the file";
    return false;
  }
  return out.Commit(error);
}

}  // namespace chv::tool
