#pragma once
// The sentence that says what the play-time timer will do next, as the status bar's timer
// indicator and the tray icon show it in their tooltips: when it stops or starts the sound, in
// the user's own clock format.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

#include "schedule/play_time_tick.h"

namespace chv {

// For a timer that is on: change reckoned from now, its time to the minute in locale's short
// format, with the date too when it is not within the next 24 hours.
QString TimerChangeText(const std::optional<TimerChange>& change, const QDateTime& now,
                        const QLocale& locale);

}  // namespace chv
