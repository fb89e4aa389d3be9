// The main sound and its layers as one: the offline mix is frame for frame the sum of each
// engine rendered alone with its own seed (the layers at the stream's rate through the
// resampler), the headroom stage idle; one Play and one Stop for all; a lost stream stops
// them all with one message; a layer switched on or off while playing leaves the others be.
#include "engine/sound_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_host.h"
#include "platform/files/memory_sound_files.h"
#include "platform/wave/layer_device.h"
#include "platform/wave/offline/offline_wave_out.h"
#include "platform/wave/resampler.h"
#include "settings/settings.h"
#include "tests/support/chv_builder.h"
#include "tests/support/recording_boxes.h"

namespace chv {
namespace {

class Capture final : public FrameSink {
 public:
  void WriteFrames(const int16_t* stereo, uint32_t frames) override {
    frames_.insert(frames_.end(), stereo, stereo + 2 * size_t{frames});
  }
  std::vector<int16_t> frames_;
};

// Two sounds of their own rates: the chirp (11,025 Hz: excerpts, grains, pans, loops) and a
// hum at 22,050 Hz played whole with level steps and pans.
void AddSounds(MemorySoundFiles& files) {
  files.Files()["chirp.chv"] = test::Bytes(test::ChirpSound());
  const TRule hum{.sampleNo = 0,
                  .nextA = 0,
                  .pctA = 100,
                  .pauseTempo = 6000,
                  .levelPct = 70,
                  .levelMax = 30,
                  .panPct = 60,
                  .panMax = 35,
                  .loopsPct = 40,
                  .loopsMax = 2};
  files.Files()["hum.chv"] = test::Bytes(test::Sound(
      1, 22050, 8, {hum}, {test::Tone8(12000, 330, 70, 22050, test::Fades(12000, 600))}));
}

constexpr uint32_t kSeed = 4242;

struct Layer {
  const char* sound;
  int16_t volume;
};

class SoundMixTest : public ::testing::Test {
 protected:
  SoundMixTest() {
    AddSounds(files);
    settings = DefaultSettings();
  }

  // One sound alone, as the main sound plays it, at its own rate.
  std::vector<int16_t> Alone(const std::string& sound, int64_t seed, int16_t volume,
                             uint64_t frames, uint32_t& rate) {
    Capture capture;
    OfflineWaveOut out(&capture);
    FixedClock clock(seed);
    TSettings s = settings;
    s.Volume = volume;
    EngineHost host(out, files, clock, boxes, s);
    EXPECT_TRUE(host.engine.initdat(sound));
    host.engine.bnplay();
    rate = host.engine.WaveFormat().nSamplesPerSec;
    PlayOfflineFrames(out, host.queue, host.engine, frames);
    host.engine.bnstop();
    return capture.frames_;
  }

  // What a layer adds to a stream of `streamRate`: itself alone, resampled to that rate.
  std::vector<int16_t> Contribution(const Layer& layer, int number, uint64_t frames,
                                    uint32_t streamRate) {
    uint32_t rate = 0;
    const int64_t seed = kSeed + number * LayerEngine::kSeedStride;
    const uint64_t own = frames * 2 + 1000;  // enough at any of the rates here
    std::vector<int16_t> alone = Alone(layer.sound, seed, layer.volume, own, rate);
    if (rate == streamRate) return alone;
    Resampler rs(rate, streamRate);
    std::vector<int16_t> out;
    int16_t frame[2];
    for (size_t i = 0; i < alone.size() / 2 && out.size() < 2 * frames; ++i) {
      while (rs.Ready() > 0) {
        rs.Produce(frame);
        out.insert(out.end(), frame, frame + 2);
      }
      rs.Push(&alone[2 * i]);
    }
    return out;
  }

  MemorySoundFiles files;
  FixedClock clock{kSeed};
  test::RecordingBoxes boxes;
  TSettings settings;
};

TEST_F(SoundMixTest, TheMixIsTheSumOfEachEngineAloneWithItsOwnSeed) {
  struct Case {
    const char* name;
    const char* main;
    std::vector<Layer> layers;
  };
  const Case cases[] = {
      {"the same sound twice", "chirp", {{"chirp", 40}}},
      {"a faster layer, resampled", "chirp", {{"hum", 60}}},
      {"two slower layers", "hum", {{"chirp", 50}, {"chirp", 70}}},
  };
  constexpr uint64_t kSeconds = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t rate = 0;
    Alone(c.main, kSeed, settings.Volume, 1, rate);
    const uint64_t frames = kSeconds * rate;
    std::vector<int32_t> sum(2 * frames, 0);
    {
      const std::vector<int16_t> m = Alone(c.main, kSeed, settings.Volume, frames, rate);
      ASSERT_EQ(m.size(), 2 * frames);
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += m[i];
    }
    for (size_t k = 0; k < c.layers.size(); ++k) {
      const std::vector<int16_t> l =
          Contribution(c.layers[k], static_cast<int>(k + 1), frames, rate);
      ASSERT_GE(l.size(), 2 * frames);
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += l[i];
    }

    Capture capture;
    OfflineWaveOut out(&capture);
    LayerWaveOut a(out), b(out), d(out);
    MixHost host(out, {&a, &b, &d}, files, clock, boxes, settings);
    ASSERT_TRUE(host.engine.initdat(c.main));
    for (size_t k = 0; k < c.layers.size(); ++k) {
      host.mix.Layer(static_cast<int>(k)).SetVolume(c.layers[k].volume);
      ASSERT_TRUE(host.mix.Layer(static_cast<int>(k)).Load(c.layers[k].sound));
    }
    host.mix.bnplay();
    ASSERT_EQ(out.Layers(), static_cast<int>(c.layers.size()));
    PlayOfflineFrames(out, host.queue, host.mix, frames);
    host.mix.bnstop();
    ASSERT_EQ(capture.frames_.size(), 2 * frames);
    EXPECT_EQ(out.HeadroomLimited(), 0u) << "the headroom stage acted";
    size_t differing = 0;
    for (size_t i = 0; i < sum.size(); ++i)
      if (capture.frames_[i] != sum[i]) ++differing;
    EXPECT_EQ(differing, 0u) << "frames that are not the sum of the engines alone";
    EXPECT_TRUE(boxes.shown.empty());
  }
}

TEST_F(SoundMixTest, TheSameSoundOnALayerDrawsOtherwise) {
  uint32_t rate = 0;
  const std::vector<int16_t> main = Alone("chirp", kSeed, 50, 11025 * 10, rate);
  const std::vector<int16_t> layer = Contribution({"chirp", 50}, 1, 11025 * 10, rate);
  ASSERT_GE(layer.size(), main.size());
  EXPECT_FALSE(std::equal(main.begin(), main.end(), layer.begin()));
}

class MixControl : public SoundMixTest {
 protected:
  MixControl() : host(out, {&a, &b, &d}, files, clock, boxes, settings) {
    EXPECT_TRUE(host.engine.initdat("chirp"));
  }
  int PlayingLayers() {
    int n = 0;
    for (int i = 0; i < kLayerCount; ++i) n += host.mix.Layer(i).Engine().Playing() ? 1 : 0;
    return n;
  }
  void Play(uint64_t frames) { PlayOfflineFrames(out, host.queue, host.mix, frames); }

  Capture capture;
  OfflineWaveOut out{&capture};
  LayerWaveOut a{out}, b{out}, d{out};
  MixHost host;
};

TEST_F(MixControl, OnePlayAndOneStopForTheWholeMix) {
  ASSERT_TRUE(host.mix.Layer(0).Load("hum"));
  ASSERT_TRUE(host.mix.Layer(2).Load("chirp"));
  host.mix.bnplay();
  EXPECT_TRUE(host.mix.Playing());
  EXPECT_EQ(PlayingLayers(), 2);
  EXPECT_EQ(out.Layers(), 2);
  EXPECT_EQ(host.mix.LayerSounds(), (std::vector<std::string>{"hum", "chirp"}));
  Play(20000);
  host.mix.bnstop();
  host.Drain();
  EXPECT_FALSE(host.mix.Playing());
  EXPECT_EQ(PlayingLayers(), 0);
  EXPECT_FALSE(out.IsOpen());
  // Stopped, the layers stay loaded for the next Play.
  host.mix.bnplay();
  EXPECT_EQ(PlayingLayers(), 2);
  host.mix.bnstop();
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MixControl, ALostStreamStopsEveryLayerWithOneMessage) {
  ASSERT_TRUE(host.mix.Layer(0).Load("hum"));
  ASSERT_TRUE(host.mix.Layer(1).Load("chirp"));
  host.mix.bnplay();
  Play(5000);
  out.SimulateDeviceLoss();
  host.Drain();
  EXPECT_FALSE(host.mix.Playing());
  EXPECT_EQ(PlayingLayers(), 0);
  EXPECT_FALSE(out.IsOpen());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].text.find("gone away"), std::string::npos) << boxes.shown[0].Line();
  // Play works again, the layers with it.
  host.mix.bnplay();
  EXPECT_EQ(PlayingLayers(), 2);
  host.mix.bnstop();
}

TEST_F(MixControl, ALayerSwitchedOnOrOffWhilePlayingLeavesTheOthersBe) {
  ASSERT_TRUE(host.mix.Layer(1).Load("chirp"));
  host.mix.bnplay();
  Play(5000);
  const uintptr_t mainDevice = host.engine.DeviceHandle();
  const uintptr_t layerDevice = host.mix.Layer(1).Engine().DeviceHandle();
  // On at once, off at once; the others keep their devices.
  ASSERT_TRUE(host.mix.SwitchOn(0, "hum"));
  EXPECT_TRUE(host.mix.Layer(0).Engine().Playing());
  EXPECT_EQ(out.Layers(), 2);
  Play(5000);
  host.mix.SwitchOff(1);
  EXPECT_FALSE(host.mix.Layer(1).Loaded());
  EXPECT_EQ(out.Layers(), 1);
  EXPECT_EQ(host.engine.DeviceHandle(), mainDevice);
  // A restart (another volume) opens a new device for that layer alone.
  const uintptr_t humDevice = host.mix.Layer(0).Engine().DeviceHandle();
  host.mix.Layer(0).SetVolume(90);
  host.mix.Restart(0);
  EXPECT_NE(host.mix.Layer(0).Engine().DeviceHandle(), humDevice);
  EXPECT_EQ(host.engine.DeviceHandle(), mainDevice);
  EXPECT_NE(layerDevice, 0u);
  Play(5000);
  EXPECT_TRUE(host.mix.Playing());
  // A sound that is not there is said once and plays nothing; the mix plays on.
  EXPECT_FALSE(host.mix.SwitchOn(2, "rainy"));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].text.find("rainy.chv"), std::string::npos) << boxes.shown[0].Line();
  EXPECT_FALSE(host.mix.Layer(2).Engine().Playing());
  EXPECT_EQ(host.mix.LayerSounds(), (std::vector<std::string>{"hum"}));
  host.mix.bnstop();
}

}  // namespace
}  // namespace chv
