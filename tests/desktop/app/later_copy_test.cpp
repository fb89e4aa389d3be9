// A later copy started with --toggle (the launcher's Play/Stop action) reaches the first
// through the single-instance socket, wired as the program wires it: no session bus needed.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "desktop/session/single_instance.h"
#include "tests/desktop/desktop_fixture.h"

namespace chv::test {
namespace {

TEST_F(DesktopTest, ALaterCopysToggleStartsAndStopsTheFirstCopysSound) {
  WriteIni("[Setup]\nSound=rain\n");
  Start();
  QTemporaryDir run;
  ASSERT_TRUE(run.isValid());
  SingleInstance first(run.path());
  ASSERT_TRUE(first.Claim());
  QObject::connect(&first, &SingleInstance::TogglePlayRequested, &app->Desktop(),
                   &DesktopIntegration::TogglePlay);
  auto toggle = [&] {
    std::atomic<bool> done = false;
    bool answered = false;
    std::thread later([&] {
      answered = SingleInstance(run.path()).AskFirst(SingleInstance::Request::TogglePlay);
      done = true;
    });
    while (!done) QCoreApplication::processEvents();
    later.join();
    QCoreApplication::processEvents();  // the panel message the request posted
    return answered;
  };
  ASSERT_TRUE(toggle());
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Panel().Pressed(), kPlayButtonId) << "the Play button latched as for a click";
  ASSERT_TRUE(toggle());
  EXPECT_FALSE(Playing());
  EXPECT_EQ(Panel().Pressed(), kStopButtonId);
}

}  // namespace
}  // namespace chv::test
