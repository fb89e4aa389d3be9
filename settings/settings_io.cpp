#include "settings/settings_io.h"

#include <string>

#include "settings/settings.h"

namespace chv {

namespace {

constexpr int16_t kMaxLevel = 127;

// Volume and tempo: anything outside 0..127 is taken for a damaged file, not clamped.
int16_t ReadLevel(ProfileStore& p, std::string_view key, int16_t fallback, std::string_view file) {
  const int16_t v = p.GetPrivateProfileInt("Setup", key, fallback, file);
  return v < 0 || v > kMaxLevel ? fallback : v;
}

int16_t ReadFlag(ProfileStore& p, std::string_view key, int fallback, std::string_view file) {
  return p.GetPrivateProfileInt("Setup", key, static_cast<int16_t>(fallback), file) != 0 ? 1 : 0;
}

}  // namespace

void ReadSettings(SettingsApp& app, std::string_view file) {
  ProfileStore& p = app.Profile();
  const TSettings d = DefaultSettings();
  const TimerSettings& dt = d.TimerData;
  TSettings& s = Settings;
  s.Volume = ReadLevel(p, "Volume", d.Volume, file);
  s.Tempo = ReadLevel(p, "Tempo", d.Tempo, file);
  s.Sound = p.GetPrivateProfileString("Setup", "Sound", d.Sound, kSoundSize, file);
  s.PlayOnStartup = ReadFlag(p, "Play On Start-up", d.PlayOnStartup, file);
  s.MinimizeOnStartup = ReadFlag(p, "Minimize On Start-up", d.MinimizeOnStartup, file);
  s.TrayIcon = static_cast<uint8_t>(ReadFlag(p, "TrayIcon", d.TrayIcon, file));
  s.OnTop = static_cast<uint8_t>(ReadFlag(p, "OnTop", d.OnTop, file));

  TimerSettings& t = s.TimerData;
  t.FixedLengthOn =
      p.GetPrivateProfileInt("Timer", "Fixed Length CheckBox", dt.FixedLengthOn, file);
  t.FixedMinutes =
      p.GetPrivateProfileString("Timer", "Fixed Length", dt.FixedMinutes, kTimerTextSize, file);
  t.RandomOn = p.GetPrivateProfileInt("Timer", "Random CheckBox", dt.RandomOn, file);
  t.PlayMinutes =
      p.GetPrivateProfileString("Timer", "Random Play", dt.PlayMinutes, kTimerTextSize, file);
  t.SleepMinutes =
      p.GetPrivateProfileString("Timer", "Random Sleep", dt.SleepMinutes, kTimerTextSize, file);
  t.FixedTimeOn = p.GetPrivateProfileInt("Timer", "Time CheckBox", dt.FixedTimeOn, file);
  t.StartText =
      p.GetPrivateProfileString("Timer", "Time Start", dt.StartText, kTimerTextSize, file);
  t.StopText = p.GetPrivateProfileString("Timer", "Time Stop", dt.StopText, kTimerTextSize, file);
  t.Enable = p.GetPrivateProfileInt("Timer", "Timer Enable", dt.Enable, file);

  s.ScreenActive = p.GetPrivateProfileInt("ScreenSaver", "ScreenActive", d.ScreenActive, file);
  s.ScreenInactive =
      p.GetPrivateProfileInt("ScreenSaver", "ScreenInactive", d.ScreenInactive, file);

  auto desktopFlag = [&](std::string_view key, int16_t fallback) -> int16_t {
    return p.GetPrivateProfileInt("Desktop", key, fallback, file) != 0 ? 1 : 0;
  };
  s.StartWithDesktop = desktopFlag("Start With Desktop", d.StartWithDesktop);
  s.FadeOutOnTimerStop = desktopFlag("Fade Out On Timer Stop", d.FadeOutOnTimerStop);

  app.ApplySettings();
}

void WriteSettings(SettingsApp& app, std::string_view file) {
  const TSettings& s = Settings;
  const TimerSettings& t = s.TimerData;
  auto num = [](int value) { return std::to_string(value); };
  // One document, one replacement of the file: a failure leaves the old file whole, and a
  // key that cannot be stored does not keep the others from being saved.
  const ProfileEntry entries[] = {
      {"Version", "Version", "1.0"},
      {"Setup", "Volume", num(s.Volume)},
      {"Setup", "Tempo", num(s.Tempo)},
      {"Setup", "Sound", s.Sound},
      {"Setup", "Play On Start-up", num(s.PlayOnStartup)},
      {"Setup", "Minimize On Start-up", num(s.MinimizeOnStartup)},
      {"Setup", "TrayIcon", num(s.TrayIcon)},
      {"Setup", "OnTop", num(s.OnTop)},
      {"Timer", "Fixed Length CheckBox", num(t.FixedLengthOn)},
      {"Timer", "Fixed Length", t.FixedMinutes},
      {"Timer", "Random CheckBox", num(t.RandomOn)},
      {"Timer", "Random Play", t.PlayMinutes},
      {"Timer", "Random Sleep", t.SleepMinutes},
      {"Timer", "Time CheckBox", num(t.FixedTimeOn)},
      {"Timer", "Time Start", t.StartText},
      {"Timer", "Time Stop", t.StopText},
      {"Timer", "Timer Enable", num(t.Enable)},
      {"ScreenSaver", "ScreenActive", num(s.ScreenActive)},
      {"ScreenSaver", "ScreenInactive", num(s.ScreenInactive)},
      {"Desktop", "Start With Desktop", num(s.StartWithDesktop)},
      {"Desktop", "Fade Out On Timer Stop", num(s.FadeOutOnTimerStop)},
  };
  if (!app.Profile().WritePrivateProfileStrings(entries, file))
    app.TaskBoxes().Show("File write not successful.", "File Error", MessageIcon::Warning);
}

}  // namespace chv
