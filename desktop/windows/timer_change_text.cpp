#include "desktop/windows/timer_change_text.h"

#include <QCoreApplication>

namespace chv {

QString TimerChangeText(const std::optional<TimerChange>& change, const QDateTime& now,
                        const QLocale& locale) {
  if (!change)
    return QCoreApplication::translate("chv::SDIDecFrame",
                                       "The timer is on, with nothing to stop or start.");
  // To the minute: the timer's own times are minutes, and a tick is no more precise than that
  // to the user (a locale whose short format shows seconds would show the tick's).
  QDateTime at = now.addMSecs(change->inMs);
  at.setTime(QTime(at.time().hour(), at.time().minute()));
  constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
  const QString when = change->inMs < kDayMs ? locale.toString(at.time(), QLocale::ShortFormat)
                                             : locale.toString(at, QLocale::ShortFormat);
  return change->kind == TimerChange::Kind::Stop
             ? QCoreApplication::translate("chv::SDIDecFrame", "The timer stops the sound at %1.")
                   .arg(when)
             : QCoreApplication::translate("chv::SDIDecFrame", "The timer starts the sound at %1.")
                   .arg(when);
}

}  // namespace chv
