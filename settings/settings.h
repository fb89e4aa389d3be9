#pragma once
// The user's settings: one record, read from and written to INI files by ReadSettings and
// WriteSettings (the keys are in settings_keys.h). The parts of a program that read and change
// its fields are handed the record; only the programs' entry points name the global one.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace chv {

// Sizes of the text fields, terminating NUL included: a field holds at most one less.
inline constexpr int kSoundSize = 40;
inline constexpr int kTimerTextSize = 10;

// Whether a sound's name fits its field. A longer one is never cut, since the cut name would
// name another sound: it is kept whole where it was read, loading it refuses it, and the
// program does not store it.
constexpr bool FitsSoundField(std::string_view name) {
  return name.size() <= static_cast<size_t>(kSoundSize - 1);
}

struct TimerSettings {
  int16_t FixedLengthOn = 0;
  int16_t RandomOn = 0;
  int16_t FixedTimeOn = 0;
  std::string FixedMinutes;
  std::string PlayMinutes;
  std::string SleepMinutes;
  std::string StartText;
  std::string StopText;
  int16_t Enable = 0;

  friend bool operator==(const TimerSettings&, const TimerSettings&) = default;
};

// Sounds that play under the main one, each at its own volume (the layers of a mix).
inline constexpr int kLayerCount = 3;

// One layer of a mix, as the layers window shows it: switched on or off, its sound, its
// volume (as Volume: 0..100 on its slider, up to kMaxLevel in a file).
struct LayerSettings {
  int16_t On = 0;
  std::string Sound;
  int16_t Volume = 50;  // a row with no sound yet starts at the default level

  friend bool operator==(const LayerSettings&, const LayerSettings&) = default;
};

// A row is a layer when it names a sound; one that does not is as if it were not there (its
// keys are neither read nor written).
inline bool IsLayer(const LayerSettings& layer) {
  return !layer.Sound.empty();
}

struct TSettings {
  int16_t Volume = 0;
  int16_t Tempo = 0;
  std::string Sound;
  int16_t PlayOnStartup = 0;
  int16_t MinimizeOnStartup = 0;
  uint8_t TrayIcon = 0;
  uint8_t OnTop = 0;
  TimerSettings TimerData;
  int16_t ScreenActive = 0;
  int16_t ScreenInactive = 0;
  // Settings of the Linux desktop, kept in a section "Desktop" after the four above so that
  // the layout of those stays as it is; a file without it reads as all off.
  int16_t StartWithDesktop = 0;  // an XDG autostart entry starts the program with the session
  // The output fades to silence over the last seconds before the timer stops the sound.
  int16_t FadeOutOnTimerStop = 0;
  // The layers of the mix, after the keys above in "Desktop"; a file without them has none.
  std::array<LayerSettings, kLayerCount> Layers;

  friend bool operator==(const TSettings&, const TSettings&) = default;
};

// The program's settings, `Settings`, are one record that each program's entry point defines
// (desktop/main.cpp, cli/chirrava_play.cpp) and hands on as a TSettings&: no header declares
// it, so nothing else can name it.

// The record that a settings file without any of its keys gives: Volume and Tempo 50, Sound
// "cricket", every flag, timer word and screen-saver action 0, every timer text empty, and no
// layers (each row off, without a sound, at volume 50).
TSettings DefaultSettings();

inline constexpr const char* DefaultSettingsFile = "chirrava.ini";

}  // namespace chv
