#pragma once
// Audio files through libsndfile: any file it reads (WAV, FLAC, AIFF, Ogg...), and WAV files
// written in a sound's own sample format.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tools/chvtool/convert.h"

namespace chv::tool {

// Rates a recording may have: below or above these it is not audio this tool can use, and
// resampling it would take absurd time or memory.
inline constexpr uint32_t kMinFileRate = 1000;
inline constexpr uint32_t kMaxFileRate = 768000;

// The frames of a file to read: `count` frames from frame `from`, or fewer where it ends.
struct FrameWindow {
  size_t from = 0;
  size_t count = SIZE_MAX;
};
// Chooses the window once the file's rate and length in frames are known.
using WindowChooser = std::function<FrameWindow(uint32_t rate, size_t frames)>;

// Reads the file, or only the window that chooseWindow picks (a sound keeps a few thousand
// frames of what may be a recording of hours: only those are read). False with a reason
// when the file cannot be read or its rate is outside kMinFileRate..kMaxFileRate.
bool ReadAudioFile(const std::string& path, Pcm& out, std::string& error,
                   const WindowChooser& chooseWindow = {});

// The rate and length in frames of an audio file (as ReadAudioFile's chooser is told them).
bool ReadAudioLength(const std::string& path, uint32_t& rate, size_t& frames, std::string& error);

// Reads several windows of a file in one pass: for each, the frames ReadAudioFile reads for
// it (a window past the end holds what there is).
bool ReadAudioWindows(const std::string& path, std::vector<FrameWindow> windows,
                      std::vector<Pcm>& out, std::string& error);

// Writes whole frames of PCM bytes in `format` (8-bit unsigned or 16-bit little-endian) as a
// WAV file whose data are exactly those bytes.
bool WriteWavFile(const std::string& path, const PcmFormat& format, std::span<const uint8_t> pcm,
                  std::string& error);

}  // namespace chv::tool
