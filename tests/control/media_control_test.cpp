/*
 * Checks the pure conversions between a desktop's media controls and the sound panel: a command
 * plus the panel's state to a window message, a media volume to a slider position and back, a
 * sound's name to an object path, and the tray's tooltip text. The first two run as tables, where
 * a parameterized fixture hands each row to one test body; the rest are plain tests. No panel or
 * device is created, so no case depends on another or on order.
 */
#include "control/media_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/ports.h"
#include "control/sound_panel.h"

namespace chv {
namespace {

// One row of the decision table. playing and pressed are separate inputs because the latched
// button can disagree with the sound, and the same command then needs a different message.
struct CommandCase {
  const char* name;
  MediaCommand cmd;
  bool playing;
  int16_t pressed;
  // 0 stands for no message: the state asked for already holds.
  uint32_t message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandCase; without it a failure would print the row's raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

class PanelMessageTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(PanelMessageTest, EachRequestIsThePanelMessageThatDoesIt) {
  const CommandCase& c = GetParam();
  EXPECT_EQ(PanelMessageFor(c.cmd, c.playing, c.pressed), c.message);
}

constexpr int16_t kPlay = kPlayButtonId;
constexpr int16_t kStop = kStopButtonId;

// The lambda at the end turns each row's name into part of the test's name, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelMessageTest,
    ::testing::Values(
        // The usual states: the latch agrees with the sound, so the button's own toggle.
        CommandCase{"PlayWhenStopped", MediaCommand::Play, false, kStop, UM_TOGGLEPLAY},
        CommandCase{"PlayWhenPlayingDoesNothing", MediaCommand::Play, true, kPlay, 0},
        CommandCase{"StopWhenPlaying", MediaCommand::Stop, true, kPlay, UM_TOGGLEPLAY},
        CommandCase{"StopWhenStoppedDoesNothing", MediaCommand::Stop, false, kStop, 0},
        CommandCase{"PauseStops", MediaCommand::Pause, true, kPlay, UM_TOGGLEPLAY},
        CommandCase{"PauseWhenStoppedDoesNothing", MediaCommand::Pause, false, kStop, 0},
        CommandCase{"PlayPauseWhenStopped", MediaCommand::PlayPause, false, kStop, UM_TOGGLEPLAY},
        CommandCase{"PlayPauseWhenPlaying", MediaCommand::PlayPause, true, kPlay, UM_TOGGLEPLAY},
        // Play latched without a start (released outside the button, or a failed start):
        // a toggle would only stop; the user asked for sound.
        CommandCase{"PlayWhenLatchedButSilent", MediaCommand::Play, false, kPlay, UM_PLAYSOUND},
        CommandCase{"PlayPauseWhenLatchedButSilent", MediaCommand::PlayPause, false, kPlay,
                    UM_PLAYSOUND},
        CommandCase{"StopWhenLatchedButSilentReleasesTheLatch", MediaCommand::Stop, false, kPlay,
                    UM_TOGGLEPLAY},
        // Playing with Stop latched: a toggle would start it again.
        CommandCase{"StopWhenPlayingUnlatched", MediaCommand::Stop, true, kStop, UM_STOPSOUND},
        CommandCase{"PlayPauseWhenPlayingUnlatched", MediaCommand::PlayPause, true, kStop,
                    UM_STOPSOUND}),
    [](const ::testing::TestParamInfo<CommandCase>& row) { return std::string(row.param.name); });

struct VolumeCase {
  double media;
  int16_t volume;
};

void PrintTo(const VolumeCase& c, std::ostream* os) {
  *os << "media volume " << c.media;
}

class VolumeFromMediaTest : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(VolumeFromMediaTest, MediaVolumeBecomesTheSlidersRange) {
  EXPECT_EQ(VolumeFromMedia(GetParam().media), GetParam().volume) << GetParam().media;
}

// Rounds to the nearest step, halves up: 0.004 is 0.4 and gives 0, 0.005 gives 1, 0.996 gives 100.
// Values out of range, infinities included, go to the nearer end, and NaN gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, VolumeFromMediaTest,
    ::testing::Values(VolumeCase{0.0, 0}, VolumeCase{0.5, 50}, VolumeCase{1.0, 100},
                      VolumeCase{0.004, 0}, VolumeCase{0.005, 1}, VolumeCase{0.996, 100},
                      VolumeCase{0.37, 37}, VolumeCase{-0.2, 0}, VolumeCase{1.5, 100},
                      VolumeCase{std::numeric_limits<double>::infinity(), 100},
                      VolumeCase{-std::numeric_limits<double>::infinity(), 0},
                      VolumeCase{std::numeric_limits<double>::quiet_NaN(), 0}));

TEST(MediaFromVolume, ReadsBackWhatWasSetAndShowsStoredValuesAboveTheSlider) {
  for (int v = 0; v <= 100; ++v) {
    // Needs rounding, not truncation: 29 becomes 0.29, and 0.29 * 100 is slightly below 29 in a
    // double.
    EXPECT_EQ(VolumeFromMedia(MediaFromVolume(static_cast<int16_t>(v))), v);
  }
  EXPECT_DOUBLE_EQ(MediaFromVolume(127), 1.27);
  // Only the lower end is clamped; 127 above passes through as 1.27.
  EXPECT_DOUBLE_EQ(MediaFromVolume(-3), 0.0);
}

TEST(SoundTrackId, IsAValidObjectPathThatKeepsNamesApart) {
  EXPECT_EQ(SoundTrackId("cricket"), "/org/chirrava/sound/cricket");
  // A byte outside letters and digits becomes an underscore and its two hex digits: '-' is 0x2D.
  EXPECT_EQ(SoundTrackId("rain-2"), "/org/chirrava/sound/rain_2D2");
  EXPECT_EQ(SoundTrackId("a_b"), "/org/chirrava/sound/a_5Fb");
  // Escaping goes byte by byte, so a two-byte UTF-8 letter gives two escapes.
  EXPECT_EQ(SoundTrackId("\xC3\xA9t\xC3\xA9"), "/org/chirrava/sound/_C3_A9t_C3_A9");
  EXPECT_EQ(SoundTrackId(""), "/org/chirrava/sound/_");
  // Escaping the escape character keeps "a_2Db" and "a-b" apart.
  EXPECT_NE(SoundTrackId("a_2Db"), SoundTrackId("a-b"));
}

TEST(TrayToolTip, NamesTheSoundAndWhetherItPlays) {
  EXPECT_EQ(TrayToolTip("cricket", true).English(), "Chirrava: cricket (playing)");
  EXPECT_EQ(TrayToolTip("rain", false).English(), "Chirrava: rain (stopped)");
  // With no name the playing state is left out altogether.
  EXPECT_EQ(TrayToolTip("", false).English(), "Chirrava: no sound loaded");
  // What the timer will do next, on a line of its own, whatever is loaded.
  EXPECT_EQ(
      TrayToolTip("rain", true, UiText::Verbatim("The timer stops the sound at 23:30.")).English(),
      "Chirrava: rain (playing)\nThe timer stops the sound at 23:30.");
  EXPECT_EQ(TrayToolTip("", false, UiText::Verbatim("The timer is on, with nothing to stop or start."))
                .English(),
            "Chirrava: no sound loaded\nThe timer is on, with nothing to stop or start.");
}

}  // namespace
}  // namespace chv
