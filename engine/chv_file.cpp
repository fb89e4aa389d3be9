#include "engine/chv_file.h"

#include "platform/riff/riff_reader.h"
#include "platform/riff/riff_writer.h"

namespace chv {

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | static_cast<uint32_t>(Le16(p + 2)) << 16; }

bool Fault(ChvFault& fault, const char* text, const char* caption) {
  fault.text = text;
  fault.caption = caption;
  return false;
}

// The format fields the engine uses, from a body that may be shorter than 16 bytes (the
// missing bytes read as 0; ValidateChv refuses such a body).
PCMWAVEFORMAT FormatFromBody(const std::vector<uint8_t>& body) {
  uint8_t b[kFmtMinBytes] = {};
  for (size_t i = 0; i < kFmtMinBytes && i < body.size(); ++i) b[i] = body[i];
  PCMWAVEFORMAT f;
  f.wFormatTag = WAVE_FORMAT_PCM;  // the tag in the file is never examined
  f.nChannels = Le16(b + 2);
  f.nSamplesPerSec = Le32(b + 4);
  f.nAvgBytesPerSec = Le32(b + 8);
  f.nBlockAlign = Le16(b + 12);
  f.wBitsPerSample = Le16(b + 14);
  return f;
}

}  // namespace

bool ParseChv(std::span<const uint8_t> bytes, ChvFile& out, ChvFault& fault) {
  out = ChvFile{};
  fault = ChvFault{};
  RiffReader riff(bytes);
  RiffChunk form, chunk;
  if (!riff.DescendRiff(StringToFourCC("chv_"), form))
    return Fault(fault, "can't descend riff", "Chirrava initdat");
  fault.enteredForm = true;

  if (riff.Descend(StringToFourCC("vers"), form, chunk)) {
    uint8_t vers[2] = {};
    riff.Read(chunk, vers, 2);
    out.hasVers = true;
    out.version = vers[0];
    out.versFlags = vers[1];
    if (out.version > 1) {
      fault.tooNew = true;
      return false;
    }
    if (!riff.Ascend(chunk)) return Fault(fault, "can't ascend vers", "bnplay");
  }

  if (!riff.Descend(StringToFourCC("rule"), form, chunk))
    return Fault(fault, "can't descend rule", "bnplay");
  const size_t records = chunk.cksize / kRuleRecordBytes;
  out.rules.resize(records);
  out.reserved.resize(records);
  for (size_t i = 0; i < records; ++i) {
    uint8_t record[kRuleRecordBytes];
    riff.Read(chunk, record, sizeof record);
    for (int w = 0; w < kRuleWordsUsed; ++w)
      RuleField(out.rules[i], w) = static_cast<int16_t>(Le16(record + 2 * w));
    for (int w = kRuleWordsUsed; w < kRuleWords; ++w)
      out.reserved[i][w - kRuleWordsUsed] = static_cast<int16_t>(Le16(record + 2 * w));
  }
  if (!riff.Ascend(chunk)) return Fault(fault, "can't ascend rule", "bnplay");

  if (!riff.Descend(StringToFourCC("fmt "), form, chunk))
    return Fault(fault, "can't descend fmt_", "bnplay");
  out.fmtBody.resize(chunk.cksize);
  riff.Read(chunk, out.fmtBody.data(), out.fmtBody.size());
  if (!riff.Ascend(chunk)) return Fault(fault, "can't ascend fmt_", "bnplay");
  out.format = FormatFromBody(out.fmtBody);
  if (out.format.nChannels == 0 || out.format.nChannels > 2)
    return Fault(fault, "Unrecognized fmt_: nChannels", "bnplay");

  while (out.samples.size() < kMaxSamples && riff.Descend(StringToFourCC("data"), form, chunk)) {
    std::vector<uint8_t> sample(chunk.cksize);
    if (sample.empty() || riff.Read(chunk, sample.data(), sample.size()) == 0)
      return Fault(fault, "can't read data", "bnplay");
    if (!riff.Ascend(chunk)) return Fault(fault, "can't ascend data", "bnplay");
    out.samples.push_back(std::move(sample));
  }
  return true;
}

std::vector<uint8_t> MakeFmtBody(uint16_t channels, uint32_t rate, uint16_t bits) {
  std::vector<uint8_t> body;
  const uint16_t align = static_cast<uint16_t>(channels * (bits / 8));
  AppendLe16(body, WAVE_FORMAT_PCM);
  AppendLe16(body, channels);
  AppendLe32(body, rate);
  AppendLe32(body, rate * align);
  AppendLe16(body, align);
  AppendLe16(body, bits);
  return body;
}

std::vector<uint8_t> WriteChv(const ChvFile& file) {
  RiffWriter riff("chv_");
  if (file.hasVers) {
    const uint8_t vers[2] = {file.version, file.versFlags};
    riff.Chunk("vers", vers);
  }
  std::vector<uint8_t> rules;
  for (size_t i = 0; i < file.rules.size(); ++i) {
    for (int w = 0; w < kRuleWordsUsed; ++w)
      AppendLe16(rules, static_cast<uint16_t>(RuleField(file.rules[i], w)));
    for (int w = kRuleWordsUsed; w < kRuleWords; ++w) {
      const int16_t v = i < file.reserved.size() ? file.reserved[i][w - kRuleWordsUsed] : 0;
      AppendLe16(rules, static_cast<uint16_t>(v));
    }
  }
  riff.Chunk("rule", rules);
  riff.Chunk("fmt ", file.fmtBody);
  for (const auto& sample : file.samples) riff.Chunk("data", sample);
  return riff.Finish();
}

}  // namespace chv
