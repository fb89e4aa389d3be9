#pragma once
// "Start with the desktop": the one place where the session's autostart entry
// (platform/autostart) is made to match the StartWithDesktop setting. Every path that changes
// the setting comes here: the General page's OK, and every settings file read (the program's
// own at start-up, however it was last written or edited, and Open Settings), so the entry
// never says something the setting does not.
#include <cstdint>

#include "platform/ui/message_box.h"
#include "settings/settings.h"

namespace chv {

// Writes or removes the entry so that it says `wanted`, and stores `wanted` in
// settings.StartWithDesktop. Where the entry cannot be made to match, the box says why and
// the setting takes what the desktop will do instead (whether an entry is there); false then.
bool ApplyStartWithDesktop(TSettings& settings, int16_t wanted, MessageBoxes& boxes);

}  // namespace chv
