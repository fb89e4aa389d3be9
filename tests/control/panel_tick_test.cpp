// The panel's tick with the real engine behind it, on a virtual clock: the panel logic, the
// engine on the offline device and the scheduler, joined as the program joins them, with a
// screen-saver probe the test scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/panel_engine.h"
#include "control/sound_panel.h"
#include "platform/files/memory_sound_files.h"
#include "platform/messages/message_queue.h"
#include "platform/wave/offline/offline_wave_out.h"
#include "tests/support/chv_builder.h"
#include "tests/support/engine_fixture.h"

namespace chv::test {
namespace {

// A window whose timer fires when the test's virtual time reaches it.
class TimerView final : public PanelView {
 public:
  explicit TimerView(const int64_t& nowMs) : nowMs_(nowMs) {}
  void SetSliderPosition(int, int) override {}
  void SetValueText(int, const std::string&) override {}
  void SetSoundList(const std::vector<std::string>&) override {}
  void SelectSound(int) override {}
  std::string SelectedSound() const override { return "cricket"; }
  void RepaintButtons() override {}
  void ProcessWaitingMessages() override {}
  void FitFrame() override {}
  bool SetTimer(uint16_t, uint32_t intervalMs) override {
    armed = true;
    dueMs = nowMs_ + intervalMs;
    return true;
  }
  void KillTimer(uint16_t) override { armed = false; }
  bool armed = false;
  int64_t dueMs = 0;

 private:
  const int64_t& nowMs_;
};

class ScriptedProbe final : public SaverProbe {
 public:
  bool IsSaverRunning() override { return running; }
  bool running = false;
};

class PanelTickTest : public ::testing::Test {
 protected:
  PanelTickTest() {
    settings.Volume = 50;
    settings.Tempo = 50;
    files.Files()["cricket.chv"] = WriteChv(SimpleSound());
    device.SetFaultHook([this](OfflineWaveOut::Op op, const WAVEHDR*) {
      if (op == OfflineWaveOut::Op::Open) ++opens;
      return op == OfflineWaveOut::Op::Open && outputGone ? MMSYSERR_NODRIVER : MMSYSERR_NOERROR;
    });
  }
  void SetUp() override { ASSERT_TRUE(engine.initdat("cricket")); }

  void Press(int16_t button) {
    panel.SetPressed(button);
    button == kPlayButtonId ? panel.PlayClicked() : panel.StopClicked();
    Drain();
  }
  void Drain() {
    Message m;
    while (queue.Take(m)) engine.HandleMessage(m);
  }
  // Runs the virtual time to `ms`: the device plays, the timer fires when due, and every
  // message is handled as it comes.
  void RunUntil(int64_t ms) {
    while (view.armed && view.dueMs <= ms) {
      Play(view.dueMs);
      engine.EvTimer(kTickTimerId);
      Drain();
    }
    Play(ms);
  }
  void Play(int64_t toMs) {
    const int64_t frames = (toMs - nowMs) * 44;  // about the fixture's rate, enough to refill
    if (engine.Playing() && frames > 0) device.Advance(static_cast<uint32_t>(frames));
    nowMs = toMs;
    clock.Set(toMs / 1000);
    Drain();
  }

  int64_t nowMs = 0;
  TimerView view{nowMs};
  SoundPanel panel{view, settings};
  MessageQueue queue;
  OfflineWaveOut device;
  MemorySoundFiles files;
  FixedClock clock;
  Random random;
  RecordingBoxes boxes;
  BufferAllocator allocator;
  TSettings settings;
  ScriptedProbe probe;
  int opens = 0;
  bool outputGone = false;
  PanelEngine engine{panel, PanelEngineDeps{device, queue, files, clock, random, boxes, allocator,
                                            settings, probe}};
};

TEST_F(PanelTickTest, StopsWhileTheSaverRunsAndPlaysAgainWhenItEnds) {
  settings.ScreenActive = -1;
  settings.ScreenInactive = 1;
  engine.SpinTimer();
  Press(kPlayButtonId);
  RunUntil(10000);
  ASSERT_TRUE(device.IsOpen());

  probe.running = true;
  RunUntil(12000);
  EXPECT_FALSE(engine.Playing());
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(panel.Pressed(), kStopButtonId);
  RunUntil(60000);
  EXPECT_FALSE(device.IsOpen());

  probe.running = false;
  RunUntil(62000);
  EXPECT_TRUE(device.IsOpen());
  EXPECT_EQ(panel.Pressed(), kPlayButtonId);
  const uint64_t played = device.FramesPlayed();
  RunUntil(70000);
  EXPECT_GT(device.FramesPlayed(), played);  // the queue keeps refilling
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PanelTickTest, FixedLengthStopsTheEngineAbout62SecondsAfterPlay) {
  settings.TimerData.Enable = 1;
  settings.TimerData.FixedLengthOn = 1;
  settings.TimerData.FixedMinutes = "1";
  engine.ApplyTimerSettings();
  Press(kPlayButtonId);
  RunUntil(60000);
  EXPECT_TRUE(device.IsOpen());
  RunUntil(62000);
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(panel.Pressed(), kStopButtonId);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PanelTickTest, EqualStartAndStopTimesStopTheEngineInsideItsOwnStart) {
  settings.TimerData.Enable = 1;
  settings.TimerData.FixedTimeOn = 1;
  settings.TimerData.StartText = "0:01";
  settings.TimerData.StopText = "0:01";
  engine.ApplyTimerSettings();
  const int opensBefore = opens;
  RunUntil(61000);  // the first tick in 00:01
  EXPECT_EQ(opens, opensBefore + 1);
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(panel.Pressed(), kPlayButtonId);  // latched while silent
  RunUntil(600000);
  EXPECT_EQ(opens, opensBefore + 1);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PanelTickTest, LostOutputEndsARandomCycleAsTheUsersStopDoes) {
  settings.TimerData.Enable = 1;
  settings.TimerData.RandomOn = 1;
  settings.TimerData.PlayMinutes = "1";
  settings.TimerData.SleepMinutes = "1";
  engine.ApplyTimerSettings();
  Press(kPlayButtonId);
  // The output goes between the tick that finds the play period run out and the tick that
  // would pause, and does not come back.
  while (engine.Tick().Timer().State().Sleeping == 0) RunUntil(view.dueMs);
  ASSERT_TRUE(engine.Playing());
  outputGone = true;
  device.SimulateDeviceLoss();
  Drain();
  ASSERT_FALSE(engine.Playing());
  EXPECT_EQ(panel.Pressed(), kStopButtonId);
  EXPECT_EQ(engine.Tick().Timer().State().Sleeping, 0);
  EXPECT_EQ(engine.Tick().Timer().State().PlayElapsed, 0u);

  const int opensBefore = opens;
  RunUntil(nowMs + 3600 * 1000);
  EXPECT_EQ(opens, opensBefore);      // no start tried against the missing output
  EXPECT_EQ(boxes.shown.size(), 1u);  // the loss, once
  EXPECT_EQ(panel.Pressed(), kStopButtonId);
}

// The whole chain of the fade: the tick, the panel's port and the device. The same minute of
// play with and without the option: identical until 10 s before the stop, then falling to
// silence exactly at the stop; and the next play starts at full level.
class Listener final : public FrameSink {
 public:
  void WriteFrames(const int16_t* stereo, uint32_t frames) override {
    samples.insert(samples.end(), stereo, stereo + 2 * size_t{frames});
  }
  std::vector<int16_t> samples;
};

struct FadeRig {
  explicit FadeRig(bool fade) {
    settings.Volume = 50;
    settings.Tempo = 50;
    settings.TimerData.Enable = 1;
    settings.TimerData.FixedLengthOn = 1;
    settings.TimerData.FixedMinutes = "1";
    settings.FadeOutOnTimerStop = fade;
    files.Files()["cricket.chv"] = WriteChv(SimpleSound());
    device.SetFrameSink(&listener);
  }
  void Drain() {
    Message m;
    while (queue.Take(m)) engine.HandleMessage(m);
  }
  // Time passes at exactly the device's rate; the timer fires when due.
  void RunUntil(int64_t ms) {
    while (nowMs < ms) {
      const int64_t next = view.armed ? std::min(view.dueMs, ms) : ms;
      if (engine.Playing()) {
        const uint64_t target = played + static_cast<uint64_t>(next - startMs) * rate / 1000;
        while (engine.Playing() && device.FramesPlayed() < target) {
          device.Advance(static_cast<uint32_t>(target - device.FramesPlayed()));
          Drain();
        }
      }
      nowMs = next;
      clock.Set(nowMs / 1000);
      if (view.armed && view.dueMs == nowMs) {
        engine.EvTimer(kTickTimerId);
        Drain();
      }
    }
  }
  void Play() {
    startMs = nowMs;
    played = 0;
    panel.SetPressed(kPlayButtonId);
    panel.PlayClicked();
    Drain();
    rate = device.SampleRate();
  }

  int64_t nowMs = 0;
  int64_t startMs = 0;
  uint64_t played = 0;
  uint32_t rate = 0;
  TimerView view{nowMs};
  SoundPanel panel{view, settings};
  MessageQueue queue;
  Listener listener;
  OfflineWaveOut device;
  MemorySoundFiles files;
  FixedClock clock;
  Random random;
  RecordingBoxes boxes;
  BufferAllocator allocator;
  TSettings settings;
  ScriptedProbe probe;
  PanelEngine engine{panel, PanelEngineDeps{device, queue, files, clock, random, boxes, allocator,
                                            settings, probe}};
};

TEST(PanelFadeTest, TheTimersStopComesInSilenceAfterTenSecondsOfFall) {
  FadeRig plain(false), faded(true);
  for (FadeRig* rig : {&plain, &faded}) {
    ASSERT_TRUE(rig->engine.initdat("cricket"));
    rig->engine.ApplyTimerSettings();
    rig->Play();
    rig->RunUntil(70000);
    ASSERT_FALSE(rig->engine.Playing());
    EXPECT_EQ(rig->panel.Pressed(), kStopButtonId);
    EXPECT_TRUE(rig->boxes.shown.empty());
  }
  // Stopped by the tick at 62 s, as without the option.
  const size_t rate = faded.rate;
  const std::vector<int16_t>& a = plain.listener.samples;
  const std::vector<int16_t>& b = faded.listener.samples;
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(b.size() / 2, 62 * rate);
  const size_t fadeFrom = 52 * rate;
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + 2 * fadeFrom, b.begin())) << "changed before";
  EXPECT_FALSE(std::equal(a.begin() + 2 * fadeFrom, a.end(), b.begin() + 2 * fadeFrom));
  auto peak = [](const std::vector<int16_t>& v, size_t from, size_t to) {
    int p = 0;
    for (size_t i = 2 * from; i < 2 * to; ++i) p = std::max(p, std::abs(int{v[i]}));
    return p;
  };
  ASSERT_GT(peak(a, 61 * rate, 62 * rate), 1000) << "the sound plays to the end without it";
  EXPECT_EQ(peak(b, 62 * rate - rate / 50, 62 * rate), 0) << "not silent at the stop";
  // Falling on the way: at 5 s of 10, a quarter of the level at most.
  EXPECT_LE(peak(b, 57 * rate, 58 * rate), peak(a, 57 * rate, 58 * rate) / 4 + 1);
  EXPECT_GE(peak(b, 53 * rate, 54 * rate), peak(a, 53 * rate, 54 * rate) / 2);

  // The next play is at full level from its first frame.
  faded.listener.samples.clear();
  plain.listener.samples.clear();
  for (FadeRig* rig : {&plain, &faded}) {
    rig->Play();
    rig->RunUntil(rig->nowMs + 5000);
  }
  EXPECT_EQ(faded.listener.samples, plain.listener.samples);
  EXPECT_GT(peak(faded.listener.samples, 0, faded.listener.samples.size() / 2), 1000);
}

}  // namespace
}  // namespace chv::test
