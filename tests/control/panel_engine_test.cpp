// The panel's state machine with the real engine and tick on the offline device: which stops
// clear the play-time scheduler's counts, and what a restart does with the finish messages of
// the playback it replaced.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "control/media_control.h"
#include "control/panel_engine.h"
#include "platform/files/memory_sound_files.h"
#include "platform/messages/message_queue.h"
#include "platform/wave/offline/offline_wave_out.h"
#include "settings/settings.h"
#include "tests/support/chv_builder.h"
#include "tests/support/recording_boxes.h"

namespace chv::test {
namespace {

class NoSaver final : public SaverProbe {
 public:
  bool IsSaverRunning() override { return false; }
};

// A view whose drains hand the queue to the panel, as the program's event loop does.
class DrainingView final : public PanelView {
 public:
  void SetSliderPosition(int, int position) override { volumePosition = position; }
  void SetValueText(int, const std::string&) override {}
  void SetSoundList(const std::vector<std::string>& names) override { entries = names; }
  void SelectSound(int index) override { selected = index; }
  std::string SelectedSound() const override {
    return selected < 0 ? std::string() : entries[static_cast<size_t>(selected)];
  }
  void RepaintButtons() override { ++repaints; }
  void ProcessWaitingMessages() override {
    Message m;
    while (queue->Take(m)) engine->HandleMessage(m);
  }
  void FitFrame() override {}
  bool SetTimer(uint16_t, uint32_t) override { return armed = true; }
  void KillTimer(uint16_t) override { armed = false; }

  std::vector<std::string> entries;
  int selected = -1;
  int volumePosition = 0;
  int repaints = 0;
  bool armed = false;
  MessageQueue* queue = nullptr;
  PanelEngine* engine = nullptr;
};

class PanelEngineTest : public ::testing::Test {
 public:
  PanelEngineTest() {
    settings.Volume = 60;
    settings.Tempo = 50;
    settings.Sound = "a";
    // A fixed play length keeps the scheduler counting while the sound plays.
    settings.TimerData.Enable = 1;
    settings.TimerData.FixedLengthOn = 1;
    settings.TimerData.FixedMinutes = "30";
    files.Files()["a.chv"] = Bytes(SimpleSound());
    files.Files()["b.chv"] = Bytes(SimpleSound(2000));
    view.queue = &queue;
    view.engine = &engine;
    engine.ApplyTimerSettings();
    panel.SetupWindow({"a", "b", "broken"}, queue);
    view.ProcessWaitingMessages();
    panel.ApplySettings();
  }

  // Play as the Play button does: it latches, then its click plays; then some ticks.
  void PlayAndTick(int ticks) {
    panel.SetPressed(kPlayButtonId);
    panel.PlayClicked();
    ASSERT_TRUE(engine.Playing());
    for (int i = 0; i < ticks; ++i) engine.EvTimer(kTickTimerId);
  }
  uint32_t PlayElapsed() const { return engine.Tick().Timer().State().PlayElapsed; }

  TSettings settings;
  MessageQueue queue;
  OfflineWaveOut device;
  MemorySoundFiles files;
  FixedClock clock{0};
  Random random;
  RecordingBoxes boxes;
  BufferAllocator allocator;
  NoSaver saver;
  DrainingView view;
  SoundPanel panel{view, settings};
  PanelEngine engine{panel, PanelEngineDeps{device, queue, files, clock, random, boxes, allocator,
                                            settings, saver}};
};

struct StopCase {
  const char* name;
  std::function<void(PanelEngineTest&)> stop;
  bool countsCleared;
  int16_t pressedAfter;
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

class StopTable : public PanelEngineTest, public ::testing::WithParamInterface<StopCase> {};

// A stop by Stop or by the toggle finds Stop latched and clears the counts; a stop by
// UM_STOPSOUND, by a slider's end of scroll or by a sound change finds Play latched and keeps
// them (the restarts here fail, so that nothing restarts the counts either).
TEST_P(StopTable, WhoseStopClearsTheSchedulersCounts) {
  PlayAndTick(3);  // the tick of the start and three more: 8 s
  ASSERT_EQ(PlayElapsed(), 8000u);
  GetParam().stop(*this);
  view.ProcessWaitingMessages();
  EXPECT_FALSE(engine.Playing());
  EXPECT_EQ(PlayElapsed(), GetParam().countsCleared ? 0u : 8000u);
  EXPECT_EQ(panel.Pressed(), GetParam().pressedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopTable,
    ::testing::Values(StopCase{"StopButton",
                               [](PanelEngineTest& f) {
                                 f.panel.SetPressed(
                                     kStopButtonId);  // the button latches before its click
                                 f.panel.StopClicked();
                               },
                               true, kStopButtonId},
                      StopCase{"Toggle",
                               [](PanelEngineTest& f) {
                                 f.panel.HandleMessage({UM_TOGGLEPLAY, 0, 0});
                               },
                               true, kStopButtonId},
                      StopCase{"StopSound",
                               [](PanelEngineTest& f) {
                                 f.panel.HandleMessage({UM_STOPSOUND, 0, 0});
                               },
                               false, kStopButtonId},
                      StopCase{"SliderEndOfScrollWithAFailingRestart",
                               [](PanelEngineTest& f) {
                                 f.device.SetFaultHook([](OfflineWaveOut::Op op, const WAVEHDR*) {
                                   return op == OfflineWaveOut::Op::Open ? MMSYSERR_ALLOCATED
                                                                         : MMSYSERR_NOERROR;
                                 });
                                 f.panel.SliderEndScroll(40);
                               },
                               false, kStopButtonId},
                      StopCase{"SoundChangeToABrokenSound",
                               [](PanelEngineTest& f) {
                                 f.view.selected = 2;
                                 f.panel.SoundChanged();
                               },
                               false, kStopButtonId}),
    [](const auto& p) { return std::string(p.param.name); });

// Finish messages of the old playback that are still waiting when a restart begins are drained
// before the new one starts, and none of them refills the new playback.
TEST_F(PanelEngineTest, LateFinishesAfterARestartDoNotRefillTheNewPlayback) {
  PlayAndTick(0);
  const size_t full = device.QueuedHeaders();
  device.Advance(1u << 20);  // buffers finish: their messages wait in the queue
  ASSERT_GT(queue.Size(), 0u);
  panel.SliderEndScroll(30);
  ASSERT_TRUE(engine.Playing());
  EXPECT_EQ(queue.Size(), 0u);
  EXPECT_EQ(device.QueuedHeaders(), full);
  EXPECT_EQ(settings.Volume, 70);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PanelEngineTest, SoundChangeWhilePlayingPlaysTheNewSound) {
  PlayAndTick(1);
  view.selected = 1;
  panel.SoundChanged();
  EXPECT_TRUE(engine.Playing());
  EXPECT_EQ(settings.Sound, "b");
  EXPECT_EQ(files.Requested().back(), "b.chv");
  EXPECT_EQ(PlayElapsed(), 2000u);  // the start reset the counts and ran its tick
  EXPECT_EQ(panel.Pressed(), kPlayButtonId);
}

// A box handles messages while it is open: the media keys' Play (or the tray's) may start the
// sound again meanwhile, on the output that is back. Once the box is closed the buttons show
// what is heard: Play latched, the sound playing. The failure the box was about is not
// reported again over the new playback.
struct NestedCase {
  const char* name;
  std::function<void(PanelEngineTest&)> fail;  // shows the box
};
void PrintTo(const NestedCase& c, std::ostream* os) {
  *os << c.name;
}

class PlayWhileABoxIsOpen : public PanelEngineTest,
                            public ::testing::WithParamInterface<NestedCase> {};

TEST_P(PlayWhileABoxIsOpen, TheButtonsShowThePlayingSoundAfterIt) {
  bool nested = false;
  boxes.whileOpen = [this, &nested] {
    nested = true;
    device.SetFaultHook(nullptr);  // the output is back
    EXPECT_EQ(panel.Pressed(), kStopButtonId) << "the box shows while Play is latched";
    queue.PostMessage(
        {PanelMessageFor(MediaCommand::Play, engine.Playing(), panel.Pressed()), 0, 0});
    view.ProcessWaitingMessages();
    EXPECT_TRUE(engine.Playing());
  };
  GetParam().fail(*this);
  view.ProcessWaitingMessages();
  ASSERT_TRUE(nested);
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(engine.Playing());
  EXPECT_EQ(panel.Pressed(), kPlayButtonId);
  EXPECT_EQ(PanelMessageFor(MediaCommand::PlayPause, engine.Playing(), panel.Pressed()),
            UM_TOGGLEPLAY)
      << "the latch and the sound disagree";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, PlayWhileABoxIsOpen,
    ::testing::Values(NestedCase{"TheOutputIsLost",
                                 [](PanelEngineTest& f) {
                                   f.PlayAndTick(1);
                                   f.device.SimulateDeviceLoss();
                                 }},
                      NestedCase{"TheOutputDoesNotOpen",
                                 [](PanelEngineTest& f) {
                                   f.device.SetFaultHook([](OfflineWaveOut::Op op, const WAVEHDR*) {
                                     return op == OfflineWaveOut::Op::Open ? MMSYSERR_ALLOCATED
                                                                           : MMSYSERR_NOERROR;
                                   });
                                   f.panel.SetPressed(kPlayButtonId);
                                   f.panel.PlayClicked();
                                 }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PanelEngineTest, TheTickIsArmedWhileTheSchedulerNeedsIt) {
  EXPECT_TRUE(view.armed);
  settings.TimerData.Enable = 0;
  engine.ApplyTimerSettings();
  engine.EvTimer(kTickTimerId);
  EXPECT_FALSE(view.armed);  // nothing needs it: no timer runs while stopped
}

}  // namespace
}  // namespace chv::test
