// Every pair of shipped sounds, one the main sound and the other a layer under it (the same
// sound twice too), at the default volumes: the headroom stage never acts, because the sum
// never comes near -1 dBTP; so the mix is the plain sum of the two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_host.h"
#include "platform/files/memory_sound_files.h"
#include "platform/files/sound_files.h"
#include "platform/ui/message_box.h"
#include "platform/wave/headroom.h"
#include "platform/wave/layer_device.h"
#include "platform/wave/offline/offline_wave_out.h"
#include "settings/settings.h"

namespace chv {
namespace {

constexpr const char* kSounds[] = {"cricket", "crickets", "katydids", "frogs", "birds",
                                   "rain",    "stream",   "surf",     "fire",  "clock"};
constexpr uint64_t kSeconds = 30;

class Keep final : public FrameSink {
 public:
  void WriteFrames(const int16_t* stereo, uint32_t frames) override {
    frames_.insert(frames_.end(), stereo, stereo + 2 * size_t{frames});
  }
  std::vector<int16_t> frames_;
};

class NoBoxes final : public MessageBoxes {
 public:
  void Show(const UiText& text, const UiText&, MessageIcon) override {
    ADD_FAILURE() << text.English();
  }
};

class LayerPairs : public testing::TestWithParam<const char*> {};

TEST_P(LayerPairs, AtTheDefaultVolumesTheHeadroomStageNeverActs) {
  MemorySoundFiles files;
  for (const char* name : kSounds) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(std::string(CHIRRAVA_SOUNDS_BUILD_DIR) + "/" + name + ".chv",
                              kMaxSoundFileBytes, bytes))
        << name << ".chv was not built";
    files.Files()[std::string(name) + ".chv"] = bytes;
  }
  const TSettings settings = DefaultSettings();
  for (const char* layer : kSounds) {
    SCOPED_TRACE(std::string(GetParam()) + " + " + layer);
    Keep keep;
    OfflineWaveOut out(&keep);
    LayerWaveOut a(out), b(out), c(out);
    FixedClock clock(1);
    NoBoxes boxes;
    MixHost host(out, {&a, &b, &c}, files, clock, boxes, settings);
    ASSERT_TRUE(host.engine.initdat(GetParam()));
    ASSERT_TRUE(host.mix.Layer(0).Load(layer));
    host.mix.bnplay();
    const uint64_t frames = kSeconds * host.engine.WaveFormat().nSamplesPerSec;
    PlayOfflineFrames(out, host.queue, host.mix, frames);
    host.mix.bnstop();
    EXPECT_EQ(out.HeadroomLimited(), 0u);
    ASSERT_EQ(keep.frames_.size(), 2 * frames);
    EXPECT_LE(Headroom::TruePeak(keep.frames_.data(), static_cast<uint32_t>(frames)),
              Headroom::kCeiling);
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LayerPairs, testing::ValuesIn(kSounds),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
}  // namespace chv
