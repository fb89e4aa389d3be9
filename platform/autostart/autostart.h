#pragma once
// The XDG autostart entry that starts the program with the user's desktop session:
// $XDG_CONFIG_HOME/autostart/chirrava.desktop (default ~/.config/autostart). Turning it on
// writes the entry whole (a ReplacementFile) unless it is there as it would be written;
// turning it off removes it. The program's setting decides (control/autostart_setting.h): an
// entry removed or changed by a desktop's own settings tool is written again the next time
// the setting, still on, is put into effect.
#include <string>
#include <string_view>

#include "platform/text/ui_text.h"

namespace chv {

// Where the entry lives; empty when neither $XDG_CONFIG_HOME (absolute) nor $HOME is set.
std::string AutostartPath();

// The entry's text for the program at programPath (quoted as the entry format wants).
std::string AutostartEntry(std::string_view programPath);

// Writes (on) or removes (off) the entry for the running program. False with the reason in
// error when that fails; removing an entry that is not there succeeds, and an entry that
// already holds what would be written is left as it is.
bool SetAutostart(bool on, UiText& error);

// Whether anything is at AutostartPath() (false without a home folder).
bool AutostartPresent();

}  // namespace chv
