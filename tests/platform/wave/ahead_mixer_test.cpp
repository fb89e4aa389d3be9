// The libpulse output's mixing ahead, driven as that output drives it, against a server that
// plays what it is sent (a frame written again replaces what was there) and a receiver that
// answers each finish as the engine does (unprepare, volume, refill, queue again), stalling
// where a case says. Whatever the stalls, the server ends up playing what a plain mixer plays
// with every answer in time: each volume from its own descriptor on, or, where the answer came
// after that was heard, from just past what had been played; every finish is reported once,
// in queue order; and a stop hands back every descriptor not reported, once, in queue order.
#include "platform/wave/ahead_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace chv {
namespace {

constexpr PCMWAVEFORMAT kFormat{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16};
constexpr uint64_t kBuffer = 400;  // frames the server holds: how far ahead the mixer runs
constexpr uint64_t kStall = 100;   // frames played before the mixer goes on unanswered
constexpr uint64_t kLead = 5;      // a splice lies this far past the play position
constexpr uint64_t kTick = 10;     // frames played between two requests of the server
constexpr uint64_t kUntil = 6000;  // frames played in all
constexpr uint32_t kStartVolume = 0xC000A000u;

// The descriptors the receiver keeps queued, in turn: one of no length, two that loop.
struct Shape {
  uint32_t frames;
  uint32_t loops;
};
constexpr std::array<Shape, 5> kShapes{{{230, 1}, {70, 3}, {0, 1}, {150, 1}, {110, 2}}};

// Where finish k (counted from 0) lies in the stream: the descriptors play back to back.
uint64_t Boundary(size_t k) {
  uint64_t at = 0;
  for (size_t i = 0; i <= k; ++i) at += uint64_t{kShapes[i % 5].frames} * kShapes[i % 5].loops;
  return at;
}

// The volume finish k's answer sets: each differs from the one before on both channels.
uint32_t VolumeOf(size_t k) {
  const auto left = static_cast<uint32_t>(0x3000 + 0x2200 * (k % 6));
  const auto right = static_cast<uint32_t>(0xF000 - 0x1900 * (k % 5));
  return right << 16 | left;
}

// The engine's side: the descriptors, each refilled with new data in its own answer (data that
// differs from frame to frame and from fill to fill, so any frame mixed from the wrong fill,
// at the wrong place or with the wrong gain shows).
class Descriptors {
 public:
  Descriptors() {
    for (size_t slot = 0; slot < kShapes.size(); ++slot) Fill(slot, 0);
  }
  WAVEHDR& Header(size_t slot) { return headers_[slot]; }
  size_t SlotOf(const WAVEHDR* h) const { return static_cast<size_t>(h - headers_.data()); }
  void Fill(size_t slot, int fill) {
    std::vector<int16_t>& d = data_[slot];
    d.resize(kShapes[slot].frames);
    for (size_t i = 0; i < d.size(); ++i)
      d[i] = static_cast<int16_t>(
          (i * 977 + slot * 3001 + static_cast<size_t>(fill) * 7919) % 24000 - 12000);
    WAVEHDR& h = headers_[slot];
    h = WAVEHDR{};
    h.lpData = reinterpret_cast<uint8_t*>(d.data());
    h.dwBufferLength = static_cast<uint32_t>(2 * d.size());
    h.dwLoops = kShapes[slot].loops;
    if (h.dwLoops > 1) h.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
  }

 private:
  std::array<std::vector<int16_t>, 5> data_;
  std::array<WAVEHDR, 5> headers_{};
};

// The device around the mixer, as the libpulse output is, and the server it sends to.
class Device {
 public:
  Device() : ahead(kFormat, kStartVolume) { ahead.Allocate(4 * kBuffer); }

  // The server asks for its buffer to be filled up (its write callback; the output's Pump).
  void Fill(uint64_t playing, bool wake) {
    const bool goOn = !ahead.Answered() && playing - ahead.StoppedAt() > kStall;
    const AheadMixer::Mixed mixed = ahead.Mix(playing + kBuffer, goOn, playing);
    Send(sent, ahead.Rendered());
    if (mixed.finished && wake) woken = true;
  }
  void Pump(uint64_t playing, std::vector<WAVEHDR*>& delivered) {
    ahead.AnswersOver();
    Fill(playing, false);
    ahead.TakeFinished(delivered);
  }
  void Unprepare(const WAVEHDR& h) {
    if (ahead.Unprepared(&h)) woken = true;
  }
  void SetVolume(uint32_t value, uint64_t playing) {
    std::optional<uint64_t> splice;
    if (ahead.AnswerMarked()) splice = playing + kLead;
    const std::optional<uint64_t> changed = ahead.SetVolume(value, splice);
    if (changed && *changed < sent) Send(*changed, sent);
  }
  void Write(WAVEHDR& h, uint64_t playing) {
    ASSERT_TRUE(ahead.Push(h));
    if (ahead.Answered()) Fill(playing, true);
  }
  // The engine's stop: the loop broken, then the queue back, faded from just past what is
  // heard, as the output's Reset does. With `asked`, the server asks for more while the stop
  // waits for the play position, as the output's main loop may.
  std::vector<WAVEHDR*> Stop(uint64_t playing, bool asked) {
    std::vector<WAVEHDR*> back;
    ahead.BreakLoop();
    if (asked) Fill(playing, true);
    uint64_t start = std::max(playing + kLead, ahead.Oldest());
    if (start > sent && sent >= ahead.Oldest()) start = sent;
    fadeStart = start;
    silentTo = std::max(sent, start + AheadMixer::kRampFrames);
    ahead.FadeOut(start, silentTo, true);
    Send(std::min(start, sent), silentTo);
    sent = start + AheadMixer::kRampFrames;
    ahead.Clear(back);
    return back;
  }

  AheadMixer ahead;
  std::vector<int16_t> heard;  // the server's frames, by stream frame
  uint64_t sent = 0;
  bool woken = false;
  uint64_t fadeStart = 0, silentTo = 0;

 private:
  void Send(uint64_t from, uint64_t to) {
    if (heard.size() < 2 * to) heard.resize(2 * to);
    while (from < to) {
      uint64_t n = to - from;
      const int16_t* frames = ahead.Frames(from, n);
      std::copy_n(frames, 2 * n, heard.begin() + static_cast<std::ptrdiff_t>(2 * from));
      from += n;
    }
    sent = std::max(sent, to);
  }
};

// The answer to finish `waits` waits until the play position reaches `offset` frames past
// finish `until`'s boundary.
struct Stall {
  size_t waits;
  size_t until;
  int64_t offset;
};
// A volume set outside any answer (the Volume slider) at `offset` frames past finish
// `after`'s boundary, while the receiver stalls.
struct Slider {
  size_t after;
  int64_t offset;
  uint32_t value;
};
struct Case {
  const char* name;
  std::vector<Stall> stalls;
  std::optional<Slider> slider;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

uint64_t At(size_t boundary, int64_t offset) {
  return static_cast<uint64_t>(static_cast<int64_t>(Boundary(boundary)) + offset);
}

// A volume as it was set: by the answer to `finish` (or the slider: none), the play position
// and how far the mixer had mixed then.
struct VolumeSet {
  std::optional<size_t> finish;
  uint32_t value;
  uint64_t playing;
  uint64_t rendered;
};

// Plays the case to kUntil: the device as the output drives it, the receiver answering each
// finish at once unless a stall holds it.
struct Session {
  Descriptors descriptors;
  Device device;
  std::vector<VolumeSet> volumes;
  std::vector<WAVEHDR*> delivered;
  std::deque<WAVEHDR*> unanswered;  // delivered, not yet handled
  size_t answers = 0;

  void Play(const Case& c, uint64_t until) {
    for (size_t slot = 0; slot < kShapes.size(); ++slot)
      ASSERT_NO_FATAL_FAILURE(device.Write(descriptors.Header(slot), 0));
    for (uint64_t playing = 0; playing < until; playing += kTick) {
      device.Fill(playing, true);
      ASSERT_GE(device.sent, playing + kTick) << "the server ran dry at " << playing;
      if (c.slider && playing == At(c.slider->after, c.slider->offset)) {
        volumes.push_back({std::nullopt, c.slider->value, playing, device.ahead.Rendered()});
        device.SetVolume(c.slider->value, playing);
      }
      ASSERT_NO_FATAL_FAILURE(HandleMessages(c, playing));
    }
  }

  // The receiver's event loop: answers what was delivered, in order, and pumps when woken.
  void HandleMessages(const Case& c, uint64_t playing) {
    for (;;) {
      if (!unanswered.empty()) {
        const auto stall = std::find_if(c.stalls.begin(), c.stalls.end(),
                                        [&](const Stall& s) { return s.waits == answers; });
        if (stall != c.stalls.end() && playing < At(stall->until, stall->offset)) return;
        WAVEHDR* h = unanswered.front();
        unanswered.pop_front();
        ASSERT_EQ(h, &descriptors.Header(answers % 5)) << "finishes out of queue order";
        volumes.push_back({answers, VolumeOf(answers), playing, device.ahead.Rendered()});
        device.Unprepare(*h);
        device.SetVolume(VolumeOf(answers), playing);
        const size_t slot = descriptors.SlotOf(h);
        descriptors.Fill(slot, static_cast<int>(answers / 5 + 1));
        ASSERT_NO_FATAL_FAILURE(device.Write(descriptors.Header(slot), playing));
        ++answers;
      } else if (device.woken) {
        device.woken = false;
        std::vector<WAVEHDR*> batch;
        device.Pump(playing, batch);
        unanswered.insert(unanswered.end(), batch.begin(), batch.end());
        delivered.insert(delivered.end(), batch.begin(), batch.end());
      } else {
        return;
      }
    }
  }
};

// Where each volume should apply from. An answer to a finish the mixer went past: from its
// descriptor's start, or from just past what was heard when the answer came after that. Any
// other volume (in time, the mixer waiting at the finish; outside an answer; an answer whose
// chance to be mixed again was taken by such a volume set after its finish was mixed): from
// where the mixer was.
std::vector<std::pair<uint64_t, uint32_t>> Expected(const std::vector<VolumeSet>& volumes) {
  std::vector<std::pair<uint64_t, uint32_t>> out;
  uint64_t settled = 0;  // finishes mixed up to here are mixed again no more
  for (const VolumeSet& v : volumes) {
    if (v.finish && Boundary(*v.finish) > settled && v.rendered > Boundary(*v.finish)) {
      out.emplace_back(std::max(Boundary(*v.finish), v.playing + kLead), v.value);
    } else {
      out.emplace_back(v.rendered, v.value);
      settled = v.rendered;
    }
  }
  return out;
}

// What a plain mixer plays when every answer comes in time and each volume is set at the
// frame given.
std::vector<int16_t> Reference(const std::vector<std::pair<uint64_t, uint32_t>>& volumes,
                               uint64_t until) {
  Descriptors descriptors;
  DescriptorMixer mixer(kFormat);
  mixer.SetVolume(kStartVolume);
  for (size_t slot = 0; slot < kShapes.size(); ++slot) mixer.Push(descriptors.Header(slot));
  std::vector<int16_t> out;
  uint64_t at = 0;
  size_t next = 0;
  size_t finishes = 0;
  while (at < until) {
    while (next < volumes.size() && volumes[next].first <= at)
      mixer.SetVolume(volumes[next++].second);
    uint64_t stop = until;
    if (next < volumes.size()) stop = std::min(stop, volumes[next].first);
    int16_t buffer[2 * 64];
    WAVEHDR* finished = nullptr;
    const uint32_t n =
        mixer.Render(buffer, static_cast<uint32_t>(std::min<uint64_t>(stop - at, 64)), true,
                     [&](WAVEHDR* h) { finished = h; });
    out.insert(out.end(), buffer, buffer + 2 * n);
    at += n;
    if (finished) {
      const size_t slot = descriptors.SlotOf(finished);
      descriptors.Fill(slot, static_cast<int>(finishes / 5 + 1));
      mixer.Push(descriptors.Header(slot));
      ++finishes;
    }
  }
  return out;
}

// Finish 5 ends the first descriptor of the second round (230 frames), after which come a loop,
// one of no length, and so on.
const Case kCases[] = {
    {"EveryAnswerInTime", {}, std::nullopt},
    {"AnsweredBeforeItIsHeard", {{5, 5, -60}}, std::nullopt},
    {"AnsweredAfterItIsHeard", {{5, 5, 40}}, std::nullopt},
    {"AnsweredWhileTheNextIsMixed", {{5, 6, -30}}, std::nullopt},
    {"TwoBoundariesHeardBeforeTheAnswer", {{5, 6, 25}}, std::nullopt},
    {"AtADescriptorOfNoLength", {{6, 7, 15}}, std::nullopt},
    {"TheQueueRanDryAtADescriptorOfNoLength", {{3, 3, 300}}, std::nullopt},
    {"TwoStallsInARow", {{5, 5, 20}, {6, 6, 30}}, std::nullopt},
    {"StallsInEveryRound", {{5, 5, 10}, {11, 11, -50}, {16, 17, 5}}, std::nullopt},
    {"ASliderMovedDuringAStall", {{5, 5, 30}}, Slider{5, -100, 0x50002000u}},
};

class AheadMixerTest : public testing::TestWithParam<Case> {};

TEST_P(AheadMixerTest, TheServerPlaysWhatEveryAnswerInTimeWouldHave) {
  Session run;
  ASSERT_NO_FATAL_FAILURE(run.Play(GetParam(), kUntil));
  // Every stall held the mixer past its boundary: the cases test what they say.
  for (const Stall& s : GetParam().stalls) {
    const auto v = std::find_if(run.volumes.begin(), run.volumes.end(),
                                [&](const VolumeSet& set) { return set.finish == s.waits; });
    ASSERT_NE(v, run.volumes.end());
    ASSERT_GT(v->rendered, Boundary(s.waits)) << "the mixer did not go on at finish " << s.waits;
  }
  const std::vector<std::pair<uint64_t, uint32_t>> expected = Expected(run.volumes);
  const std::vector<int16_t> want = Reference(expected, kUntil);
  ASSERT_GE(run.device.heard.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i)
    ASSERT_EQ(run.device.heard[i], want[i]) << "frame " << i / 2 << " channel " << i % 2;
  ASSERT_GT(run.delivered.size(), 30u);
  for (size_t k = 0; k < run.delivered.size(); ++k)
    ASSERT_EQ(run.delivered[k], &run.descriptors.Header(k % 5))
        << "finish " << k << ": each once, in queue order";
}

INSTANTIATE_TEST_SUITE_P(Stalls, AheadMixerTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& p) { return p.param.name; });

// A stop at any moment: the descriptors come back (delivered before, or handed back by the
// stop) once each, in queue order, whatever was mixed again; the server then holds silence
// from the end of the fade; and what is queued next plays at the volume last set, at once.
struct StopCase {
  const char* name;
  std::vector<Stall> stalls;
  uint64_t stopAt;     // the play position of the stop
  bool asked = false;  // the server asks for more inside the stop
};
void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

const StopCase kStops[] = {
    {"WhileTheMixerWaitsAtAFinish", {}, 1500},
    {"DuringAStallWithFinishesNotDelivered", {{5, 6, 100}}, Boundary(5) - 50},
    {"RightAfterALateAnswerWasMixedAgain", {{5, 6, 10}}, Boundary(6) + 20},
    // Stopped as soon as it started: the first finish is mixed, not yet delivered, when the
    // server asks for more.
    {"AtOnceWhileTheServerAsksForMore", {}, 0, true},
};

class AheadMixerStopTest : public testing::TestWithParam<StopCase> {};

TEST_P(AheadMixerStopTest, HandsBackEveryDescriptorOnceInQueueOrder) {
  const StopCase& c = GetParam();
  Session run;
  // At 0 the stop comes right after the descriptors were written, before anything was
  // delivered; elsewhere after the server's request there and the messages it led to.
  const uint64_t stopped = c.stopAt == 0 ? 0 : c.stopAt + kTick;
  ASSERT_NO_FATAL_FAILURE(run.Play(Case{c.name, c.stalls, std::nullopt}, stopped));
  const std::vector<WAVEHDR*> back = run.device.Stop(stopped, c.asked);

  // Five descriptors were queued, and one more with each answer.
  std::vector<WAVEHDR*> all = run.delivered;
  all.insert(all.end(), back.begin(), back.end());
  ASSERT_EQ(all.size(), 5 + run.answers);
  for (size_t k = 0; k < all.size(); ++k)
    EXPECT_EQ(all[k], &run.descriptors.Header(k % 5)) << "descriptor " << k;

  const Device& d = run.device;
  ASSERT_GE(d.heard.size(), 2 * d.silentTo);
  for (uint64_t f = d.fadeStart + AheadMixer::kRampFrames; f < d.silentTo; ++f)
    ASSERT_TRUE(d.heard[2 * f] == 0 && d.heard[2 * f + 1] == 0)
        << "frame " << f << " after the fade";

  // Played afresh: at the volume last set from its first frame, as a new mixer plays it.
  Descriptors fresh;
  Device& device = run.device;
  ASSERT_NO_FATAL_FAILURE(device.Write(fresh.Header(0), stopped));
  device.Fill(stopped, true);
  DescriptorMixer plain(kFormat);
  plain.SetVolume(run.volumes.empty() ? kStartVolume : run.volumes.back().value);
  WAVEHDR copy = fresh.Header(0);
  plain.Push(copy);
  std::vector<int16_t> want(2 * kShapes[0].frames);
  plain.Render(want.data(), kShapes[0].frames, false, [](WAVEHDR*) {});
  const uint64_t from = d.fadeStart + AheadMixer::kRampFrames;
  for (size_t i = 0; i < want.size(); ++i)
    ASSERT_EQ(d.heard[2 * from + i], want[i]) << "frame " << i / 2 << " after the stop";
}

INSTANTIATE_TEST_SUITE_P(Moments, AheadMixerStopTest, testing::ValuesIn(kStops),
                         [](const testing::TestParamInfo<StopCase>& p) { return p.param.name; });

}  // namespace
}  // namespace chv
