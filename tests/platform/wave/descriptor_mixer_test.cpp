// The mixer's checkpoints and rewinds: mixing again from a past point with another gain gives
// exactly what a mixer that had that gain there from the start gives, every descriptor is
// reported finished once, and a rewind that cannot be exact is refused.
#include "platform/wave/descriptor_mixer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace chv {
namespace {

PCMWAVEFORMAT Format(uint16_t channels, uint16_t bits) {
  PCMWAVEFORMAT f;
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = 8000;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  return f;
}

// Descriptors over data that differs from frame to frame, so that any frame mixed at the
// wrong place or with the wrong gain shows.
class Descriptors {
 public:
  explicit Descriptors(const PCMWAVEFORMAT& f) : frameBytes_(f.nBlockAlign) {}
  WAVEHDR& Make(uint32_t frames, uint32_t loops, uint8_t seed) {
    data_.push_back(std::make_unique<std::vector<uint8_t>>(frames * frameBytes_));
    std::vector<uint8_t>& d = *data_.back();
    for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<uint8_t>(seed + 37 * i + (i * i) % 11);
    headers_.push_back(std::make_unique<WAVEHDR>());
    WAVEHDR& h = *headers_.back();
    h.lpData = d.data();
    h.dwBufferLength = static_cast<uint32_t>(d.size());
    h.dwLoops = loops;
    if (loops > 1) h.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    return h;
  }

 private:
  uint32_t frameBytes_;
  std::vector<std::unique_ptr<std::vector<uint8_t>>> data_;
  std::vector<std::unique_ptr<WAVEHDR>> headers_;
};

// Renders `frames` frames as a device does: in pieces, stopping at every finish.
void Render(DescriptorMixer& m, uint32_t frames, std::vector<int16_t>& out,
            std::vector<WAVEHDR*>& finished, uint32_t piece = 50) {
  uint32_t done = 0;
  while (done < frames) {
    int16_t buf[2 * 50];
    const uint32_t n = m.Render(buf, std::min({frames - done, piece, 50u}), true,
                                [&](WAVEHDR* h) { finished.push_back(h); });
    out.insert(out.end(), buf, buf + 2 * n);
    done += n;
  }
}

// Where the checkpoint is taken, in frames of the queue below (A: 120 frames x 3 passes, B:
// 70, C: 90 x 2, then `late`, 60 x 2, pushed right after the checkpoint), what happens to the
// gains before it, and how far after it the new volume is set (a device splices the new volume
// in later where the checkpoint's frames are already heard).
struct Point {
  const char* name;
  uint32_t at;
  bool rampRunning;  // a gain change 20 frames before the checkpoint, still ramping there
  uint32_t splice;
};
constexpr Point kPoints[] = {
    {"AtABoundary", 360, false, 0},             // A has just finished
    {"InsideALoop", 250, false, 30},            // in A's third pass
    {"InAGainRamp", 400, true, 0},              // inside B, during a ramp
    {"InAGainRampSplicedInIt", 400, true, 30},  // the new volume comes while it still ramps
    {"AtALoopTurn", 240, true, 0},              // between two passes of A, during a ramp
};

struct Layout {
  const char* name;
  uint16_t channels, bits;
};
constexpr Layout kLayouts[] = {
    {"Mono8", 1, 8}, {"Stereo8", 2, 8}, {"Mono16", 1, 16}, {"Stereo16", 2, 16}};

void PrintTo(const Point& p, std::ostream* os) {
  *os << p.name;
}
void PrintTo(const Layout& l, std::ostream* os) {
  *os << l.name;
}

class RewindTest : public testing::TestWithParam<std::tuple<Layout, Point>> {};

TEST_P(RewindTest, MixesAgainAsIfTheNewGainHadBeenThere) {
  const auto [layout, point] = GetParam();
  const PCMWAVEFORMAT f = Format(layout.channels, layout.bits);
  Descriptors d(f);
  WAVEHDR& a = d.Make(120, 3, 1);
  WAVEHDR& b = d.Make(70, 1, 90);
  WAVEHDR& c = d.Make(90, 2, 17);
  WAVEHDR& late = d.Make(60, 2, 200);
  const uint32_t total = 360 + 70 + 180 + 120;
  constexpr uint32_t kOld = 0x90004000, kNew = 0x2000C000;
  const uint32_t rampAt = point.rampRunning ? point.at - 20 : 0;

  // What should come out: the new volume set `splice` frames after the checkpoint.
  DescriptorMixer fresh(f);
  fresh.SetVolume(0xFFFFFFFFu);
  for (WAVEHDR* h : {&a, &b, &c}) ASSERT_TRUE(fresh.Push(*h));
  std::vector<int16_t> want;
  std::vector<WAVEHDR*> wantFinished;
  Render(fresh, rampAt, want, wantFinished);
  if (point.rampRunning) fresh.SetVolume(kOld);
  Render(fresh, point.at - rampAt, want, wantFinished);
  ASSERT_TRUE(fresh.Push(late));
  Render(fresh, point.splice, want, wantFinished);
  fresh.SetVolume(kNew);
  Render(fresh, total - point.at - point.splice, want, wantFinished);

  // The same mixed on past finishes and into the second pass of `late`, with another volume
  // on the way, then rewound and mixed again.
  DescriptorMixer mixer(f);
  mixer.SetVolume(0xFFFFFFFFu);
  for (WAVEHDR* h : {&a, &b, &c}) ASSERT_TRUE(mixer.Push(*h));
  std::vector<int16_t> got;
  std::vector<WAVEHDR*> finished;
  Render(mixer, rampAt, got, finished, 33);
  if (point.rampRunning) mixer.SetVolume(kOld);
  Render(mixer, point.at - rampAt, got, finished, 33);
  const DescriptorMixer::Checkpoint checkpoint = mixer.TakeCheckpoint();
  const uint64_t finishesThen = mixer.Finishes();
  ASSERT_TRUE(mixer.Push(late));
  std::vector<int16_t> overwritten;
  Render(mixer, 50, overwritten, finished, 33);
  mixer.SetVolume(0x1000F000);
  Render(mixer, total - 90 - point.at, overwritten, finished, 33);
  ASSERT_GT(mixer.Finishes(), finishesThen) << "the rewind must undo a finish";

  ASSERT_TRUE(mixer.Rewind(checkpoint));
  EXPECT_EQ(mixer.Finishes(), finishesThen);
  Render(mixer, point.splice, got, finished, 41);
  mixer.SetVolume(kNew);
  Render(mixer, total - point.at - point.splice, got, finished, 41);

  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i)
    ASSERT_EQ(got[i], want[i]) << "frame " << i / 2 << " channel " << i % 2;
  EXPECT_EQ(finished, wantFinished) << "each descriptor reported once, in order";
  EXPECT_EQ(finished, (std::vector<WAVEHDR*>{&a, &b, &c, &late}));
}

INSTANTIATE_TEST_SUITE_P(LayoutsAndPoints, RewindTest,
                         testing::Combine(testing::ValuesIn(kLayouts), testing::ValuesIn(kPoints)),
                         [](const testing::TestParamInfo<std::tuple<Layout, Point>>& p) {
                           return std::string(std::get<0>(p.param).name) +
                                  std::get<1>(p.param).name;
                         });

// A rewind that cannot be exact changes nothing: the mixer goes on as if it had not been
// asked. The queue holds eight descriptors of 10 frames at the checkpoint; all of them finish,
// then `pushedSince` more are pushed.
struct Refusal {
  const char* name;
  uint32_t pushedSince;
  bool clearSince;
  bool drySince;
  bool rewinds;
};
constexpr Refusal kRefusals[] = {
    {"AllSlotsStillHeld", DescriptorMixer::kCapacity - 8, false, false, true},
    {"ASlotTakenByALaterPush", DescriptorMixer::kCapacity - 7, false, false, false},
    {"QueueClearedSince", 1, true, false, false},
    {"QueueRanDrySince", 1, false, true, false},
};

void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.name;
}

class RefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(RefusalTest, RefusesWhatItCannotRestore) {
  const Refusal r = GetParam();
  const PCMWAVEFORMAT f = Format(1, 16);
  Descriptors d(f);
  DescriptorMixer mixer(f);
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(mixer.Push(d.Make(10, 1, static_cast<uint8_t>(i))));
  const DescriptorMixer::Checkpoint checkpoint = mixer.TakeCheckpoint();
  std::vector<int16_t> out;
  std::vector<WAVEHDR*> finished;
  Render(mixer, 80, out, finished);
  if (r.drySince) Render(mixer, 5, out, finished);  // silence: nothing is queued
  if (r.clearSince) mixer.Clear([](WAVEHDR*) {});
  for (uint32_t i = 0; i < r.pushedSince; ++i)
    ASSERT_TRUE(mixer.Push(d.Make(10, 1, static_cast<uint8_t>(100 + i))));

  const DescriptorMixer::Checkpoint before = mixer.TakeCheckpoint();
  EXPECT_EQ(mixer.Rewind(checkpoint), r.rewinds);
  const DescriptorMixer::Checkpoint after = mixer.TakeCheckpoint();
  if (r.rewinds) {
    EXPECT_EQ(after.count, 8 + r.pushedSince);
    EXPECT_EQ(after.finishes, checkpoint.finishes);
  } else {
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "a refused rewind changed it";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& p) { return p.param.name; });

// However a descriptor leaves the queue after a rewind (rendered again, or handed back by a
// clear), its finish is reported once.
TEST(DescriptorMixerRewind, AClearAfterARewindHandsBackOnlyWhatWasNotReported) {
  const PCMWAVEFORMAT f = Format(1, 8);
  Descriptors d(f);
  DescriptorMixer mixer(f);
  WAVEHDR& a = d.Make(10, 1, 1);
  WAVEHDR& b = d.Make(10, 1, 2);
  WAVEHDR& c = d.Make(10, 1, 3);
  for (WAVEHDR* h : {&a, &b, &c}) ASSERT_TRUE(mixer.Push(*h));
  const DescriptorMixer::Checkpoint checkpoint = mixer.TakeCheckpoint();
  std::vector<int16_t> out;
  std::vector<WAVEHDR*> finished;
  Render(mixer, 15, out, finished);
  ASSERT_EQ(finished, std::vector<WAVEHDR*>{&a});
  ASSERT_TRUE(mixer.Rewind(checkpoint));
  std::vector<WAVEHDR*> returned;
  mixer.Clear([&](WAVEHDR* h) { returned.push_back(h); });
  EXPECT_EQ(returned, (std::vector<WAVEHDR*>{&b, &c}));

  // And what is pushed afterwards is reported as usual.
  ASSERT_TRUE(mixer.Push(a));
  Render(mixer, 10, out, finished);
  EXPECT_EQ(finished, (std::vector<WAVEHDR*>{&a, &a}));
}

}  // namespace
}  // namespace chv
