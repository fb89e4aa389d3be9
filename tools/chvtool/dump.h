#pragma once
// A sound file back in its text form: a recipe and a WAV file per sample, from which
// `chvtool build` makes the same bytes again.
#include <string>
#include <utility>
#include <vector>

#include "engine/chv_file.h"
#include "tools/chvtool/convert.h"

namespace chv::tool {

struct DumpedSound {
  std::string recipe;  // the text of STEM.toml
  PcmFormat format;
  // Per sample: the WAV file's name and the whole frames it holds.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> wavs;
};

// False with a reason when the file's format cannot be written as WAV (bits other than 8 or
// 16, channels other than 1 or 2, an unusable rate).
bool DumpSound(const ChvFile& file, const std::string& stem, DumpedSound& out, std::string& error);

// The files WriteDumpedSound writes: STEM.toml, then the WAV files, all in `dir`.
std::vector<std::string> DumpedPaths(const DumpedSound& sound, const std::string& dir,
                                     const std::string& stem);

// Writes STEM.toml and the WAV files into `dir`, each under a temporary name until it is
// complete, replacing files of the same names.
bool WriteDumpedSound(const DumpedSound& sound, const std::string& dir, const std::string& stem,
                      std::string& error);

}  // namespace chv::tool
