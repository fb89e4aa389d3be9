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

#include "platform/text/ui_text.h"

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

// Where a chunk was read from: the offset of its header in the file and the size its header
// claims. A file made in memory and never read has none (at 0).
struct ChunkPlace {
  size_t at = 0;
  uint32_t size = 0;
};

struct ChvFile {
  bool hasVers = false;
  uint8_t version = 0;
  uint8_t versFlags = 0;
  std::vector<TRule> rules;
  std::vector<std::array<int16_t, 4>> reserved;  // words 26..29 of each record, kept as read
  std::vector<uint8_t> fmtBody;
  PCMWAVEFORMAT format;
  std::vector<std::vector<uint8_t>> samples;
  // Where ParseChv found the chunks, for the messages; WriteChv ignores them.
  ChunkPlace rulePlace;
  ChunkPlace fmtPlace;
  std::vector<ChunkPlace> samplePlaces;
};

// A structural fault: the loader's text and the caption of its message box, and what exactly
// is wrong (the chunk, its offset, the size it claims) for the line below the text. A version
// above the supported one is reported with tooNew and no text. After a successful parse,
// detail may still note chunks that were not read ("data" before "fmt ").
struct ChvFault {
  bool enteredForm = false;  // the RIFF form was found (a version check happened or may)
  bool tooNew = false;
  UiText text;
  UiText caption;
  UiText detail;
};

bool ParseChv(std::span<const uint8_t> bytes, ChvFile& out, ChvFault& fault);

// Every limit the file breaks, one sentence each; empty when the engine can play it safely.
std::vector<std::string> ValidateChv(const ChvFile& file);

// A broken limit and the part of the file that breaks it.
struct ChvProblem {
  enum class Part {
    Format,        // the "fmt " chunk
    Rules,         // the "rule" chunk
    SampleNumber,  // a rule names a sample the file does not have
    Sample,        // the "data" chunk of sample `sample`
  };
  UiText text;
  Part part = Part::Rules;
  size_t sample = 0;
};

// ValidateChv's problems, each with its part, in the same order.
std::vector<ChvProblem> FindChvProblems(const ChvFile& file);

// The chunk a problem lies in, with its offset and claimed size: "fmt " at byte 36, 16
// bytes. notes are what ParseChv noted of chunks it did not read, which explain a missing
// sample. "" when the file was not read from bytes.
UiText ProblemPlace(const ChvFile& file, const ChvProblem& problem, const UiText& notes);

std::vector<uint8_t> WriteChv(const ChvFile& file);

// The format chunk body for a PCM format (16 bytes).
std::vector<uint8_t> MakeFmtBody(uint16_t channels, uint32_t rate, uint16_t bits);

}  // namespace chv
