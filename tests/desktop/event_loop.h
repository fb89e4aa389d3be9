#pragma once
// Running the event loop as the program does, so that it comes to wait: processEvents alone
// never waits, and what watches for the loop's waits (the settings keeper) never runs then.
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace chv::test {

// Until the loop has nothing more to do.
inline void RunUntilIdle() {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, &QEventLoop::quit);
  loop.exec();
}

// Until done() holds, looked at every few milliseconds; false when it still does not after
// timeoutMs.
inline bool RunUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
  QEventLoop loop;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  look.start(5);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  if (!done()) loop.exec();
  return done();
}

}  // namespace chv::test
