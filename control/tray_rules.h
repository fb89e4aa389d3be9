#pragma once
// When the window hides in the notification area instead of closing, and how the program
// starts when it is to start there. The Qt tray (tray_icon.h) asks; the rules live here so
// that they are one thing to read and test.
namespace chv {

// How a close of the main window came about.
enum class CloseOrigin {
  Window,  // the window's close button or the window manager's close key
  Quit,    // Exit, Ctrl+Q, the tray's Exit item, a media player's Quit, a stop signal, logout
};

enum class CloseAction {
  Quit,        // the normal shutdown: the sound stops, the settings are written, the program ends
  HideToTray,  // the window goes, the program and its sound go on, the tray icon stays
};

// trayIcon: the TrayIcon setting; trayShown: the icon is in a notification area now.
CloseAction OnWindowClose(CloseOrigin origin, bool trayIcon, bool trayShown);

// How the program shows itself at start-up, from MinimizeOnStartup and TrayIcon.
enum class StartupShow {
  Normal,     // shown
  Minimised,  // shown, then minimised
  Hidden,     // not shown: only the tray icon
};

// trayAvailable: a notification area exists. Without one the tray option changes nothing,
// and a start that was to be hidden is minimised instead, so the window stays reachable.
StartupShow StartupShowFor(bool minimizeOnStartup, bool trayIcon, bool trayAvailable);

}  // namespace chv
