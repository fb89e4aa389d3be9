/*
 * Reads audio files into interleaved 32-bit frames through libsndfile and writes PCM bytes out as
 * WAV. The readers all open their file through one helper that checks channels and rate, so the
 * code after it can size buffers and narrow those values without further tests. Windows are cut to
 * the length the header gives before anything is read, and a file that ends sooner gives fewer
 * frames rather than an error. Writing goes to a replacement file that is committed only once
 * libsndfile has closed the WAV without an error.
 */
#include "tools/chvtool/wav_io.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/files/replacement_file.h"
#include "platform/files/sound_files.h"

namespace chv::tool {

namespace {

// The deleter drops the result of sf_close, which is enough for reading; WriteWavFile needs that
// result and closes by hand.
struct Closer {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using File = std::unique_ptr<SNDFILE, Closer>;

// Gives 0 for a subformat that is not integer PCM, such as floating point or Vorbis.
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

// Opens a file for reading and checks what the readers rely on.
File OpenAudio(const std::string& path, SF_INFO& info, std::string& error) {
  info = SF_INFO{};
  const int fd = OpenRegularFile(path, &error);
  if (fd < 0) return nullptr;
  // SF_TRUE hands the descriptor to libsndfile, so closing the SNDFILE closes it too.
  File f(sf_open_fd(fd, SFM_READ, &info, SF_TRUE));
  if (!f) {
    error = sf_strerror(nullptr);
    return nullptr;
  }
  // The limit also bounds the buffers: a block of 16384 frames with 64 channels of 4 bytes is 4
  // MiB.
  if (info.channels < 1 || info.channels > 64) {
    error = std::to_string(info.channels) + " channels; at most 64 are read";
    return nullptr;
  }
  if (info.samplerate < static_cast<int>(kMinFileRate) ||
      info.samplerate > static_cast<int>(kMaxFileRate)) {
    error = "a rate of " + std::to_string(info.samplerate) + " Hz is outside " +
            std::to_string(kMinFileRate) + " to " + std::to_string(kMaxFileRate) + " Hz";
    return nullptr;
  }
  // Floating-point files are scaled to the integer range rather than wrapped.
  sf_command(f.get(), SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
  return f;
}

size_t FramesOf(const SF_INFO& info) {
  return info.frames > 0 ? static_cast<size_t>(info.frames) : 0;
}

// Decoders of lossy formats seek only approximately, and what they give after a seek can
// differ from what they give reading on: such files are read from their start, so that a
// stretch is the same frames however it is read.
bool SeeksExactly(const SF_INFO& info) {
  const int major = info.format & SF_FORMAT_TYPEMASK;
  return major != SF_FORMAT_OGG && major != SF_FORMAT_MPEG;
}

// Reads `count` frames into `out` (interleaved); the number read, or -1.
sf_count_t ReadFrames(SNDFILE* f, int32_t* out, size_t count) {
  return sf_readf_int(f, out, static_cast<sf_count_t>(count));
}

// Moves on from the current position. Where seeking is inexact it decodes and discards, so 10000
// frames take reads of 4096, 4096 and 1808.
bool Skip(SNDFILE* f, const SF_INFO& info, size_t frames, std::string& error) {
  if (frames == 0) return true;
  if (SeeksExactly(info)) {
    if (sf_seek(f, static_cast<sf_count_t>(frames), SEEK_CUR) >= 0) return true;
    error = sf_strerror(f);
    return false;
  }
  std::vector<int32_t> scratch(4096 * static_cast<size_t>(info.channels));
  while (frames > 0) {
    const sf_count_t got = ReadFrames(f, scratch.data(), std::min<size_t>(frames, 4096));
    // Without this a file shorter than its header says would keep the loop running for ever; the
    // caller's next read then finds no frames.
    if (got <= 0) break;
    frames -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

bool ReadAudioFile(const std::string& path, Pcm& out, std::string& error,
                   const WindowChooser& chooseWindow) {
  SF_INFO info;
  File f = OpenAudio(path, info, error);
  if (!f) return false;
  out.rate = static_cast<uint32_t>(info.samplerate);
  out.channels = static_cast<uint16_t>(info.channels);
  out.bits = IntegerBits(info.format);
  const size_t frames = FramesOf(info);
  FrameWindow window = chooseWindow ? chooseWindow(out.rate, frames) : FrameWindow{};
  // The start is cut first so that the subtraction below cannot wrap. Of 1000 frames, a window of
  // 300 from 900 becomes 100, one from 2000 becomes empty, and the default count of SIZE_MAX
  // becomes the whole rest.
  window.from = std::min(window.from, frames);
  window.count = std::min(window.count, frames - window.from);
  if (!Skip(f.get(), info, window.from, error)) return false;
  out.samples.assign(window.count * out.channels, 0);
  const sf_count_t got = ReadFrames(f.get(), out.samples.data(), window.count);
  if (got < 0) {
    error = sf_strerror(f.get());
    return false;
  }
  // Drops the zeros left at the end when fewer frames came than the header promised.
  out.samples.resize(static_cast<size_t>(got) * out.channels);
  return true;
}

bool ReadAudioLength(const std::string& path, uint32_t& rate, size_t& frames, std::string& error) {
  SF_INFO info;
  // The temporary File closes at once; info stays filled, and no audio is decoded.
  if (!OpenAudio(path, info, error)) return false;
  rate = static_cast<uint32_t>(info.samplerate);
  frames = FramesOf(info);
  return true;
}

bool ReadAudioWindows(const std::string& path, std::vector<FrameWindow> windows,
                      std::vector<Pcm>& out, std::string& error) {
  SF_INFO info;
  File f = OpenAudio(path, info, error);
  if (!f) return false;
  const size_t frames = FramesOf(info);
  out.assign(windows.size(), Pcm{});
  for (size_t i = 0; i < windows.size(); ++i) {
    // The same cut as in ReadAudioFile; it also keeps from + count within the file's length, so
    // the sums below cannot overflow.
    windows[i].from = std::min(windows[i].from, frames);
    windows[i].count = std::min(windows[i].count, frames - windows[i].from);
    out[i].rate = static_cast<uint32_t>(info.samplerate);
    out[i].channels = static_cast<uint16_t>(info.channels);
    out[i].bits = IntegerBits(info.format);
  }
  // One pass through the file up to the end of the last window, each frame copied into every
  // window that holds it.
  size_t last = 0;
  for (const FrameWindow& w : windows) last = std::max(last, w.from + w.count);
  const auto channels = static_cast<size_t>(info.channels);
  std::vector<int32_t> block(16384 * channels);
  size_t at = 0;
  while (at < last) {
    const sf_count_t got = ReadFrames(f.get(), block.data(), std::min<size_t>(16384, last - at));
    if (got < 0) {
      error = sf_strerror(f.get());
      return false;
    }
    if (got == 0) break;
    const size_t end = at + static_cast<size_t>(got);
    for (size_t i = 0; i < windows.size(); ++i) {
      // The overlap of block and window, in frames of the file. A window of 20000 frames from
      // 20000 takes 20000 to 32768 out of the block at 16384, starting at that block's frame 3616,
      // and its last 7232 frames from the next block. Blocks come in file order, so appending
      // keeps the frames in order.
      const size_t from = std::max(at, windows[i].from);
      const size_t to = std::min(end, windows[i].from + windows[i].count);
      if (from < to)
        out[i].samples.insert(out[i].samples.end(),
                              block.begin() + static_cast<long>((from - at) * channels),
                              block.begin() + static_cast<long>((to - at) * channels));
    }
    at = end;
  }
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
  // SF_FALSE leaves the descriptor with the ReplacementFile, which still has to commit after the
  // SNDFILE is closed.
  File f(sf_open_fd(::fileno(out.Stream()), SFM_WRITE, &info, SF_FALSE));
  if (!f) {
    error = path + ": " + sf_strerror(nullptr);
    return false;
  }
  // libsndfile refuses raw writes that are not whole frames, so a partial one at the end is left
  // out: with 4-byte frames, 1003 bytes become 1000.
  const size_t whole = pcm.size() - pcm.size() % format.FrameBytes();
  // Raw bytes: WAV holds 8-bit data unsigned and 16-bit data little-endian, as a sound does.
  if (sf_write_raw(f.get(), pcm.data(), static_cast<sf_count_t>(whole)) !=
      static_cast<sf_count_t>(whole)) {
    error = path + ": " + sf_strerror(f.get());
    return false;
  }
  // Closing completes the WAV header, so it must come before Commit, and its failure must stop the
  // commit. release() keeps the deleter from closing a second time.
  if (sf_close(f.release()) != 0) {
    error = path + ": cannot finish the file";
    return false;
  }
  return out.Commit(error);
}

}  // namespace chv::tool
