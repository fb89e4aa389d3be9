#pragma once
// Audio files through libsndfile: any file it reads (WAV, FLAC, AIFF, Ogg...), and WAV files
// written in a sound's own sample format.
#include <cstdint>
#include <span>
#include <string>

#include "tools/chvtool/convert.h"

namespace chv::tool {

// False with a reason when the file cannot be read.
bool ReadAudioFile(const std::string& path, Pcm& out, std::string& error);

// Writes whole frames of PCM bytes in `format` (8-bit unsigned or 16-bit little-endian) as a
// WAV file whose data are exactly those bytes.
bool WriteWavFile(const std::string& path, const PcmFormat& format, std::span<const uint8_t> pcm,
                  std::string& error);

}  // namespace chv::tool
