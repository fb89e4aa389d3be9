// The layers window's logic with the panel, the real engines and the tick on the offline
// device: every start and stop of the panel, the tick and the saver's requests act on the whole
// mix; a row switched on, off, to another sound or let go at another volume while playing
// changes that layer alone; a row whose sound is not there is said once and skipped; the mix
// has one name.
#include "control/layer_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <string>
#include <vector>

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

class DrainingView final : public PanelView {
 public:
  void SetSliderPosition(int, int) override {}
  void SetValueText(int, const std::string&) override {}
  void SetSoundList(const std::vector<std::string>& names) override { entries = names; }
  void SelectSound(int index) override { selected = index; }
  std::string SelectedSound() const override {
    return selected < 0 ? std::string() : entries[static_cast<size_t>(selected)];
  }
  void RepaintButtons() override {}
  void ProcessWaitingMessages() override {
    Message m;
    while (queue->Take(m)) engine->HandleMessage(m);
  }
  void FitFrame() override {}
  bool SetTimer(uint16_t, uint32_t) override { return true; }
  void KillTimer(uint16_t) override {}

  std::vector<std::string> entries;
  int selected = -1;
  MessageQueue* queue = nullptr;
  PanelEngine* engine = nullptr;
};

class RowsSeen final : public LayerView {
 public:
  void SetSoundList(const std::vector<std::string>& names) override { list = names; }
  void ShowRow(int row, const LayerRow& shown) override { rows[static_cast<size_t>(row)] = shown; }
  std::vector<std::string> list;
  std::array<LayerRow, kLayerCount> rows;
};

class Silence final : public FrameSink {
 public:
  void WriteFrames(const int16_t* stereo, uint32_t frames) override {
    last.assign(stereo, stereo + 2 * size_t{frames});
  }
  std::vector<int16_t> last;  // the last frames written
};

class LayerPanelTest : public ::testing::Test {
 public:
  LayerPanelTest() {
    settings = DefaultSettings();
    settings.Sound = "a";
    files.Files()["a.chv"] = Bytes(SimpleSound(3000));
    files.Files()["b.chv"] = Bytes(ChirpSound());
    files.Files()["c.chv"] = Bytes(Sound(2, 22050, 16, {PlainRule()}, {Wave8(4000)}));
    view.queue = &queue;
    view.engine = &engine;
    engine.ApplyTimerSettings();
    panel.SetupWindow({"a", "b", "c"}, queue);
    view.ProcessWaitingMessages();
  }
  void Apply() {
    panel.ApplySettings();
    engine.Layers().Attach(&rows);
  }
  void Pump(uint32_t frames) {
    for (uint32_t done = 0; done < frames;) {
      const uint32_t n = device.Advance(frames - done);
      done += n;
      view.ProcessWaitingMessages();
      if (n == 0 && !engine.Playing()) break;
    }
  }
  bool LayerPlays(int row) { return engine.Mix().Layer(row).Engine().Playing(); }

  TSettings settings;
  MessageQueue queue;
  Silence sink;
  OfflineWaveOut device{&sink};
  MemorySoundFiles files;
  FixedClock clock{0};
  Random random;
  RecordingBoxes boxes;
  BufferAllocator allocator;
  NoSaver saver;
  DrainingView view;
  RowsSeen rows;
  SoundPanel panel{view, settings};
  PanelEngine engine{panel, PanelEngineDeps{device, queue, files, clock, random, boxes, allocator,
                                            settings, saver}};
};

TEST_F(LayerPanelTest, EveryStartAndStopActsOnTheWholeMixAndTheMixHasOneName) {
  settings.Layers[0] = {1, "b", 40};
  settings.Layers[1] = {0, "c", 50};  // off: not played, not named
  settings.Layers[2] = {1, "c", 70};
  Apply();
  EXPECT_EQ(panel.MixName(), "a + b + c");
  EXPECT_EQ(engine.Mix().Layer(0).Volume(), 40);
  // The panel's Play, the toggle, the saver's requests.
  panel.SetPressed(kPlayButtonId);
  panel.PlayClicked();
  EXPECT_TRUE(LayerPlays(0) && !LayerPlays(1) && LayerPlays(2));
  EXPECT_EQ(device.Layers(), 2);
  Pump(5000);
  engine.HandleMessage({UM_TOGGLEPLAY, 0, 0});
  EXPECT_FALSE(engine.Playing());
  EXPECT_FALSE(LayerPlays(0) || LayerPlays(2));
  engine.HandleMessage({UM_PLAYSOUND, 0, 0});
  EXPECT_TRUE(LayerPlays(0) && LayerPlays(2));
  engine.HandleMessage({UM_STOPSOUND, 0, 0});
  EXPECT_FALSE(device.IsOpen());
  // The timer's fade falls over the whole stream, layers and all.
  panel.PlayClicked();
  Pump(2000);
  engine.FadeOutput(0, 50);
  Pump(11025);
  ASSERT_FALSE(sink.last.empty());
  EXPECT_TRUE(std::all_of(sink.last.begin(), sink.last.end(), [](int16_t v) { return v == 0; }));
  // A lost output: everything stops, and it is said once.
  device.SimulateDeviceLoss();
  view.ProcessWaitingMessages();
  EXPECT_FALSE(engine.Playing());
  EXPECT_FALSE(LayerPlays(0) || LayerPlays(2));
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(panel.MixName(), "a + b + c") << "what Play would play again";
}

TEST_F(LayerPanelTest, ARowChangedWhilePlayingChangesThatLayerAlone) {
  Apply();
  EXPECT_EQ(panel.MixName(), "a");
  panel.SetPressed(kPlayButtonId);
  panel.PlayClicked();
  Pump(3000);
  const uintptr_t mainDevice = engine.Engine().DeviceHandle();
  LayerPanel& layers = engine.Layers();

  // A sound chosen for an empty row adds that layer, on, at once.
  layers.SoundChosen(1, "b");
  EXPECT_TRUE(rows.rows[1].on);
  EXPECT_EQ(rows.rows[1].entry, 1);
  EXPECT_EQ(settings.Layers[1].Sound, "b");
  EXPECT_EQ(settings.Layers[1].On, 1);
  EXPECT_TRUE(LayerPlays(1));
  EXPECT_EQ(panel.MixName(), "a + b");
  Pump(3000);

  // Its volume: kept as it moves, heard from the release, which restarts it alone.
  const uintptr_t before = engine.Mix().Layer(1).Engine().DeviceHandle();
  layers.VolumeMoved(1, 80);
  EXPECT_EQ(settings.Layers[1].Volume, 80);
  EXPECT_EQ(rows.rows[1].volume, 80);
  EXPECT_EQ(engine.Mix().Layer(1).Engine().DeviceHandle(), before);
  layers.VolumeReleased(1);
  EXPECT_NE(engine.Mix().Layer(1).Engine().DeviceHandle(), before);
  EXPECT_EQ(engine.Engine().DeviceHandle(), mainDevice);

  // Another sound restarts it; switched off it goes, and the row keeps its sound.
  layers.SoundChosen(1, "c");
  EXPECT_TRUE(LayerPlays(1));
  EXPECT_EQ(engine.Mix().Layer(1).Sound(), "c");
  layers.Switched(1, false);
  EXPECT_FALSE(LayerPlays(1));
  EXPECT_EQ(settings.Layers[1].On, 0);
  EXPECT_EQ(settings.Layers[1].Sound, "c");
  EXPECT_EQ(device.Layers(), 0);
  EXPECT_EQ(engine.Engine().DeviceHandle(), mainDevice);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(LayerPanelTest, ARowWhoseSoundIsNotThereIsSaidOnceAndSkipped) {
  settings.Layers[0] = {1, "nothere", 50};
  settings.Layers[1] = {1, "b", 50};
  Apply();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].text.find("nothere.chv"), std::string::npos) << boxes.shown[0].Line();
  EXPECT_TRUE(rows.rows[0].missing);
  EXPECT_EQ(rows.rows[0].entry, -1);
  EXPECT_EQ(rows.rows[0].sound, "nothere");
  EXPECT_EQ(panel.MixName(), "a + b");
  panel.SetPressed(kPlayButtonId);
  panel.PlayClicked();
  Pump(3000);
  panel.StopClicked();
  panel.PlayClicked();
  EXPECT_EQ(boxes.shown.size(), 1u) << "said again at Play";
  EXPECT_FALSE(LayerPlays(0));
  EXPECT_TRUE(LayerPlays(1));
  // Kept as the file had it, for a sound that may come back.
  EXPECT_EQ(settings.Layers[0].Sound, "nothere");
  // Switched off, it is no longer shown as missing.
  engine.Layers().Switched(0, false);
  EXPECT_FALSE(rows.rows[0].missing);
}

// The sound folders change while the layers window is open: its lists follow the panel's,
// each row keeping its sound where that is still there and showing it as not listed where not.
TEST_F(LayerPanelTest, TheLayersListsFollowTheSoundFolders) {
  settings.Layers[0] = {0, "b", 40};
  settings.Layers[1] = {0, "c", 50};
  Apply();
  ASSERT_EQ(rows.list, (std::vector<std::string>{"a", "b", "c"}));
  files.Files()["aa.chv"] = Bytes(SimpleSound(2000));
  ASSERT_TRUE(panel.SoundsChanged({"a", "aa", "b", "c"}));
  EXPECT_EQ(rows.list, (std::vector<std::string>{"a", "aa", "b", "c"}));
  EXPECT_EQ(rows.rows[0].entry, 2);
  EXPECT_EQ(rows.rows[1].entry, 3);
  ASSERT_TRUE(panel.SoundsChanged({"a", "aa", "b"}));
  EXPECT_EQ(rows.list, (std::vector<std::string>{"a", "aa", "b"}));
  EXPECT_EQ(rows.rows[1].entry, -1);
  EXPECT_EQ(rows.rows[1].sound, "c") << "the row keeps its choice";
}

}  // namespace
}  // namespace chv::test
