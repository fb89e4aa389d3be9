/*
 * Renders a parsed sound as recipe text and sample bytes in memory, then writes both out as files.
 * DumpSound touches no files, so a caller can ask DumpedPaths what would be written before
 * WriteDumpedSound writes it. The order of `wavs` ties the steps together: sample k is entry k,
 * and its path follows the recipe's.
 */
#include "tools/chvtool/dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/replacement_file.h"
#include "tools/chvtool/wav_io.h"

namespace chv::tool {

namespace {

// Two lower-case digits per byte, high half first, from index `from` to the end: the bytes 10 and
// 255 give "0aff".
std::string HexOf(const std::vector<uint8_t>& bytes, size_t from = 0) {
  static const char* const kDigits = "0123456789abcdef";
  std::string s;
  for (size_t i = from; i < bytes.size(); ++i) {
    s += kDigits[bytes[i] >> 4];
    s += kDigits[bytes[i] & 15];
  }
  return s;
}

}  // namespace

bool DumpSound(const ChvFile& file, const std::string& stem, DumpedSound& out, std::string& error) {
  const PCMWAVEFORMAT& f = file.format;
  // Checked before `out` is touched, so a refused sound leaves it as it was. Past this point a
  // frame is 1, 2 or 4 bytes, never 0, which the remainder taken per sample below depends on.
  if ((f.wBitsPerSample != 8 && f.wBitsPerSample != 16) || (f.nChannels != 1 && f.nChannels != 2) ||
      f.nSamplesPerSec < kMinSampleRate || f.nSamplesPerSec > kMaxSampleRate) {
    error = "its format (" + std::to_string(f.nSamplesPerSec) + " Hz, " +
            std::to_string(f.wBitsPerSample) + " bits, " + std::to_string(f.nChannels) +
            " channels) cannot be written as WAV";
    return false;
  }
  out = DumpedSound{};
  out.format = PcmFormat{f.nSamplesPerSec, f.nChannels, f.wBitsPerSample};
  std::string& t = out.recipe;
  t += "# " + stem + ": recipe written by chvtool dump; `chvtool build " + stem + ".toml -o " +
       stem + ".chv` makes the same file again.\n\n";
  t += "[format]\n";
  t += "rate = " + std::to_string(f.nSamplesPerSec) + "\n";
  t += "bits = " + std::to_string(f.wBitsPerSample) + "\n";
  t += "channels = " + std::to_string(f.nChannels) + "\n";
  if (!file.hasVers) {
    t += "vers = false\n";
  } else {
    t += "version = " + std::to_string(file.version) + "\n";
    if (file.versFlags != 0) t += "versFlags = " + std::to_string(file.versFlags) + "\n";
  }
  // The format body is spelled out only when it differs from the one MakeFmtBody gives for these
  // three values, so that unusual bytes are not lost.
  if (file.fmtBody != MakeFmtBody(f.nChannels, f.nSamplesPerSec, f.wBitsPerSample))
    t += "body = \"" + HexOf(file.fmtBody) + "\"\n";

  const size_t frameBytes = out.format.FrameBytes();
  for (size_t k = 0; k < file.samples.size(); ++k) {
    const std::vector<uint8_t>& s = file.samples[k];
    const std::string wav = stem + "-s" + std::to_string(k) + ".wav";
    // With 16-bit stereo a frame is 4 bytes: a sample of 10 bytes puts 8 in the WAV file and the
    // last 2, as hex, in the recipe.
    const size_t whole = s.size() - s.size() % frameBytes;
    t += "\n[[sample]]\nname = \"s" + std::to_string(k) + "\"\nwav = \"" + wav + "\"\n";
    // Bytes of a last, incomplete frame cannot go into a WAV file.
    if (whole != s.size()) t += "trailing = \"" + HexOf(s, whole) + "\"\n";
    out.wavs.emplace_back(wav,
                          std::vector<uint8_t>(s.begin(), s.begin() + static_cast<long>(whole)));
  }

  for (size_t i = 0; i < file.rules.size(); ++i) {
    const TRule& r = file.rules[i];
    t += "\n[[rule]]  # rule " + std::to_string(i) + "\n";
    for (int w = 0; w < kRuleWordsUsed; ++w) {
      const int16_t v = RuleField(r, w);
      // Zero is every field's default; the successors and the sample are always shown.
      const bool always =
          w == kWordNextA || w == kWordNextC || w == kWordSampleNo || w == kWordPctA;
      if (v != 0 || always) t += std::string(RuleFieldName(w)) + " = " + std::to_string(v) + "\n";
    }
    // There may be fewer reserved entries than rules; a rule without one, or with four zeros, gets
    // no line.
    if (i < file.reserved.size()) {
      const auto& res = file.reserved[i];
      if (res[0] || res[1] || res[2] || res[3])
        t += "reserved = [" + std::to_string(res[0]) + ", " + std::to_string(res[1]) + ", " +
             std::to_string(res[2]) + ", " + std::to_string(res[3]) + "]\n";
    }
  }
  return true;
}

std::vector<std::string> DumpedPaths(const DumpedSound& sound, const std::string& dir,
                                     const std::string& stem) {
  const std::string base = dir.empty() ? std::string(".") : dir;
  std::vector<std::string> paths{base + "/" + stem + ".toml"};
  for (const auto& [name, pcm] : sound.wavs) paths.push_back(base + "/" + name);
  return paths;
}

bool WriteDumpedSound(const DumpedSound& sound, const std::string& dir, const std::string& stem,
                      std::string& error) {
  // paths[0] is the recipe and paths[i + 1] belongs to wavs[i]; a change to the order in
  // DumpedPaths must be matched here.
  const std::vector<std::string> paths = DumpedPaths(sound, dir, stem);
  ReplacementFile recipe;
  if (!recipe.Open(paths[0], error)) return false;
  if (std::fwrite(sound.recipe.data(), 1, sound.recipe.size(), recipe.Stream()) !=
      sound.recipe.size()) {
    error = paths[0] + ": " + std::strerror(errno);
    return false;
  }
  // Files are replaced one by one, not as a set: the recipe is already in place when the first WAV
  // file is written, and a failure there returns without undoing it.
  if (!recipe.Commit(error)) return false;
  for (size_t i = 0; i < sound.wavs.size(); ++i) {
    if (!WriteWavFile(paths[i + 1], sound.format, sound.wavs[i].second, error)) return false;
  }
  return true;
}

}  // namespace chv::tool
