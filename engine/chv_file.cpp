#include "engine/chv_file.h"

#include <algorithm>

#include "platform/riff/riff_reader.h"
#include "platform/riff/riff_writer.h"

namespace chv {

namespace {

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Le32(const uint8_t* p) {
  return Le16(p) | static_cast<uint32_t>(Le16(p + 2)) << 16;
}

bool Fault(ChvFault& fault, UiText text, UiText caption, UiText detail) {
  fault.text = std::move(text);
  fault.caption = std::move(caption);
  fault.detail = std::move(detail);
  return false;
}

// Four bytes as a quoted chunk identifier; bytes that are not printable as \xNN.
std::string Quoted(std::span<const uint8_t> bytes, size_t at) {
  static const char* const kHex = "0123456789abcdef";
  std::string s = "\"";
  for (size_t i = at; i < at + 4 && i < bytes.size(); ++i) {
    const uint8_t c = bytes[i];
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      s += static_cast<char>(c);
    } else {
      s += "\\x";
      s += kHex[c >> 4];
      s += kHex[c & 15];
    }
  }
  return s + "\"";
}

// Why no RIFF form "chv_" starts the file.
UiText RiffProblem(std::span<const uint8_t> b) {
  if (b.empty()) return CHV_TEXT("SoundFile", "the file is empty");
  if (b.size() < 12)
    return CHV_TEXT("SoundFile", "only %1 bytes, too few for a RIFF header")
        .Arg(std::to_string(b.size()));
  if (Quoted(b, 0) != "\"RIFF\"")
    return CHV_TEXT("SoundFile", "not a RIFF file: it starts with %1").Arg(Quoted(b, 0));
  if (Quoted(b, 8) != "\"chv_\"")
    return CHV_TEXT("SoundFile", "a RIFF file of form %1, not \"chv_\"").Arg(Quoted(b, 8));
  const uint64_t claimed = Le32(b.data() + 4);
  if (claimed > b.size() - 8)
    return CHV_TEXT("SoundFile", "cut short: its RIFF chunk claims %1 bytes, %2 follow")
        .Arg(std::to_string(claimed))
        .Arg(std::to_string(b.size() - 8));
  return CHV_TEXT("SoundFile", "no RIFF form \"chv_\" where one is searched");
}

// The chunks of the form in file order, as far as their headers can be read.
struct SeenChunk {
  std::string id;
  size_t at = 0;
  uint32_t size = 0;
  size_t available = 0;  // body bytes there before the form (or the file) ends
};

std::vector<SeenChunk> FormChunks(std::span<const uint8_t> b, const RiffChunk& form) {
  std::vector<SeenChunk> seen;
  const size_t end = std::min(form.bodyEnd, b.size());
  for (size_t at = form.dataOffset; at + 8 <= end;) {
    SeenChunk c{Quoted(b, at), at, Le32(b.data() + at + 4), 0};
    c.available = std::min<size_t>(c.size, end - at - 8);
    seen.push_back(c);
    if (c.available < c.size) break;
    at += 8 + size_t{c.size} + (c.size & 1);
  }
  return seen;
}

UiText Where(const SeenChunk& c) {
  return CHV_TEXT("SoundFile", "%1 at byte %2").Arg(c.id).Arg(std::to_string(c.at));
}

UiText CutShort(const SeenChunk& c) {
  return CHV_TEXT("SoundFile", "%1 at byte %2 claims %3 bytes, %4 follow")
      .Arg(c.id)
      .Arg(std::to_string(c.at))
      .Arg(std::to_string(c.size))
      .Arg(std::to_string(c.available));
}

// Why a chunk the loader needs was not found: a chunk cut short on the way, or the list of
// what the form holds.
UiText MissingChunk(std::span<const uint8_t> b, const RiffChunk& form, const char* id) {
  const std::vector<SeenChunk> seen = FormChunks(b, form);
  for (const SeenChunk& c : seen)
    if (c.available < c.size) return CutShort(c);
  const std::string quoted = std::string("\"") + id + "\"";
  if (seen.empty())
    return CHV_TEXT("SoundFile", "no %1 chunk where it is searched; the form holds nothing")
        .Arg(quoted);
  // The list is one value: its items are put together the same way in every language.
  UiText list = Where(seen[0]);
  for (size_t i = 1; i < seen.size(); ++i)
    list = CHV_TEXT("SoundFile", "%1, %2").Arg(std::move(list)).Arg(Where(seen[i]));
  return CHV_TEXT("SoundFile", "no %1 chunk where it is searched; the form holds %2")
      .Arg(quoted)
      .Arg(std::move(list));
}

ChunkPlace PlaceOf(const RiffChunk& chunk) {
  return {chunk.dataOffset - 8, chunk.cksize};
}

// The first "data" chunk at the top level of the file after the form, with how many more
// follow it; "" when there is none.
UiText DataPastTheForm(std::span<const uint8_t> b, const RiffChunk& form) {
  const size_t formEnd = form.bodyEnd + (form.cksize & 1);
  UiText first;
  size_t more = 0;
  for (size_t at = formEnd; at + 8 <= b.size();) {
    const uint32_t size = Le32(b.data() + at + 4);
    if (Quoted(b, at) == "\"data\"") {
      if (first.Empty())
        first = CHV_TEXT("SoundFile",
                         "\"data\" at byte %1, %2 bytes, lies after the RIFF form, which ends at "
                         "byte %3, and is not read")
                    .Arg(std::to_string(at))
                    .Arg(std::to_string(size))
                    .Arg(std::to_string(form.bodyEnd));
      else
        ++more;
    }
    at += 8 + size_t{size} + (size & 1);
  }
  if (more == 1)
    return CHV_TEXT("SoundFile", "%1; 1 more \"data\" chunk after it").Arg(std::move(first));
  if (more > 1)
    return CHV_TEXT("SoundFile", "%1; %2 more \"data\" chunks after it")
        .Arg(std::move(first))
        .Arg(std::to_string(more));
  return first;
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
    return Fault(fault, CHV_TEXT("Engine", "can't descend riff"),
                 CHV_TEXT("Engine", "Chirrava initdat"), RiffProblem(bytes));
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
    if (!riff.Ascend(chunk))
      return Fault(fault, CHV_TEXT("Engine", "can't ascend vers"), CHV_TEXT("Engine", "bnplay"),
                   CHV_TEXT("SoundFile", "\"vers\" runs past the end of the form"));
  }

  if (!riff.Descend(StringToFourCC("rule"), form, chunk))
    return Fault(fault, CHV_TEXT("Engine", "can't descend rule"), CHV_TEXT("Engine", "bnplay"),
                 MissingChunk(bytes, form, "rule"));
  out.rulePlace = PlaceOf(chunk);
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
  if (!riff.Ascend(chunk))
    return Fault(fault, CHV_TEXT("Engine", "can't ascend rule"), CHV_TEXT("Engine", "bnplay"),
                 CHV_TEXT("SoundFile", "\"rule\" runs past the end of the form"));

  if (!riff.Descend(StringToFourCC("fmt "), form, chunk))
    return Fault(fault, CHV_TEXT("Engine", "can't descend fmt_"), CHV_TEXT("Engine", "bnplay"),
                 MissingChunk(bytes, form, "fmt "));
  out.fmtPlace = PlaceOf(chunk);
  const size_t fmtAt = out.fmtPlace.at;
  out.fmtBody.resize(chunk.cksize);
  riff.Read(chunk, out.fmtBody.data(), out.fmtBody.size());
  if (!riff.Ascend(chunk))
    return Fault(fault, CHV_TEXT("Engine", "can't ascend fmt_"), CHV_TEXT("Engine", "bnplay"),
                 CHV_TEXT("SoundFile", "\"fmt \" runs past the end of the form"));
  out.format = FormatFromBody(out.fmtBody);
  // nChannels is bytes 2 and 3 of the body: a shorter body does not hold it at all.
  if (out.fmtBody.size() < 4)
    return Fault(fault, CHV_TEXT("Engine", "Unrecognized fmt_: nChannels"),
                 CHV_TEXT("Engine", "bnplay"),
                 CHV_TEXT("SoundFile",
                          "\"fmt \" at byte %1 is %2 bytes, too short to hold nChannels (a format "
                          "has %3)")
                     .Arg(std::to_string(fmtAt))
                     .Arg(std::to_string(out.fmtBody.size()))
                     .Arg(std::to_string(kFmtMinBytes)));
  if (out.format.nChannels == 0 || out.format.nChannels > 2)
    return Fault(fault, CHV_TEXT("Engine", "Unrecognized fmt_: nChannels"),
                 CHV_TEXT("Engine", "bnplay"),
                 CHV_TEXT("SoundFile", "\"fmt \" at byte %1, %2 bytes: nChannels is %3; a sound has 1 or 2")
                     .Arg(std::to_string(fmtAt))
                     .Arg(std::to_string(out.fmtBody.size()))
                     .Arg(std::to_string(out.format.nChannels)));

  while (out.samples.size() < kMaxSamples && riff.Descend(StringToFourCC("data"), form, chunk)) {
    std::vector<uint8_t> sample(chunk.cksize);
    if (sample.empty() || riff.Read(chunk, sample.data(), sample.size()) == 0)
      return Fault(fault, CHV_TEXT("Engine", "can't read data"), CHV_TEXT("Engine", "bnplay"),
                   CHV_TEXT("SoundFile", "\"data\" at byte %1 is empty")
                       .Arg(std::to_string(chunk.dataOffset - 8)));
    if (!riff.Ascend(chunk))
      return Fault(fault, CHV_TEXT("Engine", "can't ascend data"), CHV_TEXT("Engine", "bnplay"),
                   CHV_TEXT("SoundFile", "\"data\" runs past the end of the form"));
    out.samples.push_back(std::move(sample));
    out.samplePlaces.push_back(PlaceOf(chunk));
  }
  // What the search passed over: a sample cut short ends it (the file is truncated), and a
  // sample before "fmt " is never read (the rules that play it then fail their check).
  const std::vector<SeenChunk> seen = FormChunks(bytes, form);
  for (const SeenChunk& c : seen) {
    if (c.id != "\"data\"") continue;
    if (c.at >= riff.Position() && c.available < c.size && out.samples.size() < kMaxSamples)
      return Fault(fault, CHV_TEXT("Engine", "can't read data"), CHV_TEXT("Engine", "bnplay"),
                   CutShort(c));
    if (c.at < fmtAt && fault.detail.Empty())
      fault.detail = CHV_TEXT("SoundFile", "%1 at byte %2 comes before \"fmt \" and is not read")
                         .Arg(c.id)
                         .Arg(std::to_string(c.at));
  }
  // A sample after the end of the form (a writer that did not count it in the RIFF size) is
  // outside what the search looks at.
  if (fault.detail.Empty() && out.samples.size() < kMaxSamples)
    fault.detail = DataPastTheForm(bytes, form);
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
