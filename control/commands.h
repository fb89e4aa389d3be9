#pragma once
// The main window's commands: their numbers, the menu bar that offers them, the status-bar
// hint of each, and the table that runs them. Plain C++: the Qt frame builds its menus from
// kMenuBar and hands every chosen item to CommandTable::Dispatch.
//
// Plugging a command in: the part that implements it calls
//     app.Commands().Set(CM_PREFERENCES, [&] { ... });
// once the application object exists (Susurra's constructor is the place for parts that the
// program always has). Set replaces what was there; Dispatch of a number with no code set
// does nothing and says so by returning false. The menu item, its hint and its help topic
// already exist for every number below.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string_view>

#include "platform/text/ui_text.h"

namespace chv {

inline constexpr int CM_HELPCONTENTS = 2001;
inline constexpr int CM_HELPUSING = 2002;
inline constexpr int CM_HELPABOUT = 2009;
inline constexpr int CM_EXIT = 24310;
// The number a File menu's New command has always had: this program's new things are sounds.
inline constexpr int CM_NEWSOUND = 24331;
inline constexpr int CM_FILEOPEN = 24332;
inline constexpr int CM_FILESAVE = 24333;
inline constexpr int CM_FILESAVEAS = 24334;
inline constexpr int CM_TIMERENABLE = 25001;
inline constexpr int CM_TOGGLEPLAY = 25002;
inline constexpr int CM_PREFERENCES = 25006;
inline constexpr int CM_LAYERS = 25007;  // the layers window (beyond the original design)

// The texts are English; the menu builder shows each translated from kMenuContext.
inline constexpr const char* kMenuContext = "Menu";

struct MenuItemSpec {
  int command;       // 0: a separator
  const char* text;  // "&" marks the mnemonic; a tab separates the shortcut text
};

struct MenuPopupSpec {
  const char* title;
  std::span<const MenuItemSpec> items;
};

namespace menu_detail {
// New Sound from Recording comes first, as a New command does, in a group of its own: the
// items below it are about settings files, not sounds. The original items keep their order.
inline constexpr MenuItemSpec kFile[] = {
    {CM_NEWSOUND, CHV_TRANSLATE_NOOP("Menu", "New Sound from &Recording...")},
    {0, nullptr},
    {CM_FILEOPEN, CHV_TRANSLATE_NOOP("Menu", "&Open Settings...")},
    {CM_FILESAVE, CHV_TRANSLATE_NOOP("Menu", "&Save Settings")},
    {CM_FILESAVEAS, CHV_TRANSLATE_NOOP("Menu", "Save Settings &As...")},
    {0, nullptr},
    {CM_EXIT, CHV_TRANSLATE_NOOP("Menu", "E&xit\tAlt+F4")},
};
inline constexpr MenuItemSpec kOptions[] = {
    {CM_PREFERENCES, CHV_TRANSLATE_NOOP("Menu", "&Preferences...")},
    {CM_LAYERS, CHV_TRANSLATE_NOOP("Menu", "Sound &Layers...")},
    {0, nullptr},
    {CM_TIMERENABLE, CHV_TRANSLATE_NOOP("Menu", "Enable &Timer\tCtrl+T")},
};
inline constexpr MenuItemSpec kHelp[] = {
    {CM_HELPCONTENTS, CHV_TRANSLATE_NOOP("Menu", "&Contents")},
    {CM_HELPUSING, CHV_TRANSLATE_NOOP("Menu", "&Using help")},
    {0, nullptr},
    {CM_HELPABOUT, CHV_TRANSLATE_NOOP("Menu", "&About...")},
};
}  // namespace menu_detail

inline constexpr std::array<MenuPopupSpec, 3> kMenuBar{{
    {CHV_TRANSLATE_NOOP("Menu", "&File"), menu_detail::kFile},
    {CHV_TRANSLATE_NOOP("Menu", "&Options"), menu_detail::kOptions},
    {CHV_TRANSLATE_NOOP("Menu", "&Help"), menu_detail::kHelp},
}};

// The hint shown in the status bar while a menu item (by its command number) or a popup (by
// the number one below its first command) is highlighted; empty when there is none. English:
// the status bar shows it translated from kHintContext.
inline constexpr const char* kHintContext = "Hint";
std::string_view CommandHint(int number);
// The same for a popup of kMenuBar.
std::string_view PopupHint(const MenuPopupSpec& popup);

// The commands of the help viewer, by the numbers the viewer has always used.
enum class HelpCommand { Context = 1, Quit = 2, Index = 3, HelpOnHelp = 4 };

// The help viewer as the program drives it. WinHelp shows the contents, the page on using
// help or the topic of a command number (Context), or closes the viewer (Quit); true when
// the viewer did what was asked.
class HelpPort {
 public:
  virtual ~HelpPort() = default;
  virtual bool WinHelp(HelpCommand command, int data) = 0;
};

// Context help. Shift+F1 (or F1 in an open menu) turns help mode on; the next menu command
// then opens its topic instead of running. HelpUsed remembers whether the latest help call
// worked, so that closing the program closes the viewer only when it was used.
class ContextHelp {
 public:
  explicit ContextHelp(HelpPort& help) : help_(help) {}

  // A menu command is about to run. True when help took it instead (help mode was on, or F1
  // is held down): help mode ends and the command's topic opens.
  bool OnCommand(int command, bool f1Down);
  // F1 outside a menu: with Shift, help mode; without, the topic of the window it was pressed
  // in (windowTopic: a command number; 0 for a window without a topic of its own) or else the
  // contents.
  void OnF1(bool shiftDown, int windowTopic = 0);
  // A window's Help button: the topic of command.
  void ShowTopic(int command);
  // F1 on a highlighted menu item: help mode, so that choosing the item opens its topic.
  void OnMenuF1() { HelpMode = true; }
  // Esc: true when it ended help mode (the caller restores the arrow cursor).
  bool OnEscape();
  // The shutdown's part: tells the viewer to close when it was used.
  void Quit();

  bool HelpUsed = false;
  bool HelpMode = false;

 private:
  HelpPort& help_;
};

// Which code runs each command number. Commands chosen in a menu pass context help first;
// the Ctrl+T accelerator reaches its command directly, so it works in help mode too.
class CommandTable {
 public:
  explicit CommandTable(ContextHelp& help) : help_(help) {}

  void Set(int command, std::function<void()> run) { commands_[command] = std::move(run); }
  bool Has(int command) const { return commands_.count(command) != 0; }

  enum class Source { Menu, Accelerator };
  // Runs the command unless context help takes it; false when no code is set for it.
  bool Dispatch(int command, Source source, bool f1Down = false);

 private:
  ContextHelp& help_;
  std::map<int, std::function<void()>> commands_;
};

}  // namespace chv
