/*
 * Finds status-bar hints by number and runs commands from a table, with context help placed in
 * front of menu choices. A menu command goes to ContextHelp::OnCommand first, which may take it
 * and open its topic; otherwise the function set for it runs. HelpMode carries a pending help
 * request from one call to the next, and HelpUsed holds the latest viewer result for Quit.
 */
#include "control/commands.h"

namespace chv {

namespace {

struct Hint {
  int number;
  std::string_view text;
};

constexpr Hint kHints[] = {
    {2000, CHV_TRANSLATE_NOOP("Hint", "Access online help")},
    {CM_HELPCONTENTS, CHV_TRANSLATE_NOOP("Hint", "Help table of contents")},
    {CM_HELPUSING, CHV_TRANSLATE_NOOP("Hint", "Help on using online Help")},
    {CM_HELPABOUT, CHV_TRANSLATE_NOOP("Hint", "About the Chirrava application")},
    {CM_EXIT, CHV_TRANSLATE_NOOP("Hint", "Save settings and Quit Chirrava")},
    {CM_NEWSOUND, CHV_TRANSLATE_NOOP("Hint", "Make a sound of a recording")},
    {CM_FILEOPEN, CHV_TRANSLATE_NOOP("Hint", "Open settings file.")},
    {CM_FILESAVE, CHV_TRANSLATE_NOOP("Hint", "Save current settings now")},
    {CM_FILESAVEAS, CHV_TRANSLATE_NOOP("Hint", "Saves settings as file")},
    {CM_TIMERENABLE, CHV_TRANSLATE_NOOP("Hint", "Enable/disable built-in timer.")},
    {CM_PREFERENCES, CHV_TRANSLATE_NOOP("Hint", "Configure program operation")},
    {CM_LAYERS, CHV_TRANSLATE_NOOP("Hint", "Play more sounds under this one")},
    {61440, CHV_TRANSLATE_NOOP("Hint", "Changes the size of the window")},
    {61456, CHV_TRANSLATE_NOOP("Hint", "Moves the window to another position")},
    {61472, CHV_TRANSLATE_NOOP("Hint", "Reduces the window to an icon")},
    {61488, CHV_TRANSLATE_NOOP("Hint", "Enlarges the window to it maximum size")},
    {61504, CHV_TRANSLATE_NOOP("Hint", "Switches to next window")},
    {61536, CHV_TRANSLATE_NOOP("Hint", "Closes the window")},
    {61728, CHV_TRANSLATE_NOOP("Hint", "Restores the window to its previous size")},
    {61744, CHV_TRANSLATE_NOOP("Hint", "Opens task list")},
};

}  // namespace

std::string_view CommandHint(int number) {
  for (const Hint& h : kHints)
    if (h.number == number) return h.text;
  return {};
}

std::string_view PopupHint(const MenuPopupSpec& popup) {
  // Separators have command 0 and are skipped. The Help popup's first command is 2001, so it takes
  // the hint numbered 2000.
  for (const MenuItemSpec& item : popup.items)
    if (item.command != 0) return CommandHint(item.command - 1);
  return {};
}

bool ContextHelp::OnCommand(int command, bool f1Down) {
  if (!HelpMode && !f1Down) return false;
  // Cleared before the viewer is called, so one request covers one command even when the viewer
  // fails.
  HelpMode = false;
  HelpUsed = help_.WinHelp(HelpCommand::Context, command);
  return true;
}

void ContextHelp::OnF1(bool shiftDown, int windowTopic) {
  // Shift only arms help mode and opens nothing yet; the topic is chosen by the next menu command.
  if (shiftDown)
    HelpMode = true;
  else if (windowTopic != 0)
    ShowTopic(windowTopic);
  else
    HelpUsed = help_.WinHelp(HelpCommand::Index, 0);
}

void ContextHelp::ShowTopic(int command) {
  HelpUsed = help_.WinHelp(HelpCommand::Context, command);
}

bool ContextHelp::OnEscape() {
  // False tells the caller that the key ended nothing here.
  if (!HelpMode) return false;
  HelpMode = false;
  return true;
}

void ContextHelp::Quit() {
  if (HelpUsed) help_.WinHelp(HelpCommand::Quit, 0);
}

bool CommandTable::Dispatch(int command, Source source, bool f1Down) {
  // Help comes before the lookup, so a menu command without code still opens its topic. An
  // accelerator skips this and leaves HelpMode as it was.
  if (source == Source::Menu && help_.OnCommand(command, f1Down)) return true;
  auto it = commands_.find(command);
  if (it == commands_.end()) return false;
  // A copy: the command may replace its own entry (a part plugging itself in late).
  auto run = it->second;
  run();
  return true;
}

}  // namespace chv
