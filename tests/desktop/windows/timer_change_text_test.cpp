// The timer's next stop or start as the indicator and the tray say it: in the clock format of
// the user's locale, with the date once it is a day or more away.
#include "desktop/windows/timer_change_text.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <ostream>

namespace chv {
namespace {

struct TextCase {
  const char* name;
  const char* locale;
  std::optional<TimerChange> change;
  QString expected;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

class TimerChangeTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TimerChangeTextTest, SaysWhatTheTimerDoesNextAndWhenInTheUsersClockFormat) {
  const TextCase& c = GetParam();
  const QLocale locale(QString::fromUtf8(c.locale));
  // 22:15:30 on 1 March 2025.
  const QDateTime now(QDate(2025, 3, 1), QTime(22, 15, 30), QTimeZone::utc());
  QString expected = c.expected;
  // A time with its place for the locale's own format: 23:45 that evening, 01:05 the next day.
  expected.replace(QStringLiteral("{23:45}"), locale.toString(QTime(23, 45), QLocale::ShortFormat))
      .replace(QStringLiteral("{01:05}"), locale.toString(QTime(1, 5), QLocale::ShortFormat))
      .replace(QStringLiteral("{3 March 22:15}"),
               locale.toString(QDateTime(QDate(2025, 3, 3), QTime(22, 15), QTimeZone::utc()),
                               QLocale::ShortFormat));
  EXPECT_EQ(TimerChangeText(c.change, now, locale).toStdString(), expected.toStdString());
}

using Kind = TimerChange::Kind;
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerChangeTextTest,
    ::testing::Values(TextCase{"StopTwelveHours", "en_US", TimerChange{Kind::Stop, 90 * 60 * 1000},
                               QStringLiteral("The timer stops the sound at {23:45}.")},
                      TextCase{"StartAfterMidnight", "en_GB",
                               TimerChange{Kind::Start, 170 * 60 * 1000 + 2000},
                               QStringLiteral("The timer starts the sound at {01:05}.")},
                      TextCase{"TwoDaysAway", "de_DE",
                               TimerChange{Kind::Stop, 2 * 24 * 3600 * 1000u},
                               QStringLiteral("The timer stops the sound at {3 March 22:15}.")},
                      TextCase{"NothingComing", "en_US", std::nullopt,
                               QStringLiteral("The timer is on, with nothing to stop or start.")}),
    [](const auto& p) { return std::string(p.param.name); });

// The formats the cases above stand on: twelve hours in the US, 24 hours in Britain.
TEST(TimerChangeText, FollowsTheLocalesClock) {
  const QDateTime now(QDate(2025, 3, 1), QTime(22, 15, 30), QTimeZone::utc());
  const TimerChange in90Minutes{TimerChange::Kind::Stop, 90 * 60 * 1000};
  EXPECT_TRUE(TimerChangeText(in90Minutes, now, QLocale(QStringLiteral("en_US")))
                  .contains(QStringLiteral("11:45")));
  EXPECT_TRUE(TimerChangeText(in90Minutes, now, QLocale(QStringLiteral("en_US")))
                  .contains(QStringLiteral("PM")));
  EXPECT_TRUE(TimerChangeText(in90Minutes, now, QLocale(QStringLiteral("en_GB")))
                  .contains(QStringLiteral("23:45")));
  // To the minute even where the short format has seconds.
  EXPECT_EQ(TimerChangeText(in90Minutes, now, QLocale::c()).toStdString(),
            "The timer stops the sound at 23:45:00.");
}

}  // namespace
}  // namespace chv
