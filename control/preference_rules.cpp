/*
 * Converts settings to the pages' control values and back, and judges the Timer page's texts in
 * two strengths. While typing, a text need only be able to grow into a valid one; CheckTimerTexts
 * then asks for a finished value, walking kTimerTextFields and stopping at the first refusal. No
 * state is kept between calls.
 */
#include "control/preference_rules.h"

namespace chv {

namespace {

uint16_t Checked(bool on) {
  return on ? 1 : 0;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool MinutesShape(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// A text of at most nine digits: the value fits easily.
bool MinutesInRange(std::string_view text) {
  // A lone "+" may stand while typing but is no number yet. Empty text passes and leaves value 0,
  // which is within the range.
  if (!MinutesShape(text) || text == "+") return false;
  long value = 0;
  for (char c : text)
    if (IsDigit(c)) {
      value = value * 10 + (c - '0');
      // Tested after each digit, so value never grows past 99999 however long the text is. Leading
      // zeros do no harm: "00012" gives 12.
      if (value > kMaxMinutes) return false;
    }
  return value >= kMinMinutes;
}

}  // namespace

GeneralXfer GeneralFromSettings(const TSettings& s) {
  return {static_cast<uint16_t>(s.PlayOnStartup), static_cast<uint16_t>(s.MinimizeOnStartup),
          s.TrayIcon, s.OnTop};
}

void GeneralToSettings(const GeneralXfer& x, TSettings& s) {
  s.PlayOnStartup = static_cast<int16_t>(x.PlayOnStartup);
  s.MinimizeOnStartup = static_cast<int16_t>(x.MinimizeOnStartup);
  s.TrayIcon = x.TrayIcon != 0 ? 1 : 0;
  s.OnTop = x.OnTop != 0 ? 1 : 0;
}

SaverXfer SaverFromSettings(const TSettings& s) {
  return {Checked(s.ScreenActive == 1),    Checked(s.ScreenActive == -1),
          Checked(s.ScreenActive == 0),    Checked(s.ScreenInactive == 1),
          Checked(s.ScreenInactive == -1), Checked(s.ScreenInactive == 0)};
}

void SaverToSettings(const SaverXfer& x, TSettings& s) {
  // The operands are promoted to int before the subtraction, so Stop alone gives 0 - 1 = -1 and
  // not 65535. The "No action" buttons, x[2] and x[5], need no reading.
  s.ScreenActive = static_cast<int16_t>(x[0] - x[1]);
  s.ScreenInactive = static_cast<int16_t>(x[3] - x[4]);
}

bool AdmitsWhileTyping(TimerTextRule rule, std::string_view text) {
  if (text.size() > static_cast<size_t>(kTimerTextMaxLength)) return false;
  if (rule == TimerTextRule::Minutes) return MinutesShape(text);
  return text.find_first_not_of(kTimeCharacters) == std::string_view::npos;
}

std::optional<TimerRefusal> CheckTimerTexts(const TimerSettings& typed) {
  for (size_t i = 0; i < kTimerTextFields.size(); ++i) {
    const TimerTextField& f = kTimerTextFields[i];
    const std::string& text = typed.*f.field;
    if (f.rule == TimerTextRule::Minutes) {
      if (!MinutesInRange(text))
        return TimerRefusal{
            i, CHV_TEXT("Preferences", "%1: enter a whole number of minutes from %2 to %3.")
                   .Arg(UiText(kTimerFieldContext, f.name))
                   .Arg(std::to_string(kMinMinutes))
                   .Arg(std::to_string(kMaxMinutes))};
    } else if (!AdmitsWhileTyping(f.rule, text)) {
      return TimerRefusal{
          i, CHV_TEXT("Preferences",
                      "%1: use only digits, ':', a, p, m and blanks, at most %2 characters.")
                 .Arg(UiText(kTimerFieldContext, f.name))
                 .Arg(std::to_string(kTimerTextMaxLength))};
    }
  }
  return std::nullopt;
}

}  // namespace chv
