#pragma once
// What the pages of the Preferences sheet move between the settings record and their
// controls, and the checks of the Timer page's texts. Plain C++: the Qt pages show these
// records and hand back what the user left in the controls.
//
// A page takes its values from the settings record when it is first shown and gives them back only
// when the sheet's OK is accepted; a page never shown touches nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/ui_text.h"
#include "settings/settings.h"

namespace chv {

// General page: four check states, in the order of the page's check boxes.
struct GeneralXfer {
  uint16_t PlayOnStartup = 0;      // 302 "&Play at start-up"
  uint16_t MinimizeOnStartup = 0;  // 300 "&Minimize at start-up"
  uint16_t TrayIcon = 0;           // 307 "Taskbar &Tray icon"
  uint16_t OnTop = 0;              // 308 "&Always on top"

  friend bool operator==(const GeneralXfer&, const GeneralXfer&) = default;
};

GeneralXfer GeneralFromSettings(const TSettings& s);
// The start-up words are taken as they are; the two 8-bit flags become 0 or 1.
void GeneralToSettings(const GeneralXfer& x, TSettings& s);

// Screen Saver page: the six radio buttons, "Start", "Stop" and "No action" for the screen
// saver starting, then the same three for it stopping.
using SaverXfer = std::array<uint16_t, 6>;

// A stored action other than 1, -1 and 0 selects no button of its group.
SaverXfer SaverFromSettings(const TSettings& s);
// Start minus Stop: "No action", or no button at all, gives 0.
void SaverToSettings(const SaverXfer& x, TSettings& s);

// The Timer page's five edits, in the order of their fields. The page stores its check boxes
// as 0 or 1 and its texts as typed, once CheckTimerTexts has accepted them.
enum class TimerTextRule {
  Minutes,    // a whole number from kMinMinutes to kMaxMinutes; empty counts as 0
  TimeOfDay,  // only the characters of kTimeCharacters
};
inline constexpr int kMinMinutes = 0;
inline constexpr int kMaxMinutes = 9999;
inline constexpr std::string_view kTimeCharacters = "0123456789:apmAPM ";
// Each edit holds at most this many characters.
inline constexpr int kTimerTextMaxLength = kTimerTextSize - 1;

struct TimerTextField {
  int id;
  std::string TimerSettings::*field;
  TimerTextRule rule;
  const char* name;  // as the refusal message names the field (context kTimerFieldContext)
};
inline constexpr const char* kTimerFieldContext = "Preferences";
inline constexpr std::array<TimerTextField, 5> kTimerTextFields{{
    {174, &TimerSettings::FixedMinutes, TimerTextRule::Minutes,
     CHV_TRANSLATE_NOOP("Preferences", "Fixed play length")},
    {175, &TimerSettings::PlayMinutes, TimerTextRule::Minutes,
     CHV_TRANSLATE_NOOP("Preferences", "Average play minutes")},
    {176, &TimerSettings::SleepMinutes, TimerTextRule::Minutes,
     CHV_TRANSLATE_NOOP("Preferences", "Average sleep minutes")},
    {177, &TimerSettings::StartText, TimerTextRule::TimeOfDay,
     CHV_TRANSLATE_NOOP("Preferences", "Start time")},
    {178, &TimerSettings::StopText, TimerTextRule::TimeOfDay,
     CHV_TRANSLATE_NOOP("Preferences", "Stop time")},
}};

// Whether text may stand in the edit while the user types: for minutes digits after at most
// one leading '+' (the smallest value is not negative), for times only kTimeCharacters.
bool AdmitsWhileTyping(TimerTextRule rule, std::string_view text);

struct TimerRefusal {
  size_t field;  // index into kTimerTextFields
  UiText message;
};
// The first of the five texts that OK cannot accept, with the message that says why; none
// when all are accepted.
std::optional<TimerRefusal> CheckTimerTexts(const TimerSettings& typed);

}  // namespace chv
