#pragma once
// The main window: the panel as its client, the menu bar, a status bar with a message area
// for menu hints and the three-character timer indicator, and "Toggle Play" in its context
// menu (right button anywhere in the window; the window manager keeps the window menu). Its
// size is fixed around the panel and the status bar; it cannot be maximised.
#include <QMainWindow>
#include <map>

#include "control/commands.h"
#include "settings/settings.h"

class QLabel;
class QAction;

namespace chv {

class Clock;
class TAppDialog;
struct PanelServices;

class SDIDecFrame final : public QMainWindow {
  Q_OBJECT
 public:
  // Menu commands go to commands; the frame does not run any itself. The panel and the frame
  // keep their settings in services.settings.
  SDIDecFrame(CommandTable& commands, const PanelServices& services, QWidget* parent = nullptr);

  TAppDialog* Panel() const { return panel_; }
  QLabel* TimerGadget() const { return timerGadget_; }
  QAction* MenuAction(int command) const;

  // The timer indicator and check mark from the timer's master switch, the panel's scheduler
  // rebuilt from the timer settings, the always-on-top hint from OnTop.
  void ApplyTimerSettings();

  // When the timer will stop or start the sound next (timer_change_text.h), as the
  // indicator's tooltip says it; empty while the timer is off. It follows every tick, every
  // start and stop and the timer settings.
  QString TimerToolTip() const;

  // Keeps the window above all others, or no longer, at once.
  void SetOnTop(bool onTop);

  // Shows or hides the tray icon from the TrayIcon setting: called at set-up, after settings
  // are read and when the General page has taken its values.
  void UpdateTrayIcon() {
    if (trayIconHandler_) trayIconHandler_();
  }
  void SetTrayIconHandler(std::function<void()> handler) { trayIconHandler_ = std::move(handler); }
  // Asked first on every close: true when the window went into the tray instead (the program
  // goes on). Its argument says whether the window system asked (the close button) rather
  // than the program (Exit, Quit, a stop signal).
  void SetHideOnClose(std::function<bool(bool spontaneous)> filter) {
    hideOnClose_ = std::move(filter);
  }

  // Who decides whether the window may close (the application's shutdown).
  void SetCloseHandler(std::function<bool()> canClose) { canClose_ = std::move(canClose); }

 signals:
  // The window has agreed to close: the program ends.
  void Closed();
  // TimerToolTip() says something else now.
  void TimerToolTipChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void BuildMenuBar();
  void FitToPanel();
  void UpdateTimerToolTip();

  CommandTable& commands_;
  TSettings& settings_;
  const Clock& clock_;
  TAppDialog* panel_;
  QLabel* timerGadget_;
  std::map<int, QAction*> actions_;
  std::function<bool()> canClose_;
  std::function<void()> trayIconHandler_;
  std::function<bool(bool)> hideOnClose_;
};

}  // namespace chv
