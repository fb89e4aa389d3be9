// A live device can lose its output while a sound plays (the sound server stops, the card is
// unplugged). The engine must say so once, end up stopped with its descriptors free, and play
// again on the next bnplay. Driven on the offline device, which can simulate the loss.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/sound_engine.h"
#include "platform/post/message_queue.h"
#include "platform/wave/offline_wave_out.h"
#include "settings/settings.h"
#include "tests/support/chv_builder.h"

namespace chv {
namespace {

class MemorySoundFiles final : public SoundFiles {
 public:
  bool Read(const std::string& name, std::vector<uint8_t>& out) override {
    auto it = files_.find(name);
    if (it == files_.end()) return false;
    out = it->second;
    return true;
  }
  void Add(const std::string& name, std::vector<uint8_t> bytes) { files_[name] = std::move(bytes); }

 private:
  std::map<std::string, std::vector<uint8_t>> files_;
};

class FakePanel final : public PanelPort {
 public:
  std::string SoundListText() const override { return "chirp"; }
  int16_t Pressed() const override { return pressed; }
  void SetPressed(int16_t id) override { pressed = id; }
  void RepaintButtons() override { ++repaints; }
  int16_t pressed = kStopButtonId;
  int repaints = 0;
};

class RecordingBoxes final : public MessageBoxes {
 public:
  void Show(std::string_view text, std::string_view caption, MessageIcon) override {
    shown.emplace_back(std::string(text), std::string(caption));
  }
  std::vector<std::pair<std::string, std::string>> shown;
};

class DeviceLost : public testing::Test {
 protected:
  void SetUp() override {
    Settings.Volume = 50;
    Settings.Tempo = 50;
    files.Add("chirp.chv", test::Bytes(test::ChirpSound()));
    ASSERT_TRUE(engine.initdat());
  }

  void Drain() {
    Message m;
    while (queue.Take(m)) engine.HandleMessage(m);
  }

  // Plays until `buffers` descriptors have finished (each handled before anything later
  // plays), or the device has nothing left to play.
  void PlayBuffers(int buffers) {
    for (int i = 0; i < buffers && out.QueuedHeaders() > 0; ++i) {
      out.Advance(1u << 30);
      Drain();
    }
  }

  // Starts the sound as the Play button does and lets a few buffers cycle.
  void StartPlaying() {
    panel.pressed = kPlayButtonId;
    engine.bnplay();
    ASSERT_TRUE(engine.Playing());
    PlayBuffers(6);
    ASSERT_TRUE(engine.Playing());
  }

  void ExpectStoppedAfterOneReport() {
    EXPECT_FALSE(engine.Playing());
    EXPECT_FALSE(out.IsOpen());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].second, "Chirrava bnplay");
    EXPECT_NE(boxes.shown[0].first.find("sound output"), std::string::npos);
    EXPECT_EQ(panel.pressed, kStopButtonId);
    EXPECT_GE(panel.repaints, 1);
    for (const auto* hdrs : {&engine.dataHdr, &engine.pauseHdr})
      for (const WAVEHDR& h : *hdrs) EXPECT_EQ(h.dwFlags & (WHDR_INQUEUE | WHDR_PREPARED), 0u);
  }

  // Plays again and checks that the stream keeps refilling itself.
  void ExpectPlaysAgain() {
    panel.pressed = kPlayButtonId;
    engine.bnplay();
    ASSERT_TRUE(engine.Playing());
    const uint64_t before = out.FramesPlayed();
    PlayBuffers(12);
    EXPECT_TRUE(engine.Playing());
    EXPECT_GT(out.FramesPlayed(), before);
    EXPECT_GE(out.QueuedHeaders(), 4u);  // four sounds (and their pauses) stay queued
    EXPECT_EQ(boxes.shown.size(), 1u) << "playing again reported something";
  }

  MessageQueue queue;
  OfflineWaveOut out;
  MemorySoundFiles files;
  FixedClock clock{7};
  Random random;
  FakePanel panel;
  RecordingBoxes boxes;
  NoScheduler scheduler;
  BufferAllocator allocator;
  SoundEngine engine{
      EngineDeps{out, queue, files, clock, random, panel, boxes, scheduler, allocator}};
};

TEST_F(DeviceLost, StopsReportsOnceAndPlaysAgain) {
  StartPlaying();
  out.SimulateDeviceLoss();
  Drain();
  ExpectStoppedAfterOneReport();
  // Time passing and a second loss of a device that is no longer open add nothing.
  out.Advance(1u << 20);
  out.SimulateDeviceLoss();
  Drain();
  EXPECT_EQ(boxes.shown.size(), 1u);
  ExpectPlaysAgain();
}

// A lost device may refuse whatever it is asked; the engine still ends stopped, with one
// report and descriptors that the next device accepts.
struct FailingOp {
  const char* name;
  std::vector<OfflineWaveOut::Op> ops;
};

void PrintTo(const FailingOp& op, std::ostream* os) {
  *os << op.name;
}

class DeviceLostFailing : public DeviceLost, public testing::WithParamInterface<FailingOp> {};

TEST_P(DeviceLostFailing, StillStopsCleanly) {
  StartPlaying();
  const std::vector<OfflineWaveOut::Op> failing = GetParam().ops;
  out.SetFaultHook([&failing](OfflineWaveOut::Op op, const WAVEHDR*) {
    for (auto f : failing)
      if (f == op) return MMSYSERR_NODRIVER;
    return MMSYSERR_NOERROR;
  });
  out.SimulateDeviceLoss();
  Drain();
  out.SetFaultHook(nullptr);
  ExpectStoppedAfterOneReport();
  ExpectPlaysAgain();
}

INSTANTIATE_TEST_SUITE_P(
    Ops, DeviceLostFailing,
    testing::Values(FailingOp{"Reset", {OfflineWaveOut::Op::Reset}},
                    FailingOp{"Close", {OfflineWaveOut::Op::Close}},
                    FailingOp{"Unprepare", {OfflineWaveOut::Op::Unprepare}},
                    FailingOp{"Everything",
                              {OfflineWaveOut::Op::Reset, OfflineWaveOut::Op::Close,
                               OfflineWaveOut::Op::Unprepare, OfflineWaveOut::Op::BreakLoop}}),
    [](const testing::TestParamInfo<FailingOp>& p) { return std::string(p.param.name); });

// The lost device's Reset posts a finish for every descriptor it held. When Play is pressed
// before those are handled, they must not refill the new device's queue.
TEST_F(DeviceLost, LateFinishesOfTheLostDeviceDoNotReachTheNextOne) {
  StartPlaying();
  out.SimulateDeviceLoss();
  Message m;
  bool lost = false;
  while (!lost && queue.Take(m)) {
    engine.HandleMessage(m);
    lost = m.message == UM_DEVICELOST;
  }
  ASSERT_TRUE(lost);
  ASSERT_GT(queue.Size(), 0u) << "the reset of the lost device returned nothing";
  engine.bnplay();
  ASSERT_TRUE(engine.Playing());
  const size_t queued = out.QueuedHeaders();
  Drain();
  EXPECT_EQ(out.QueuedHeaders(), queued);
}

// Loss messages of a device that is no longer the open one belong to no playback.
TEST_F(DeviceLost, StaleReportsAreIgnored) {
  StartPlaying();
  const uintptr_t first = engine.hWaveOut->HandleId();
  engine.bnstop();
  Drain();
  EXPECT_TRUE(engine.HandleMessage(Message{UM_DEVICELOST, first, 0}));  // while stopped
  engine.bnplay();
  ASSERT_TRUE(engine.Playing());
  EXPECT_TRUE(engine.HandleMessage(Message{UM_DEVICELOST, first, 0}));  // another device open
  EXPECT_TRUE(engine.Playing());
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace chv
