#pragma once
// The sound file: a RIFF form "chv_" with the chunks "vers" (optional), "rule", "fmt " and up
// to ten "data" chunks, each one sample. ParseChv reads the structure the way the player's
// loader does and stops at the first fault; ValidateChv checks the limits the engine relies
// on. WriteChv makes the bytes of a file.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/rule.h"
#include "platform/wave/wave.h"

namespace chv {

inline constexpr int kMaxRules = 15;
inline constexpr int kMaxSamples = 10;
inline constexpr size_t kSampleCapacity = 16384;
inline constexpr size_t kFmtMinBytes = 16;
inline constexpr uint32_t kMinSampleRate = 1000;
inline constexpr uint32_t kMaxSampleRate = 96000;
inline constexpr int kExcerptMinSampleBytes = 2204;  // an excerpt needs more than 2203 bytes
inline constexpr int kGrainMinSampleBytes = 401;     // grain starts come from L - 400 bytes
inline constexpr int kMaxGrainLen = 16;              // 16 * 1000 bytes fit in a grain buffer

struct ChvFile {
  bool hasVers = false;
  uint8_t version = 0;
  uint8_t versFlags = 0;
  std::vector<TRule> rules;
  std::vector<std::array<int16_t, 4>> reserved;  // words 26..29 of each record, kept as read
  std::vector<uint8_t> fmtBody;
  PCMWAVEFORMAT format;
  std::vector<std::vector<uint8_t>> samples;
};

// A structural fault: the loader's text and the caption of its message box, and what exactly
// is wrong (the chunk, its offset, the size it claims) for the line below the text. A version
// above the supported one is reported with tooNew and no text. After a successful parse,
// detail may still note chunks that were not read ("data" before "fmt ").
struct ChvFault {
  bool enteredForm = false;  // the RIFF form was found (a version check happened or may)
  bool tooNew = false;
  std::string text;
  std::string caption;
  std::string detail;
};

bool ParseChv(std::span<const uint8_t> bytes, ChvFile& out, ChvFault& fault);

// Every limit the file breaks, one sentence each; empty when the engine can play it safely.
std::vector<std::string> ValidateChv(const ChvFile& file);

std::vector<uint8_t> WriteChv(const ChvFile& file);

// The format chunk body for a PCM format (16 bytes).
std::vector<uint8_t> MakeFmtBody(uint16_t channels, uint32_t rate, uint16_t bits);

}  // namespace chv
