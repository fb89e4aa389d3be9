// The layers of a mix in a settings file: written after the desktop's other keys while a row
// has a sound, removed when it no longer has one, so that a file without layers stays as it
// was; read back as written; and hostile values read as the other keys read theirs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ini/memory_profile_files.h"
#include "settings/settings.h"
#include "settings/settings_io.h"
#include "tests/support/recording_boxes.h"

namespace chv {
namespace {

using namespace std::string_literals;

const std::string kIni = "/profile/chirrava.ini";

class TestApp final : public SettingsApp {
 public:
  explicit TestApp(ProfileFiles& files) : store_(files) {}
  ProfileStore& Profile() override { return store_; }
  MessageBoxes& TaskBoxes() override { return boxes; }
  void ApplySettings() override {}
  test::RecordingBoxes boxes;

 private:
  ProfileStore store_;
};

class LayerSettingsTest : public ::testing::Test {
 protected:
  TSettings Read(const std::string& text) {
    files.Files()[kIni] = text;
    TSettings s = DefaultSettings();
    ReadSettings(app, s, "chirrava.ini");
    return s;
  }
  std::string Written(const TSettings& s) {
    EXPECT_TRUE(WriteSettings(app, s, "chirrava.ini"));
    return files.Files()[kIni];
  }

  MemoryProfileFiles files;
  TestApp app{files};
};

TEST_F(LayerSettingsTest, AMixRoundTripsAndOnlyItsLayersAreInTheFile) {
  TSettings mix = DefaultSettings();
  mix.Sound = "rain";
  mix.Layers[0] = {1, "fire", 40};
  mix.Layers[2] = {0, "cricket", 100};  // off, but a layer: recalled with the mix
  const std::string text = Written(mix);
  EXPECT_NE(text.find("\nFade Out On Timer Stop=0\nLayer 1 On=1\nLayer 1 Sound=fire\n"
                      "Layer 1 Volume=40\nLayer 3 On=0\nLayer 3 Sound=cricket\n"
                      "Layer 3 Volume=100\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Layer 2"), std::string::npos) << "a row without a sound is no layer";
  EXPECT_EQ(Read(text), mix);

  // The row emptied: its keys go, and the file is as one that never had it.
  TSettings fewer = mix;
  fewer.Layers[2] = DefaultSettings().Layers[2];
  fewer.Layers[0] = DefaultSettings().Layers[0];
  const std::string without = Written(fewer);
  EXPECT_EQ(without.find("Layer"), std::string::npos) << without;
  files.Files().clear();
  EXPECT_EQ(Written(fewer), without);

  // A file from before the layers has none.
  const TSettings old = Read("[Setup]\nSound=rain\n[Desktop]\nStart With Desktop=1\n");
  for (const LayerSettings& l : old.Layers) EXPECT_EQ(l, DefaultSettings().Layers[0]);
  EXPECT_FALSE(IsLayer(old.Layers[0]));
}

// A layer's volume reads as Volume does from the same text (out of range: 50, no number: 0),
// its switch as every flag does, its sound's name uncut; a row without a sound is none,
// whatever else it says; a fourth layer is not read (and stays in the file); the same sound
// twice is two layers.
TEST_F(LayerSettingsTest, HostileValuesReadAsTheOtherKeysRead) {
  for (const char* value : {"200", "-5", "abc", "127", "0", "128", "12abc", "65563", "", " 70 "}) {
    SCOPED_TRACE("volume "s + value);
    const TSettings asVolume = Read("[Setup]\nVolume="s + value + "\n");
    const TSettings asLayer =
        Read("[Desktop]\nLayer 2 Sound=rain\nLayer 2 Volume="s + value + "\n");
    EXPECT_EQ(asLayer.Layers[1].Volume, asVolume.Volume);
  }
  const std::string longName(45, 'x');
  const TSettings s = Read(
      "[Desktop]\n"
      "Layer 1 On=7\nLayer 1 Sound=" +
      longName +
      "\n"
      "Layer 2 On=1\nLayer 2 Volume=90\n"  // no sound: no layer
      "Layer 3 On=abc\nLayer 3 Sound= ../../etc/passwd \nLayer 3 Volume=1000000\n"
      "Layer 4 On=1\nLayer 4 Sound=rain\nLayer 4 Volume=30\n"
      "Layer 1 Sound\n");  // no '=': not a key
  EXPECT_EQ(s.Layers[0], (LayerSettings{1, longName, 50}));
  EXPECT_EQ(s.Layers[1], DefaultSettings().Layers[1]);
  // Kept as a name: the loader refuses what is not a plain file name, with its message.
  EXPECT_EQ(s.Layers[2], (LayerSettings{0, "../../etc/passwd", 50}));
  const std::string text = Written(s);
  EXPECT_NE(text.find("Layer 4 Sound=rain\n"), std::string::npos) << "a foreign key is kept";
  EXPECT_EQ(text.find("Layer 2 On"), std::string::npos) << text;

  const TSettings twice = Read(
      "[Setup]\nSound=rain\n[Desktop]\nLayer 1 On=1\nLayer 1 Sound=rain\n"
      "Layer 2 On=1\nLayer 2 Sound=RAIN\n");
  EXPECT_EQ(twice.Layers[0].Sound, "rain");
  EXPECT_EQ(twice.Layers[1].Sound, "RAIN");
  EXPECT_TRUE(app.boxes.shown.empty());
}

}  // namespace
}  // namespace chv
