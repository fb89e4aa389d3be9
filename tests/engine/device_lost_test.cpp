// A live device can lose its output while a sound plays (the sound server stops, the card is
// unplugged). The engine must say so once, end up stopped with its descriptors free, and play
// again on the next bnplay. Driven on the offline device, which can simulate the loss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace chv {
namespace {

class DeviceLost : public test::EngineTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Load(test::ChirpSound())); }

  void Drain() { DrainMessages(); }

  // Plays until `buffers` descriptors have finished (each handled before anything later
  // plays), or the device has nothing left to play.
  void Cycle(int buffers) {
    for (int i = 0; i < buffers && device.QueuedHeaders() > 0; ++i) {
      device.Advance(1u << 30);
      Drain();
    }
  }

  // Starts the sound as the Play button does and lets a few buffers cycle.
  void StartPlaying() {
    panel.pressed = kPlayButtonId;
    engine.bnplay();
    ASSERT_TRUE(engine.Playing());
    Cycle(6);
    ASSERT_TRUE(engine.Playing());
  }

  void ExpectStoppedAfterOneReport() {
    EXPECT_FALSE(engine.Playing());
    EXPECT_FALSE(device.IsOpen());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Chirrava bnplay");
    EXPECT_NE(boxes.shown[0].text.find("sound output"), std::string::npos);
    EXPECT_EQ(panel.pressed, kStopButtonId);
    EXPECT_GE(panel.repaints, 1);
    for (const auto* hdrs : {&Stream().dataHdr, &Stream().pauseHdr})
      for (const WAVEHDR& h : *hdrs) EXPECT_EQ(h.dwFlags & (WHDR_INQUEUE | WHDR_PREPARED), 0u);
  }

  // Plays again and checks that the stream keeps refilling itself.
  void ExpectPlaysAgain() {
    panel.pressed = kPlayButtonId;
    engine.bnplay();
    ASSERT_TRUE(engine.Playing());
    const uint64_t before = device.FramesPlayed();
    Cycle(12);
    EXPECT_TRUE(engine.Playing());
    EXPECT_GT(device.FramesPlayed(), before);
    EXPECT_GE(device.QueuedHeaders(), 4u);  // four sounds (and their pauses) stay queued
    EXPECT_EQ(boxes.shown.size(), 1u) << "playing again reported something";
  }

};

TEST_F(DeviceLost, StopsReportsOnceAndPlaysAgain) {
  StartPlaying();
  device.SimulateDeviceLoss();
  Drain();
  ExpectStoppedAfterOneReport();
  // Time passing and a second loss of a device that is no longer open add nothing.
  device.Advance(1u << 20);
  device.SimulateDeviceLoss();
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
  device.SetFaultHook([&failing](OfflineWaveOut::Op op, const WAVEHDR*) {
    for (auto f : failing)
      if (f == op) return MMSYSERR_NODRIVER;
    return MMSYSERR_NOERROR;
  });
  device.SimulateDeviceLoss();
  Drain();
  device.SetFaultHook(nullptr);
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
  device.SimulateDeviceLoss();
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
  const size_t queued = device.QueuedHeaders();
  Drain();
  EXPECT_EQ(device.QueuedHeaders(), queued);
}

// Loss messages of a device that is no longer the open one belong to no playback.
TEST_F(DeviceLost, StaleReportsAreIgnored) {
  StartPlaying();
  const uintptr_t first = probe.Device()->HandleId();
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
