#pragma once
// The notification-area icon (QSystemTrayIcon: a StatusNotifierItem where the desktop has a
// watcher for them, an XEmbed icon on older panels) with the tray menu 26000: Open, Toggle
// sound, About, Exit. A left click shows or hides the window; the tooltip names the sound and
// whether it plays, and what the timer will do next. The icon exists while the TrayIcon
// setting is on and a notification area is there; Update() applies a changed setting
// (UpdateTrayIcon). Qt's icon asks the session bus for a StatusNotifierItem host as it is made,
// so it is made only when first shown: with the option off the tray never talks to the bus.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace chv {

inline constexpr int kTrayMenuId = 26000;
inline constexpr int CM_TRAYOPEN = 26001;
inline constexpr int CM_TRAYTOGGLE = 26002;
inline constexpr int CM_TRAYABOUT = 26003;
inline constexpr int CM_TRAYEXIT = 26004;

class TrayIcon final : public QObject {
  Q_OBJECT
 public:
  // What the program says once when the option is on and the desktop has no notification
  // area. Short: it has to fit the main window's status bar.
  static constexpr const char* kNoTrayText = QT_TRANSLATE_NOOP("chv::TrayIcon", "This desktop has no tray.");

  struct Commands {
    std::function<void()> open;    // show and raise the window
    std::function<void()> toggle;  // as "Toggle Play"
    std::function<void()> about;   // the About box
    std::function<void()> exit;    // the normal shutdown
    // Shows one sentence to the user once, where the window would show it (a status bar).
    std::function<void(const QString&)> tell;
  };

  // window: what a left click shows or hides.
  TrayIcon(QWidget* window, Commands commands, QObject* parent = nullptr);
  ~TrayIcon() override;

  // Whether a notification area exists; tests replace the answer.
  static bool Available();
  static void SetAvailableForTests(std::function<bool()> probe);

  // Shows the icon when trayIcon is set and a notification area exists, hides it otherwise.
  // The first time the option is on without a notification area, says so once.
  void Update(bool trayIcon);
  // The icon is in a notification area now.
  bool Shown() const;

  // The tooltip's sound and state, and what the timer will do next (empty: nothing to say).
  void SetState(const QString& sound, bool playing, const QString& timer = {});
  QString ToolTip() const;

  // The window was closed into the tray: the first time in a run, tells the user where the
  // program went and how to end it.
  void NoteHiddenToTray();

  QMenu* Menu() const { return menu_.get(); }
  QAction* MenuAction(int command) const;
  // A left click (or the panel's activation) on the icon.
  void Activate();

 private:
  QSystemTrayIcon* Icon();  // made at the first call

  QWidget* window_;
  Commands commands_;
  std::unique_ptr<QMenu> menu_;
  QString toolTip_;
  QSystemTrayIcon* icon_ = nullptr;
  bool toldNoTray_ = false;
  bool toldHidden_ = false;
};

}  // namespace chv
