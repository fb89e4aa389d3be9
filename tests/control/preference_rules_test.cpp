/*
 * Checks the conversions between stored settings and the values dialog controls show, and the two
 * stages at which timer texts are judged. Settings go out to a transfer struct and back in, so a
 * value the controls cannot show is normalised on return. Timer texts meet a loose filter while
 * being typed, then a stricter check on OK that reports one refused field by its index in
 * kTimerTextFields.
 */
#include "control/preference_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace chv {
namespace {

TEST(GeneralTransfer, StartUpWordsAsTheyAreWindowFlagsAsZeroOrOne) {
  TSettings s;
  s.PlayOnStartup = 1;
  s.TrayIcon = 1;
  EXPECT_EQ(GeneralFromSettings(s), (GeneralXfer{1, 0, 1, 0}));

  // 2 and 3 are nonzero values other than 1: both window flags must come back as exactly 1.
  GeneralToSettings({0, 1, 2, 3}, s);
  EXPECT_EQ(s.PlayOnStartup, 0);
  EXPECT_EQ(s.MinimizeOnStartup, 1);
  EXPECT_EQ(s.TrayIcon, 1);
  EXPECT_EQ(s.OnTop, 1);
  // Reuses s with both flags set, so this shows that a zero clears them.
  GeneralToSettings({1, 0, 0, 0}, s);
  EXPECT_EQ(s.TrayIcon, 0);
  EXPECT_EQ(s.OnTop, 0);
}

TEST(SaverTransfer, EachStoredActionSelectsItsButtonAndComesBack) {
  // In shown, the first three numbers are the active buttons and the last three the inactive ones,
  // each group in the order 1, -1, 0. So {1, -1} gives 1,0,0 then 0,1,0.
  struct Case {
    int16_t active, inactive;
    SaverXfer shown;
    int16_t activeBack, inactiveBack;  // after OK with the buttons as shown
  };
  const Case cases[] = {
      {1, -1, {1, 0, 0, 0, 1, 0}, 1, -1},
      {-1, 0, {0, 1, 0, 0, 0, 1}, -1, 0},
      {0, 1, {0, 0, 1, 1, 0, 0}, 0, 1},
      // Only a hand-edited file holds these: no button, and 0 unless one is picked.
      {5, -7, {0, 0, 0, 0, 0, 0}, 0, 0},
      {2, -1, {0, 0, 0, 0, 1, 0}, 0, -1},
  };
  for (const Case& c : cases) {
    TSettings s;
    s.ScreenActive = c.active;
    s.ScreenInactive = c.inactive;
    const SaverXfer x = SaverFromSettings(s);
    EXPECT_EQ(x, c.shown) << c.active << " " << c.inactive;
    SaverToSettings(x, s);
    EXPECT_EQ(s.ScreenActive, c.activeBack);
    EXPECT_EQ(s.ScreenInactive, c.inactiveBack);
  }
}

TEST(TimerTexts, WhatTheEditsAdmitWhileTyping) {
  struct Case {
    TimerTextRule rule;
    const char* text;
    bool admitted;
  };
  // Nine characters is the limit under both rules. "12:00 a.m" has exactly nine, so it is the full
  // stop that refuses it, not the length.
  const Case cases[] = {
      {TimerTextRule::Minutes, "", true},
      {TimerTextRule::Minutes, "0042", true},
      {TimerTextRule::Minutes, "+12", true},
      {TimerTextRule::Minutes, "123456789", true},
      {TimerTextRule::Minutes, "1234567890", false},  // ten characters
      {TimerTextRule::Minutes, "1+", false},
      {TimerTextRule::Minutes, "-1", false},
      {TimerTextRule::Minutes, " 1", false},
      {TimerTextRule::Minutes, "1.5", false},
      {TimerTextRule::TimeOfDay, "7:05 pm", true},
      {TimerTextRule::TimeOfDay, "07:05 AM", true},
      {TimerTextRule::TimeOfDay, "", true},
      {TimerTextRule::TimeOfDay, "7.05", false},
      {TimerTextRule::TimeOfDay, "noon", false},
      {TimerTextRule::TimeOfDay, "12:00 a.m", false},
      {TimerTextRule::TimeOfDay, "1234567890", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AdmitsWhileTyping(c.rule, c.text), c.admitted) << c.text;
}

TEST(TimerTexts, OkAcceptsWholeMinutesFromZeroTo9999) {
  struct Case {
    const char* text;
    bool accepted;
  };
  // The value counts, not the length: "000009999" passes as 9999, while the shorter "10000" fails.
  // Empty is accepted, but a lone sign is not.
  const Case cases[] = {
      {"", true},          {"0", true},      {"9999", true},      {"+9999", true},
      {"000009999", true}, {"10000", false}, {"99999999", false}, {"+", false},
      {"-1", false},       {"1+2", false},   {"abc", false},      {" 5", false},
  };
  for (const Case& c : cases) {
    TimerSettings t;
    t.SleepMinutes = c.text;
    const auto refusal = CheckTimerTexts(t);
    EXPECT_EQ(!refusal.has_value(), c.accepted) << c.text;
    if (refusal) {
      EXPECT_EQ(refusal->field, 2u);
      EXPECT_EQ(refusal->message.English(),
                "Average sleep minutes: enter a whole number of minutes from 0 to 9999.");
    }
  }
}

TEST(TimerTexts, TheFirstRefusedFieldInPageOrderIsNamed) {
  TimerSettings t;
  t.FixedMinutes = "15";
  t.PlayMinutes = "10000";
  t.StartText = "7h30";
  auto refusal = CheckTimerTexts(t);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(kTimerTextFields[refusal->field].id, 175);

  // With the minutes corrected, the check moves on to the start time, which was wrong all along.
  t.PlayMinutes = "30";
  refusal = CheckTimerTexts(t);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(kTimerTextFields[refusal->field].id, 177);
  // rfind with position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(refusal->message.English().rfind("Start time: ", 0), 0u);

  t.StartText = "7:30 pm";
  t.StopText = "25:99";  // out of the clock's range, but the scheduler's to interpret
  EXPECT_FALSE(CheckTimerTexts(t));
}

}  // namespace
}  // namespace chv
