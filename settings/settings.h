#pragma once
// The user's settings: one record, read from and written to INI files by ReadSettings and
// WriteSettings (the keys are in settings_keys.h). The parts of a program that read and change
// its fields are handed the record; only the programs' entry points name the global one.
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

  friend bool operator==(const TSettings&, const TSettings&) = default;
};

// The program's settings, `Settings`, are one record that each program's entry point defines
// (desktop/main.cpp, cli/chirrava_play.cpp) and hands on as a TSettings&: no header declares
// it, so nothing else can name it.

// The record that a settings file without any of its keys gives: Volume and Tempo 50, Sound
// "cricket", every flag, timer word and screen-saver action 0, every timer text empty.
TSettings DefaultSettings();

inline constexpr const char* DefaultSettingsFile = "chirrava.ini";

}  // namespace chv
