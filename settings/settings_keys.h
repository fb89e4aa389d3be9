#pragma once
// Every key of a settings file, once: its section and name, the field of the record it holds,
// how its value is read, its default and its limits. Reading and writing (settings_io.cpp),
// the defaults (settings.cpp) and the INI fuzzer all walk this table; no other code spells a
// key. Its order is the order of a new file: the sections Version, Setup, Timer and
// ScreenSaver, then Desktop for what only this desktop has, each key in place.
#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "settings/settings.h"

namespace chv {

// How a key's value is read into its field (every field is written back as it stands).
enum class SettingKind {
  Version,  // the file format's version: written as the default text, never read
  Number,   // a whole number as the file has it (the timer's switches, the saver's actions)
  Flag,     // 0 or 1: any other number reads as 1
  Level,    // minimum..maximum; a value outside is taken for a damaged file: the default
  Text,     // a text, cut as a buffer of size bytes would hold it
  Name,     // a sound's name, never cut (a cut name names another sound): one longer than the
            // field's size - 1 bytes is kept whole, and loading it refuses it
};

// The field of the record a key holds: a member of TSettings or of its timer block.
class SettingField {
 public:
  constexpr SettingField() = default;
  constexpr SettingField(int16_t TSettings::*m) : member_(m) {}
  constexpr SettingField(uint8_t TSettings::*m) : member_(m) {}
  constexpr SettingField(std::string TSettings::*m) : member_(m) {}
  constexpr SettingField(int16_t TimerSettings::*m) : member_(m) {}
  constexpr SettingField(std::string TimerSettings::*m) : member_(m) {}
  // A field of the layer `index` (0..kLayerCount-1).
  constexpr SettingField(int index, int16_t LayerSettings::*m) : member_(LayerNumber{index, m}) {}
  constexpr SettingField(int index, std::string LayerSettings::*m) : member_(LayerText{index, m}) {}

  bool IsText() const;
  int16_t Number(const TSettings& s) const;
  // An 8-bit field takes the low byte.
  void SetNumber(TSettings& s, int16_t value) const;
  const std::string& Text(const TSettings& s) const;
  void SetText(TSettings& s, std::string value) const;

 private:
  struct LayerNumber {
    int index;
    int16_t LayerSettings::*member;
  };
  struct LayerText {
    int index;
    std::string LayerSettings::*member;
  };
  std::variant<std::monostate, int16_t TSettings::*, uint8_t TSettings::*, std::string TSettings::*,
               int16_t TimerSettings::*, std::string TimerSettings::*, LayerNumber, LayerText>
      member_;
};

struct SettingKey {
  const char* section;
  const char* key;
  SettingField field;
  SettingKind kind;
  int16_t number = 0;     // the default of a number, flag or level
  const char* text = "";  // the default of a text; what Version writes
  int16_t minimum = 0;    // a level's range
  int16_t maximum = 0;
  int size = 0;   // a text's buffer, terminating NUL included: it holds size - 1 bytes
  int layer = 0;  // 1..kLayerCount: a key of that layer, in the file only while it is a layer
};

// Volume and Tempo: the sliders give 0..100, the file may hold up to this.
inline constexpr int16_t kMaxLevel = 127;

constexpr SettingKey VersionKey(const char* section, const char* key, const char* version) {
  return {section, key, {}, SettingKind::Version, 0, version};
}
constexpr SettingKey NumberKey(const char* section, const char* key, SettingField field) {
  return {section, key, field, SettingKind::Number};
}
constexpr SettingKey FlagKey(const char* section, const char* key, SettingField field) {
  return {section, key, field, SettingKind::Flag};
}
constexpr SettingKey LevelKey(const char* section, const char* key, SettingField field,
                              int16_t fallback, int16_t minimum, int16_t maximum) {
  return {section, key, field, SettingKind::Level, fallback, "", minimum, maximum};
}
constexpr SettingKey TextKey(const char* section, const char* key, SettingField field, int size,
                             const char* fallback = "") {
  return {section, key, field, SettingKind::Text, 0, fallback, 0, 0, size};
}
constexpr SettingKey NameKey(const char* section, const char* key, SettingField field, int size,
                             const char* fallback) {
  return {section, key, field, SettingKind::Name, 0, fallback, 0, 0, size};
}

// The three keys of a layer (number 1..kLayerCount).
constexpr SettingKey LayerOnKey(int number, const char* key) {
  SettingKey k = FlagKey("Desktop", key, SettingField(number - 1, &LayerSettings::On));
  k.layer = number;
  return k;
}
constexpr SettingKey LayerSoundKey(int number, const char* key) {
  SettingKey k =
      NameKey("Desktop", key, SettingField(number - 1, &LayerSettings::Sound), kSoundSize, "");
  k.layer = number;
  return k;
}
constexpr SettingKey LayerVolumeKey(int number, const char* key) {
  SettingKey k =
      LevelKey("Desktop", key, SettingField(number - 1, &LayerSettings::Volume), 50, 0, kMaxLevel);
  k.layer = number;
  return k;
}

inline constexpr std::array<SettingKey, 30> kSettingKeys{{
    VersionKey("Version", "Version", "1.0"),
    LevelKey("Setup", "Volume", &TSettings::Volume, 50, 0, kMaxLevel),
    LevelKey("Setup", "Tempo", &TSettings::Tempo, 50, 0, kMaxLevel),
    NameKey("Setup", "Sound", &TSettings::Sound, kSoundSize, "cricket"),
    FlagKey("Setup", "Play On Start-up", &TSettings::PlayOnStartup),
    FlagKey("Setup", "Minimize On Start-up", &TSettings::MinimizeOnStartup),
    FlagKey("Setup", "TrayIcon", &TSettings::TrayIcon),
    FlagKey("Setup", "OnTop", &TSettings::OnTop),
    NumberKey("Timer", "Fixed Length CheckBox", &TimerSettings::FixedLengthOn),
    TextKey("Timer", "Fixed Length", &TimerSettings::FixedMinutes, kTimerTextSize),
    NumberKey("Timer", "Random CheckBox", &TimerSettings::RandomOn),
    TextKey("Timer", "Random Play", &TimerSettings::PlayMinutes, kTimerTextSize),
    TextKey("Timer", "Random Sleep", &TimerSettings::SleepMinutes, kTimerTextSize),
    NumberKey("Timer", "Time CheckBox", &TimerSettings::FixedTimeOn),
    TextKey("Timer", "Time Start", &TimerSettings::StartText, kTimerTextSize),
    TextKey("Timer", "Time Stop", &TimerSettings::StopText, kTimerTextSize),
    NumberKey("Timer", "Timer Enable", &TimerSettings::Enable),
    NumberKey("ScreenSaver", "ScreenActive", &TSettings::ScreenActive),
    NumberKey("ScreenSaver", "ScreenInactive", &TSettings::ScreenInactive),
    FlagKey("Desktop", "Start With Desktop", &TSettings::StartWithDesktop),
    FlagKey("Desktop", "Fade Out On Timer Stop", &TSettings::FadeOutOnTimerStop),
    LayerOnKey(1, "Layer 1 On"),
    LayerSoundKey(1, "Layer 1 Sound"),
    LayerVolumeKey(1, "Layer 1 Volume"),
    LayerOnKey(2, "Layer 2 On"),
    LayerSoundKey(2, "Layer 2 Sound"),
    LayerVolumeKey(2, "Layer 2 Volume"),
    LayerOnKey(3, "Layer 3 On"),
    LayerSoundKey(3, "Layer 3 Sound"),
    LayerVolumeKey(3, "Layer 3 Volume"),
}};
static_assert(kLayerCount == 3, "a key for each layer above");

}  // namespace chv
