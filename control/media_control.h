#pragma once
// What the desktop's media controls (media keys, panel widgets, the tray) ask of the program,
// in the program's own terms. Every request becomes one of the panel's posted messages, so the
// latched buttons, the scheduler and the engine see exactly what a click or the "Toggle Play"
// item would give them; nothing here calls the engine.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/ui_text.h"

namespace chv {

enum class MediaCommand { Play, Pause, PlayPause, Stop };

// The panel message that carries out cmd, given whether the sound plays and which button is
// latched (Pressed); 0 when there is nothing to do. A generated sound has no position to keep,
// so Pause stops. Where the latch agrees with the sound, UM_TOGGLEPLAY moves it as the button
// would (a stop then resets the scheduler as the Stop button does); where it does not (Play
// latched without a start, or a start the latch has not seen), UM_PLAYSOUND or UM_STOPSOUND
// brings both back in line.
uint32_t PanelMessageFor(MediaCommand cmd, bool playing, int16_t pressed);

// The Volume setting for a media volume: 0.0 silent, 1.0 the top of the Volume slider (100).
// Out-of-range and non-finite requests are clamped (a NaN is silence).
int16_t VolumeFromMedia(double volume);
// Volume as a media volume. Settings files may hold up to 127, reported as up to 1.27.
double MediaFromVolume(int16_t volume);

// A D-Bus object path that names the loaded sound: "/org/chirrava/sound/" and the name with
// every byte outside [A-Za-z0-9] written as _XX (hex), so that two names never meet.
std::string SoundTrackId(std::string_view sound);

// What a media player interface needs of the program. Requests go through Post (the panel's
// messages, above) and SetVolume (which acts as the Volume slider does); nothing is done on
// the caller's stack that a click would not do.
class MediaPlayerPort {
 public:
  virtual ~MediaPlayerPort() = default;
  virtual bool Playing() const = 0;
  virtual int16_t Pressed() const = 0;
  // The name of what plays: the loaded sound and the layers under it ("rain + fire");
  // empty when no sound is loaded.
  virtual std::string SoundName() const = 0;
  virtual int16_t Volume() const = 0;
  // Posts a panel message (UM_TOGGLEPLAY, UM_PLAYSOUND, UM_STOPSOUND).
  virtual void Post(uint32_t message) = 0;
  // As the Volume slider moved to volume and let go: the setting, the thumb and its label,
  // and a playing sound restarts.
  virtual void SetVolume(int16_t volume) = 0;
  // Shows the window and brings it forward.
  virtual void Raise() = 0;
  // The normal shutdown.
  virtual void Quit() = 0;
};

// The text of the tray icon's tooltip: the program, the sound and whether it plays, and what
// the timer will do next on a line of its own when there is something to say.
// timer is the desktop's own text, already in the user's language.
UiText TrayToolTip(std::string_view sound, bool playing, const UiText& timer = {});

}  // namespace chv
