/*
 * Translates between the desktop's media controls and the program's messages, volumes and names.
 * Each result depends on the arguments alone, and nothing is posted or stored here. The caller
 * posts what PanelMessageFor returns, unless it is 0.
 */
#include "control/media_control.h"

#include <cmath>

#include "control/sound_panel.h"
#include "engine/ports.h"

namespace chv {

uint32_t PanelMessageFor(MediaCommand cmd, bool playing, int16_t pressed) {
  // Decided by the sound, not the latch: with Play latched but nothing playing, this becomes Play
  // and gives UM_PLAYSOUND.
  if (cmd == MediaCommand::PlayPause) cmd = playing ? MediaCommand::Stop : MediaCommand::Play;
  const bool playLatched = pressed == kPlayButtonId;
  if (cmd == MediaCommand::Play) {
    if (playing) return 0;
    return playLatched ? UM_PLAYSOUND : UM_TOGGLEPLAY;
  }
  // Pause and Stop.
  if (playLatched) return UM_TOGGLEPLAY;
  return playing ? UM_STOPSOUND : 0;
}

int16_t VolumeFromMedia(double volume) {
  if (!(volume > 0)) return 0;  // also NaN
  if (volume >= 1) return 100;
  // Rounded because 0.29 * 100 falls just below 29 in floating point and would be truncated to 28.
  return static_cast<int16_t>(std::lround(volume * 100));
}

double MediaFromVolume(int16_t volume) {
  return volume <= 0 ? 0.0 : volume / 100.0;
}

std::string SoundTrackId(std::string_view sound) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string path = "/org/chirrava/sound/";
  if (sound.empty()) return path + "_";
  for (const char c : sound) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) {
      path += c;
    } else {
      // The underscore is escaped too, which keeps names apart: "a b" becomes "a_20b" and "a_20b"
      // becomes "a_5F20b".
      path += '_';
      path += kHex[u >> 4];
      path += kHex[u & 0xF];
    }
  }
  return path;
}

UiText TrayToolTip(std::string_view sound, bool playing, const UiText& timer) {
  UiText tip = sound.empty()   ? CHV_TEXT("Tray", "Chirrava: no sound loaded")
               : playing ? CHV_TEXT("Tray", "Chirrava: %1 (playing)").Arg(sound)
                         : CHV_TEXT("Tray", "Chirrava: %1 (stopped)").Arg(sound);
  if (timer.Empty()) return tip;
  return CHV_TEXT("Tray", "%1\n%2").Arg(std::move(tip)).Arg(timer);
}

}  // namespace chv
