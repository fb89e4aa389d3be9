#pragma once
// The program's place on the desktop beyond its window: the program icon, the tray icon with
// its menu and the close-to-tray and start-hidden rules (tray_rules.h), and the media player
// on the session bus (mpris_service.h). It plugs into the frame through the frame's seams
// (UpdateTrayIcon, the close filter) and reaches the sound only through the panel's messages
// and the Volume slider's own path.
#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <functional>
#include <memory>

#include "control/media_control.h"
#include "desktop/session/mpris_service.h"
#include "desktop/session/tray_icon.h"
#include "control/tray_rules.h"
#include "settings/settings.h"

namespace chv {

class SDIDecFrame;

class DesktopIntegration final : public QObject, public MediaPlayerPort {
  Q_OBJECT
 public:
  struct Commands {
    std::function<void()> comeForward;  // show, restore and raise the window
    std::function<void()> about;        // the About box
  };

  // settings: the program's record (TrayIcon, Volume). bus: the session bus in the program, a
  // private bus in tests.
  DesktopIntegration(SDIDecFrame& frame, const TSettings& settings, Commands commands,
                     QDBusConnection bus);
  ~DesktopIntegration() override;

  // Shows or hides the tray icon from the TrayIcon setting.
  void UpdateTrayIcon();
  // For the start-up request to start hidden (MinimizeOnStartup with TrayIcon): true when the
  // window is to stay hidden; without a notification area the window is minimised instead.
  bool StartHidden();
  // The frame's close filter: true when this close hides the window into the tray instead of
  // ending the program. spontaneous: the close came from the window system (its close button
  // or key), not from the program's own Exit, Quit or stop paths.
  bool HideOnClose(bool spontaneous);
  // Starts the sound unless it plays already, once the requests already posted have run.
  void PlayWhenStarted();
  // For a later copy started with --toggle (the launcher's Play/Stop action): starts the
  // sound, or stops it when it plays, as the media keys' PlayPause does.
  void TogglePlay();
  // After anything that may change the sound, its state, the volume or what the timer will do
  // next.
  void StateChanged();

  TrayIcon& Tray() { return *tray_; }
  MprisService& Mpris() { return *mpris_; }

  // MediaPlayerPort.
  bool Playing() const override;
  int16_t Pressed() const override;
  std::string SoundName() const override;
  int16_t Volume() const override;
  void Post(uint32_t message) override;
  void SetVolume(int16_t volume) override;
  void Raise() override;
  void Quit() override;

 private:
  SDIDecFrame& frame_;
  const TSettings& settings_;
  Commands commands_;
  std::unique_ptr<TrayIcon> tray_;
  std::unique_ptr<MprisService> mpris_;
};

}  // namespace chv
