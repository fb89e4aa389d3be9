// The real desktop program as a screen reader meets it: in a desktop session of the test's own
// (tests/e2e/desktop_session.h) with a private session bus, the AT-SPI registry that bus starts
// on demand (at-spi2-core) and Qt's bridge on. A probe (atspi_probe.py, through
// python3-pyatspi) walks the program's accessible tree, finds Play and Stop by name and role,
// presses Play through its action, hears the latch move and reads the states back, and reads
// and sets a slider's value. Skipped where the registry cannot run.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/desktop_session.h"
#include "tests/support/scoped_env.h"

namespace chv::test::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kSkipped = 77;  // the probe's answer where AT-SPI cannot run

// What the probe printed: every "key value" line, the values of a key in order.
std::multimap<std::string, std::string> Lines(const std::string& text) {
  std::multimap<std::string, std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t space = line.find(' ');
    lines.emplace(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
  }
  return lines;
}

std::string First(const std::multimap<std::string, std::string>& lines, const std::string& key) {
  auto it = lines.find(key);
  return it == lines.end() ? "(none)" : it->second;
}

bool Has(const std::multimap<std::string, std::string>& lines, const std::string& key,
         const std::string& value) {
  auto [from, to] = lines.equal_range(key);
  for (auto it = from; it != to; ++it)
    if (it->second == value) return true;
  return false;
}

// A state list "checked,enabled,..." holds the state.
bool HasState(const std::string& states, const std::string& state) {
  return ("," + states + ",").find("," + state + ",") != std::string::npos;
}

class DesktopThroughAtSpi : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kPython, X_OK) != 0) GTEST_SKIP() << "SKIPPED: " << kPython << " is not installed";
    const std::string noPulse = PulseUnavailableReason();
    if (!noPulse.empty()) GTEST_SKIP() << "SKIPPED: " << noPulse;
    ASSERT_TRUE(runtime.Ok());
    std::string why;
    // What the bus starts on demand (the accessibility bus and its registry) keeps its
    // sockets in a runtime folder of the test's, not the user's.
    const ScopedEnv runtimeVar("XDG_RUNTIME_DIR", runtime.Path().c_str());
    const ScopedEnv homeVar("HOME", runtime.Path().c_str());
    if (!session.Start(why)) GTEST_SKIP() << "SKIPPED: " << why;
  }

  static constexpr const char* kPython = "/usr/bin/python3";  // Debian's, where pyatspi is
  TempDir runtime{"chirrava-atspi-run"};
  DesktopSession session{{.sessionBus = true}};
};

TEST_F(DesktopThroughAtSpi, PlayAndStopAreFoundPressedAndReadBackAndASliderIsReadAndSet) {
  std::string why;
  Child probe;
  SpawnOptions p;
  p.env = session.Env(session.Home());
  p.env["AT_SPI_BUS_ADDRESS"] = std::nullopt;  // the accessibility bus is the one ours starts
  p.stdoutPath = session.Home() + "/probe.out";
  p.stderrPath = session.Home() + "/probe.err";
  ASSERT_TRUE(probe.Start({kPython, CHIRRAVA_ATSPI_PROBE}, p, why)) << why;
  // The probe listens before the program starts, so the program's bridge knows of it at once.
  const auto deadline = std::chrono::steady_clock::now() + seconds(30);
  while (ReadText(p.stdoutPath).find("listening") == std::string::npos && probe.Running() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(20));
  if (!probe.Running() && probe.Wait(seconds(1)) && probe.ExitStatus() == kSkipped)
    GTEST_SKIP() << ReadText(p.stdoutPath);
  ASSERT_NE(ReadText(p.stdoutPath).find("listening"), std::string::npos)
      << ReadText(p.stdoutPath) << ReadText(p.stderrPath);

  Child program;
  const std::string programErr = session.Home() + "/chirrava.err";
  // Qt's bridge starts when the desktop says a screen reader runs; here it is told.
  ASSERT_TRUE(session.Launch(
      program, session.Home(), programErr, why, {"chirrava"},
      {{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}, {"AT_SPI_BUS_ADDRESS", std::nullopt}}))
      << why;
  ASSERT_TRUE(probe.Wait(seconds(90))) << "the probe did not finish: " << ReadText(p.stdoutPath);
  const std::string out = ReadText(p.stdoutPath);
  ASSERT_EQ(probe.ExitStatus(), 0)
      << out << ReadText(p.stderrPath) << "chirrava: " << ReadText(programErr);
  const auto lines = Lines(out);

  // Found by name and role, the sliders, the sound list with its sound, the timer indicator.
  for (const char* node : {"push button|Play", "push button|Stop", "slider|Volume", "slider|Tempo",
                           "combo box|cricket", "label|Sound", "label|Timer off"})
    EXPECT_TRUE(Has(lines, "node", node)) << node << " not in the tree:\n" << out;

  // Stop is the latched one at the start: checked, drawn pressed in; Play is neither.
  EXPECT_TRUE(HasState(First(lines, "stop-states"), "checked")) << out;
  EXPECT_TRUE(HasState(First(lines, "stop-states"), "pressed")) << out;
  EXPECT_FALSE(HasState(First(lines, "play-states"), "checked")) << out;
  EXPECT_TRUE(HasState(First(lines, "play-states"), "focusable")) << out;
  EXPECT_NE(First(lines, "play-description"), "") << out;
  EXPECT_NE(First(lines, "stop-description"), "") << out;

  // Pressed through its action: the latch moves, both buttons say so, the states follow.
  EXPECT_TRUE(HasState(First(lines, "play-actions"), "Press")) << out;
  EXPECT_TRUE(Has(lines, "announced", "Play 1")) << out;
  EXPECT_TRUE(Has(lines, "announced", "Stop 0")) << out;
  EXPECT_TRUE(HasState(First(lines, "play-states-after"), "checked")) << out;
  EXPECT_FALSE(HasState(First(lines, "stop-states-after"), "checked")) << out;

  // The value beside the slider, 0 to 100, and one set through AT-SPI is the program's.
  EXPECT_EQ(First(lines, "volume-value"), "50") << out;
  EXPECT_EQ(First(lines, "volume-range"), "0..100") << out;
  EXPECT_EQ(First(lines, "volume-value-after"), "80") << out;

  EXPECT_TRUE(program.Running()) << ReadText(programErr);
  program.Signal(SIGTERM);
  ASSERT_TRUE(program.Wait(seconds(20)));
  EXPECT_EQ(program.ExitStatus(), 0);
  EXPECT_NE(ReadText(session.Home() + "/config/chirrava/chirrava.ini").find("Volume=80"),
            std::string::npos)
      << "the value set through AT-SPI did not reach the settings";
}

}  // namespace
}  // namespace chv::test::e2e
