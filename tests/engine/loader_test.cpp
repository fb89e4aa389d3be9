// Loading sound files: every failure and its message, the limits a file must keep, and the
// state a successful load leaves.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "platform/riff/riff_writer.h"
#include "tests/support/engine_fixture.h"

namespace chv::test {
namespace {

using Mutation = std::function<void(ChvFile&)>;

// One way to spoil a valid sound, and the box the loader must then show. The change is made to the
// ChvFile before it is written, so the chunks themselves stay well formed.
struct FailureCase {
  const char* name;
  Mutation mutate;
  const char* text;  // the message, or a part of it for the limits
  const char* caption;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

// The default of 4000 bytes is enough for excerpts (2204) and grains (401), so a case fails by its
// own change alone.
ChvFile Eight(size_t bytes = 4000) {
  return SimpleSound(bytes);
}

// Works on a copy and replaces only the format body. The sample bytes stay and are read in the new
// format: 4000 bytes are 4000 frames of 8-bit mono but 1000 of 16-bit stereo.
ChvFile WithFmt(ChvFile f, uint16_t channels, uint32_t rate, uint16_t bits) {
  f.fmtBody = MakeFmtBody(channels, rate, bits);
  return f;
}

class LoaderFailure : public EngineTest, public ::testing::WithParamInterface<FailureCase> {};

// Loads the spoiled sound, then tries Play: the refusal must leave the engine unloaded, and bnplay
// must answer with its own message and show Stop as the pressed button.
TEST_P(LoaderFailure, RefusesWithItsMessageOnce) {
  ChvFile f = Eight();
  GetParam().mutate(f);
  EXPECT_FALSE(Load(f));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].text.find(GetParam().text), std::string::npos) << boxes.shown[0].text;
  EXPECT_EQ(boxes.shown[0].caption, GetParam().caption);
  EXPECT_FALSE(engine.Loaded());
  // Nothing of a refused file plays.
  boxes.shown.clear();
  engine.bnplay();
  EXPECT_FALSE(engine.Playing());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "No sound is loaded.");
  EXPECT_EQ(panel.pressed, kStopButtonId);
}

// The last argument makes each case's name part of its test's name, so names must be unique in the
// table and hold only letters, digits and underscores. Cases about a size lie one step past the
// limit, such as 16 rules where 15 fit.
INSTANTIATE_TEST_SUITE_P(
    Table, LoaderFailure,
    ::testing::Values(
        FailureCase{"NoRuleChunk", [](ChvFile& f) { f.rules.clear(); },
                    "the rule chunk holds no rule", "Chirrava initdat"},
        FailureCase{"ThreeChannels", [](ChvFile& f) { f = WithFmt(f, 3, 11025, 8); },
                    "Unrecognized fmt_: nChannels", "bnplay"},
        FailureCase{"NoChannels", [](ChvFile& f) { f = WithFmt(f, 0, 11025, 8); },
                    "Unrecognized fmt_: nChannels", "bnplay"},
        FailureCase{"EmptyData", [](ChvFile& f) { f.samples.push_back({}); }, "can't read data",
                    "bnplay"},
        FailureCase{"SixteenRules", [](ChvFile& f) { f.rules.assign(16, PlainRule()); },
                    "16 rules; at most 15", "Chirrava initdat"},
        FailureCase{"NextOutOfRange", [](ChvFile& f) { f.rules[0].nextB = 1; },
                    "rule 0: nextB 1 is not a rule", "Chirrava initdat"},
        FailureCase{"NegativeNext", [](ChvFile& f) { f.rules[0].nextC = -1; },
                    "rule 0: nextC -1 is not a rule", "Chirrava initdat"},
        FailureCase{"SampleOutOfRange", [](ChvFile& f) { f.rules[0].sampleNo = 1; },
                    "rule 0: sampleNo 1 is not a sample", "Chirrava initdat"},
        FailureCase{"NoSampleAtAll", [](ChvFile& f) { f.samples.clear(); },
                    "rule 0: sampleNo 0 but the file has no sample", "Chirrava initdat"},
        FailureCase{"SampleTooLarge", [](ChvFile& f) { f.samples[0] = Wave8(16385); },
                    "sample 0 is 16385 bytes; at most 16384", "Chirrava initdat"},
        FailureCase{"SampleOfOneFrame",
                    [](ChvFile& f) {
                      // Two channels of 16 bits make a frame of 4 bytes, so a sample of 4 bytes is
                      // exactly one frame.
                      f = WithFmt(f, 2, 11025, 16);
                      f.samples[0].resize(4);
                    },
                    "sample 0 is 4 bytes; it needs more than one frame", "Chirrava initdat"},
        FailureCase{"ShortFmt", [](ChvFile& f) { f.fmtBody.resize(14); }, "fmt_ chunk is 14 bytes",
                    "Chirrava initdat"},
        FailureCase{"TwelveBits", [](ChvFile& f) { f = WithFmt(f, 1, 11025, 12); },
                    "wBitsPerSample 12", "Chirrava initdat"},
        FailureCase{"RateZero", [](ChvFile& f) { f = WithFmt(f, 1, 0, 8); }, "nSamplesPerSec 0",
                    "Chirrava initdat"},
        FailureCase{"RateAbsurd", [](ChvFile& f) { f = WithFmt(f, 1, 4000000000u, 8); },
                    "nSamplesPerSec 4000000000", "Chirrava initdat"},
        FailureCase{"ExcerptOnSixteenBits",
                    [](ChvFile& f) {
                      // The sample keeps its 4000 bytes, more than the 2204 an excerpt needs, so
                      // it is the sample width that is refused and not the length.
                      f = WithFmt(f, 1, 11025, 16);
                      f.rules[0].excerpt = 1;
                    },
                    "rule 0: excerpts need 8-bit samples", "Chirrava initdat"},
        FailureCase{"ExcerptOnShortSample",
                    [](ChvFile& f) {
                      f.samples[0] = Wave8(2203);
                      f.rules[0].excerpt = 1;
                    },
                    "an excerpt needs a sample of at least 2204 bytes; sample 0 has 2203",
                    "Chirrava initdat"},
        FailureCase{"GrainsOnShortSample",
                    [](ChvFile& f) {
                      // One byte short. The grainLen of 1 below is within 1 to 16, so the sample's
                      // length is the only thing wrong.
                      f.samples[0] = Wave8(400);
                      f.rules[0].grainLen = 1;
                    },
                    "grains need a sample of at least 401 bytes", "Chirrava initdat"},
        FailureCase{"GrainLenTooLong", [](ChvFile& f) { f.rules[0].grainLen = 17; },
                    "grainLen 17 is outside 1 to 16", "Chirrava initdat"},
        FailureCase{"GrainLenNegative", [](ChvFile& f) { f.rules[0].grainLen = -2; },
                    "grainLen -2 is outside 1 to 16", "Chirrava initdat"}),
    [](const auto& p) { return std::string(p.param.name); });

// Failures that the chunk structure causes: the loader's text, then a line naming the file
// and what exactly is wrong.
struct RawCase {
  const char* name;
  std::function<std::vector<uint8_t>()> bytes;
  const char* text;
  const char* caption;
  const char* reason;  // the second line after "cricket.chv: "
};

void PrintTo(const RawCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<uint8_t> Fmt8() {
  return MakeFmtBody(1, 11025, 8);
}
// Takes the record from a whole written file, so it is encoded just as the writer encodes it. The
// offset holds only while the rule chunk comes first in the form.
std::vector<uint8_t> OneRule() {
  ChvFile f = SimpleSound();
  std::vector<uint8_t> bytes = WriteChv(f);
  // The rule chunk's body: after "RIFF" size "chv_" "rule" size.
  return std::vector<uint8_t>(bytes.begin() + 20, bytes.begin() + 20 + kRuleRecordBytes);
}

// Overwrites four bytes in place, lowest first as RIFF stores its sizes: 9000 is 0x2328 and
// becomes 28 23 00 00. The caller must keep at + 4 within the vector, since nothing here checks or
// grows it.
void SetLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

class LoaderStructure : public EngineTest, public ::testing::WithParamInterface<RawCase> {};

// Hands the loader raw bytes, so a file can be broken in its structure too. The text is compared
// whole, which also pins the positions and sizes in the reason.
TEST_P(LoaderStructure, RefusesWithItsMessageOnce) {
  Provide(GetParam().bytes());
  EXPECT_FALSE(engine.initdat(sound));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            std::string(GetParam().text) + "\ncricket.chv: " + GetParam().reason);
  EXPECT_EQ(boxes.shown[0].caption, GetParam().caption);
}

// Positions in the reasons follow from the layout of SimpleSound(): 12 bytes of RIFF header, the
// rule chunk at 12 with its 60-byte body from 20, the format chunk at 80 with 16 bytes from 88,
// and the data chunk at 104 with 4000 bytes from 112. The file ends at 4112, and the RIFF size,
// which leaves out the first 8 bytes, is 4104.
INSTANTIATE_TEST_SUITE_P(
    Table, LoaderStructure,
    ::testing::Values(
        RawCase{"Garbage",
                [] {
                  return std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'};
                },
                "can't descend riff", "Chirrava initdat",
                "only 5 bytes, too few for a RIFF header"},
        RawCase{"Empty", [] { return std::vector<uint8_t>{}; }, "can't descend riff",
                "Chirrava initdat", "the file is empty"},
        RawCase{"NotRiff",
                [] {
                  auto b = WriteChv(SimpleSound());
                  b[0] = 0x89;
                  return b;
                },
                "can't descend riff", "Chirrava initdat",
                "not a RIFF file: it starts with \"\\x89IFF\""},
        RawCase{"OtherForm", [] { return RiffWriter("WAVE").Chunk("rule", OneRule()).Finish(); },
                "can't descend riff", "Chirrava initdat",
                "a RIFF file of form \"WAVE\", not \"chv_\""},
        RawCase{"FormLongerThanFile",
                [] {
                  auto b = WriteChv(SimpleSound());
                  // Near the top of 32 bits, and -16 if taken as signed, so the claim has to be
                  // compared and printed as unsigned: 4294967280 against the 4104 that follow.
                  SetLe32(b, 4, 0xFFFFFFF0u);
                  return b;
                },
                "can't descend riff", "Chirrava initdat",
                "cut short: its RIFF chunk claims 4294967280 bytes, 4104 follow"},
        RawCase{"TruncatedFile",
                [] {
                  auto b = WriteChv(SimpleSound());
                  // The RIFF size still says 4104 while the file shrinks from 4112 to 4012 bytes,
                  // which leaves 4004 after the first 8.
                  b.resize(b.size() - 100);
                  return b;
                },
                "can't descend riff", "Chirrava initdat",
                "cut short: its RIFF chunk claims 4104 bytes, 4004 follow"},
        RawCase{"RuleSizePastItsParent",
                [] {
                  auto b =
                      RiffWriter("chv_").Chunk("rule", OneRule()).Chunk("fmt ", Fmt8()).Finish();
                  // The file is 104 bytes long and the rule body starts at 20, hence the 84 that
                  // follow. The claim is the largest signed 32-bit value, so adding the start to
                  // it in that type would overflow.
                  SetLe32(b, 16, 0x7FFFFFFFu);  // the rule chunk's size
                  return b;
                },
                "can't descend rule", "bnplay",
                "\"rule\" at byte 12 claims 2147483647 bytes, 84 follow"},
        RawCase{"NoFmt", [] { return RiffWriter("chv_").Chunk("rule", OneRule()).Finish(); },
                "can't descend fmt_", "bnplay",
                "no \"fmt \" chunk where it is searched; the form holds \"rule\" at byte 12"},
        // Chunks are searched forward only: a "rule" before "vers" is never seen.
        RawCase{"RuleBeforeVers",
                [] {
                  // The search for "vers" passes over the rule chunk and stops at byte 80; the
                  // search for "rule" goes on from there. The version chunk takes 8 + 2 bytes,
                  // which puts "fmt " at 90 and "data" at 90 + 24 = 114.
                  const uint8_t vers[2] = {1, 0};
                  return RiffWriter("chv_")
                      .Chunk("rule", OneRule())
                      .Chunk("vers", vers)
                      .Chunk("fmt ", Fmt8())
                      .Chunk("data", Wave8(4000))
                      .Finish();
                },
                "can't descend rule", "bnplay",
                "no \"rule\" chunk where it is searched; the form holds \"rule\" at byte 12, "
                "\"vers\" at byte 80, \"fmt \" at byte 90, \"data\" at byte 114"},
        // A sample claiming more bytes than the file has: the file was cut inside it.
        RawCase{"DataLongerThanTheForm",
                [] {
                  auto b = WriteChv(SimpleSound());
                  // Bytes 104 to 107 hold the tag and 108 to 111 the size. The RIFF size stays
                  // right, so the outer check passes and the sample's own is the one that fails.
                  SetLe32(b, 108, 9000);  // the data chunk's size
                  return b;
                },
                "can't read data", "bnplay", "\"data\" at byte 104 claims 9000 bytes, 4000 follow"},
        // Samples come after "fmt "; one before it is skipped by the search, and the rule that
        // plays it then names a sample the file does not have.
        RawCase{"DataBeforeRule",
                [] {
                  // The search for the format passes the sample at byte 12, and nothing follows
                  // the format, so no sample is loaded and rule 0 has nothing to play.
                  return RiffWriter("chv_")
                      .Chunk("data", Wave8(4000))
                      .Chunk("rule", OneRule())
                      .Chunk("fmt ", Fmt8())
                      .Finish();
                },
                "rule 0: sampleNo 0 but the file has no sample", "Chirrava initdat",
                "\"data\" at byte 12 comes before \"fmt \" and is not read"},
        // A sample written after the form (the RIFF size does not count it) is never searched.
        RawCase{"DataAfterTheForm",
                [] {
                  auto b =
                      RiffWriter("chv_").Chunk("rule", OneRule()).Chunk("fmt ", Fmt8()).Finish();
                  const auto after = RiffWriter("chv_").Chunk("data", Wave8(4000)).Finish();
                  // Leaves out the second file's 12-byte RIFF header, so its data chunk starts
                  // right at byte 104, where the first form ends. The first header still gives its
                  // size as 96.
                  b.insert(b.end(), after.begin() + 12, after.end());
                  return b;
                },
                "rule 0: sampleNo 0 but the file has no sample", "Chirrava initdat",
                "\"data\" at byte 104, 4000 bytes, lies after the RIFF form, which ends at byte "
                "104, and is not read"},
        // A format chunk too short to hold nChannels: its missing bytes are not a channel count.
        RawCase{"TwoByteFmt",
                [] {
                  // These two bytes fill only the first field of a format, wFormatTag; nChannels
                  // would be bytes 2 and 3.
                  const uint8_t fmt[2] = {1, 0};
                  return RiffWriter("chv_")
                      .Chunk("rule", OneRule())
                      .Chunk("fmt ", fmt)
                      .Chunk("data", Wave8(4000))
                      .Finish();
                },
                "Unrecognized fmt_: nChannels", "bnplay",
                "\"fmt \" at byte 80 is 2 bytes, too short to hold nChannels (a format has 16)"},
        RawCase{"ThreeChannels", [] { return WriteChv(WithFmt(SimpleSound(), 3, 11025, 8)); },
                "Unrecognized fmt_: nChannels", "bnplay",
                "\"fmt \" at byte 80, 16 bytes: nChannels is 3; a sound has 1 or 2"},
        // A broken limit names the chunk that holds it.
        RawCase{"RateZero", [] { return WriteChv(WithFmt(SimpleSound(), 1, 0, 8)); },
                "Unrecognized fmt_: nSamplesPerSec 0 (1000 to 96000)", "Chirrava initdat",
                "\"fmt \" at byte 80, 16 bytes"},
        RawCase{"NextOutOfRange",
                [] {
                  ChvFile f = SimpleSound();
                  f.rules[0].nextB = 1;
                  return WriteChv(f);
                },
                "rule 0: nextB 1 is not a rule (0 to 0)", "Chirrava initdat",
                "\"rule\" at byte 12, 60 bytes"},
        RawCase{"SampleTooLarge",
                [] {
                  ChvFile f = SimpleSound();
                  // One byte over. The reason gives 16385, the size stored in the chunk, without
                  // the pad byte that RIFF puts after an odd body.
                  f.samples[0] = Wave8(16385);
                  return WriteChv(f);
                },
                "sample 0 is 16385 bytes; at most 16384 fit", "Chirrava initdat",
                "\"data\" at byte 104, 16385 bytes"},
        RawCase{"NoSampleAtAll",
                [] {
                  ChvFile f = SimpleSound();
                  f.samples.clear();
                  return WriteChv(f);
                },
                "rule 0: sampleNo 0 but the file has no sample", "Chirrava initdat",
                "\"rule\" at byte 12, 60 bytes; no \"data\" chunk follows \"fmt \""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(EngineTest, MissingFileIsNamedWithTheReason) {
  EXPECT_FALSE(engine.initdat(sound));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "can't open .chv file\ncricket.chv: No such file or directory");
  EXPECT_EQ(boxes.shown[0].caption, "Chirrava initdat");
}

struct AllocationCase {
  const char* name;
  // The allocator fails by size, so a case picks its buffer by size alone; two buffers of one size
  // could not be told apart.
  size_t failSize;
  const char* text;
  const char* caption;
};

void PrintTo(const AllocationCase& c, std::ostream* os) {
  *os << c.name;
}

class AllocationFailures : public EngineTest,
                           public ::testing::WithParamInterface<AllocationCase> {};

TEST_P(AllocationFailures, HaveTheirMessagesAndLeaveNothingLoaded) {
  const AllocationCase& c = GetParam();
  allocator.failSize = c.failSize;
  EXPECT_FALSE(Load(SimpleSound()));
  EXPECT_FALSE(engine.Loaded());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, c.text);
  EXPECT_EQ(boxes.shown[0].caption, c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AllocationFailures,
    ::testing::Values(
        AllocationCase{"Sample", LoadedSound::kSampleBufferBytes, "can't read data", "bnplay"},
        // One second at 11,025 bytes a second.
        AllocationCase{"Pause", 11025, "can't alloc pause", "initdat"},
        AllocationCase{"Grains", kSampleCapacity, "can't alloc mix dat", "initdat"}),
    [](const auto& p) { return std::string(p.param.name); });

// Loading asks for the device's capabilities, so a missing card is reported at the load and not at
// the first Play. The hook fails that one operation and lets the rest succeed.
TEST_F(EngineTest, NoDeviceFailsTheLoad) {
  device.SetFaultHook([](OfflineWaveOut::Op op, const WAVEHDR*) {
    return op == OfflineWaveOut::Op::GetDevCaps ? MMSYSERR_NODRIVER : MMSYSERR_NOERROR;
  });
  EXPECT_FALSE(Load(SimpleSound()));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            "Can't get Wave device capabilities.\nIs sound card correctly configured?");
  EXPECT_EQ(boxes.shown[0].caption, "initdat Chirrava");
}

// A version too new for the engine is refused without a box; the explanation waits until Play is
// pressed. TooNew() keeps the reason, and both a failed and a successful later load must clear it.
TEST_F(EngineTest, NewerVersionLoadsNothingSaysNothingAndPlayRefuses) {
  ChvFile f = SimpleSound();
  f.hasVers = true;
  f.version = 2;
  EXPECT_FALSE(Load(f));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(engine.TooNew());
  EXPECT_EQ(engine.Sound().sampleCount, 0);
  panel.pressed = kPlayButtonId;
  engine.bnplay();
  EXPECT_FALSE(engine.Playing());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "This sound requires an updated version of Chirrava.");
  EXPECT_EQ(boxes.shown[0].caption, "Chirrava bnplay");
  EXPECT_EQ(panel.pressed, kStopButtonId);
  EXPECT_EQ(panel.repaints, 1);

  // Every load starts afresh: after a file that cannot even be read, Play speaks of no sound
  // rather than of the too-new file that is no longer chosen.
  files.Files().clear();
  boxes.shown.clear();
  EXPECT_FALSE(engine.initdat(sound));
  EXPECT_FALSE(engine.TooNew());
  boxes.shown.clear();
  engine.bnplay();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "No sound is loaded.");
  EXPECT_FALSE(Load(f));
  EXPECT_TRUE(engine.TooNew());
  EXPECT_TRUE(Load(SimpleSound()));
  EXPECT_FALSE(engine.TooNew());
}

TEST_F(EngineTest, VersionFlagByteAndReservedWordsHaveNoEffect) {
  // Plays a file and notes the data headers' lengths after each finished buffer: 12 rounds of four
  // slots, 48 numbers. Each load seeds the generator from the clock, so at the same time both
  // traces draw the same random numbers and only the files can make them differ. Draining at the
  // end keeps late finishes out of the next trace.
  auto traceOf = [this](const ChvFile& f) {
    EXPECT_TRUE(Load(f));
    engine.bnplay();
    std::vector<uint32_t> lengths;
    for (int i = 0; i < 12; ++i) {
      PlayBuffers(1);
      for (const auto& h : engine.Stream().dataHdr) lengths.push_back(h.dwBufferLength);
    }
    engine.bnstop();
    DrainMessages();
    return lengths;
  };
  ChvFile plain = ChirpSound();
  plain.hasVers = true;
  plain.versFlags = 0;
  ChvFile odd = plain;
  odd.versFlags = 0xFF;
  odd.reserved.assign(odd.rules.size(), {-1, 1234, 32767, -32768});
  EXPECT_EQ(traceOf(plain), traceOf(odd));
}

// Two whole records make 120 bytes, and the remainder must not count as a third. Of the eleven
// samples the first ten are kept, and the last, of 600 bytes, is left out.
TEST_F(EngineTest, RuleBodyRemainderAndExtraDataChunksAreIgnored) {
  ChvFile f = SimpleSound();
  f.rules = {PlainRule(), PlainRule()};
  for (int i = 0; i < 11; ++i) f.samples.push_back(Wave8(500 + 10 * i));
  // Drops the 4000-byte sample that SimpleSound() brings, so sample i has 500 + 10 * i bytes and
  // the tenth, number 9, has 590.
  f.samples.erase(f.samples.begin());
  std::vector<uint8_t> bytes = WriteChv(f);
  // Grow the rule chunk from 120 to 130 bytes: ten bytes that are not a whole record.
  RiffWriter w("chv_");
  std::vector<uint8_t> rules(bytes.begin() + 20, bytes.begin() + 20 + 120);
  rules.resize(130, 0xEE);
  w.Chunk("rule", rules).Chunk("fmt ", f.fmtBody);
  for (const auto& s : f.samples) w.Chunk("data", s);
  Provide(w.Finish());
  ASSERT_TRUE(engine.initdat(sound)) << (boxes.shown.empty() ? "" : boxes.shown[0].text);
  EXPECT_EQ(engine.Sound().sampleCount, 10);
  EXPECT_EQ(engine.Sound().sampleLen[9], 590);
}

TEST_F(EngineTest, SuccessfulLoadSetsUpEveryBuffer) {
  // Values the load must overwrite, so that a field merely left at its start value cannot pass.
  Stream().curLevel = 7;
  Stream().repeatCount = 3;
  ASSERT_TRUE(Load(SimpleSound(1000)));
  EXPECT_EQ(files.Requested().back(), "cricket.chv");
  EXPECT_EQ(engine.Stream().curLevel, 100);
  EXPECT_EQ(engine.Stream().repeatCount, 0);
  EXPECT_EQ(engine.Stream().curRule, -1);
  EXPECT_EQ(engine.Sound().sampleCount, 1);
  EXPECT_EQ(engine.Sound().sampleLen[0], 1000);
  EXPECT_EQ(engine.Sound().bytesPerSec, 11025u);
  // 11025 / 1000, rounded down.
  EXPECT_EQ(engine.Sound().bytesPerMs, 11);
  EXPECT_EQ(engine.WaveFormat().wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(engine.WaveFormat().nSamplesPerSec, 11025u);
  for (int s = 0; s < kSlots; ++s) {
    // Data headers carry 0 to 3 and pause headers 4 to 7, so a header's dwUser tells both its slot
    // and its kind.
    EXPECT_EQ(engine.Stream().dataHdr[s].dwUser, static_cast<uintptr_t>(s));
    EXPECT_EQ(engine.Stream().pauseHdr[s].dwUser, static_cast<uintptr_t>(s + 4));
    EXPECT_EQ(engine.Stream().dataHdr[s].dwLoops, 1u);
    EXPECT_EQ(engine.Stream().pauseHdr[s].lpData, engine.Sound().pauseBuf[s].get());
    EXPECT_EQ(engine.Stream().slotLevel[s], -1);
    EXPECT_EQ(engine.Stream().slotPause[s], 0);
    // Unsigned 8-bit sound rests at 0x80, its middle; zero bytes would be the lowest level and not
    // silence.
    for (uint32_t i = 0; i < engine.Sound().bytesPerSec; ++i)
      ASSERT_EQ(engine.Sound().pauseBuf[s][i], 0x80);
  }
  // The generator is seeded with the low 16 bits of the time in seconds.
  EXPECT_EQ(random.State(), 0x5678u);
}

// 22050 frames of 2 channels with 2 bytes each make 88200 bytes a second. Signed 16-bit sound
// rests at 0, unlike the 0x80 of 8-bit sound.
TEST_F(EngineTest, SixteenBitStereoPausesAreZeroBytesOfOneSecond) {
  ChvFile f = SimpleSound();
  f.fmtBody = MakeFmtBody(2, 22050, 16);
  ASSERT_TRUE(Load(f));
  EXPECT_EQ(engine.Sound().bytesPerSec, 88200u);
  for (int s = 0; s < kSlots; ++s)
    for (uint32_t i = 0; i < 88200; ++i) ASSERT_EQ(engine.Sound().pauseBuf[s][i], 0);
}

// A name of 39 characters opens its file of 43; a longer one is refused rather than cut,
// since the cut name may be another sound's.
TEST_F(EngineTest, SoundNamesOfUpTo39CharactersOpenAndLongerOnesAreRefused) {
  files.Files()[std::string(39, 'n') + ".chv"] = WriteChv(SimpleSound());
  sound = std::string(39, 'n');
  EXPECT_TRUE(engine.initdat(sound));
  EXPECT_EQ(files.Requested().back().size(), 43u);
  // The empty name must stay last: the boxes are cleared on each pass, and the check after the
  // loop reads the one it leaves.
  for (const std::string& name : {std::string(40, 'n'), std::string()}) {
    boxes.shown.clear();
    const size_t asked = files.Requested().size();
    EXPECT_FALSE(engine.initdat(name)) << name.size();
    EXPECT_EQ(files.Requested().size(), asked) << "a refused name was looked up";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.substr(0, boxes.shown[0].text.find('\n')),
              "can't open .chv file");
  }
  EXPECT_EQ(boxes.shown[0].text, "can't open .chv file\n.chv: the sound has no name");
}

// Loading over a playing sound must stop and close the device, since its queued headers point into
// buffers that the load replaces. This is no error, so no box may appear.
TEST_F(EngineTest, LoadingWhilePlayingStopsAndFreesTheOldSoundFirst) {
  ASSERT_TRUE(Load(SimpleSound()));
  engine.bnplay();
  ASSERT_TRUE(engine.Playing());
  ASSERT_TRUE(Load(ChirpSound()));
  EXPECT_FALSE(engine.Playing());
  EXPECT_FALSE(device.IsOpen());
  EXPECT_TRUE(boxes.shown.empty());
  // The old device's finishes, still in the queue, touch nothing of the new sound.
  DrainMessages();
  // Flags of 0 mean that no header is prepared, queued or marked done, so a late finish has not
  // been taken for one of the new sound's.
  for (const auto& h : engine.Stream().dataHdr) EXPECT_EQ(h.dwFlags, 0u);
  engine.bnplay();
  EXPECT_TRUE(engine.Playing());
}

// Freeing must leave a state that can be freed again, with the sample pointer reset to null
// instead of pointing at released memory.
TEST_F(EngineTest, FreedatTwiceIsHarmless) {
  ASSERT_TRUE(Load(SimpleSound()));
  engine.freedat();
  engine.freedat();
  EXPECT_FALSE(engine.Loaded());
  EXPECT_EQ(engine.Sound().sampleData[0], nullptr);
}

}  // namespace
}  // namespace chv::test
