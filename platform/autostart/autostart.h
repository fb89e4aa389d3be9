#pragma once
// The XDG autostart entry that starts the program with the user's desktop session:
// $XDG_CONFIG_HOME/autostart/chirrava.desktop (default ~/.config/autostart). Turning it on
// writes the entry whole (a ReplacementFile); turning it off removes
// it. A desktop's own settings tool may also remove it; the program then simply no longer
// starts with the session.
#include <string>
#include <string_view>

namespace chv {

// Where the entry lives; empty when neither $XDG_CONFIG_HOME (absolute) nor $HOME is set.
std::string AutostartPath();

// The entry's text for the program at programPath (quoted as the entry format wants).
std::string AutostartEntry(std::string_view programPath);

// Writes (on) or removes (off) the entry for the running program. False with the reason in
// error when that fails; removing an entry that is not there succeeds.
bool SetAutostart(bool on, std::string& error);

}  // namespace chv
