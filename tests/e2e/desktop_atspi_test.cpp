// The real desktop program as a screen reader meets it: in a desktop session of the test's own
// (tests/e2e/desktop_session.h) with a private session bus, the AT-SPI registry that bus starts
// on demand (at-spi2-core) and Qt's bridge on. A probe (atspi_probe.py, through
// python3-pyatspi) walks the program's accessible tree, finds Play and Stop by name and role,
// presses Play through its action, hears the latch move and reads the states back, and reads
// and sets a slider's value. Skipped where the registry cannot run.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/desktop_session.h"
#include "tests/e2e/pcm_compare.h"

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
    std::string why;
    if (!session.Start(why)) GTEST_SKIP() << "SKIPPED: " << why;
  }

  static constexpr const char* kPython = "/usr/bin/python3";  // Debian's, where pyatspi is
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

// The program watched through AT-SPI (atspi_watch.py) while the test works it with xdotool:
// what the latched buttons and the tool tips say, as a screen reader hears them.
class DesktopWatched : public DesktopThroughAtSpi {
 protected:
  // Starts the watch, then the program in its home with settings and extraEnv once the watch
  // listens, and waits until it has found Play and Stop. window: the window's id, or "" when
  // the test is skipped (IsSkipped()) or has failed.
  void StartWatched(std::string& window, const std::string& settings,
                    const EnvChanges& extraEnv = {}) {
    window.clear();
    std::string why;
    watch = Child();
    program = Child();
    DesktopSession::WriteSettings(Home(), settings);
    SpawnOptions p;
    p.env = session.Env(Home());
    p.env["AT_SPI_BUS_ADDRESS"] = std::nullopt;
    p.stdoutPath = watchOut = Home() + "/watch.out";
    p.stderrPath = Home() + "/watch.err";
    if (!watch.Start({kPython, CHIRRAVA_ATSPI_WATCH}, p, why)) {
      ADD_FAILURE() << why;
      return;
    }
    if (!Await("listening 1")) {
      if (!watch.Running() && watch.Wait(seconds(1)) && watch.ExitStatus() == kSkipped)
        GTEST_SKIP() << ReadText(watchOut);
      ADD_FAILURE() << ReadText(watchOut) << ReadText(p.stderrPath);
      return;
    }
    EnvChanges env = extraEnv;
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    env["AT_SPI_BUS_ADDRESS"] = std::nullopt;
    if (!session.Launch(program, Home(), Home() + "/chirrava.err", why, {"chirrava"}, env)) {
      ADD_FAILURE() << why;
      return;
    }
    const std::string shown = session.MainWindow(Home());
    if (shown.empty() || !Await("found 1")) {
      ADD_FAILURE() << "not found: " << ReadText(watchOut) << ReadText(Home() + "/chirrava.err");
      return;
    }
    window = shown;
  }
  const std::string& Home() const { return home.empty() ? session.Home() : home; }

  // The watch's lines so far.
  std::vector<std::string> WatchLines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(watchOut));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Waits until the watch has said line among its lines from the from-th on (at most 30 s).
  bool Await(const std::string& line, size_t from = 0) const {
    const auto end = std::chrono::steady_clock::now() + seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      const std::vector<std::string> lines = WatchLines();
      for (size_t i = from; i < lines.size(); ++i)
        if (lines[i] == line) return true;
      std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
  }
  // The last value the watch gave for key; "" before the first.
  std::string Latest(const std::string& key) const {
    std::string value;
    for (const std::string& line : WatchLines())
      if (line.rfind(key + " ", 0) == 0) value = line.substr(key.size() + 1);
    return value;
  }

  std::string PlaybackStatus() const { return session.PlaybackStatus(Home()); }
  // The loudest sample the sink's monitor hears over the next two seconds (0 for silence,
  // which the monitor records as nothing at all).
  int PeakHeard() {
    const std::string recording = Home() + "/monitor.raw";
    Child recorder;
    std::string why;
    if (!session.Daemon().StartRecording(recording, recorder, why)) {
      ADD_FAILURE() << why;
      return -1;
    }
    std::this_thread::sleep_for(seconds(2));
    recorder.Stop();
    Pcm pcm;
    if (!ReadRawStereo16(recording, pcm)) return 0;
    return pcm.Frames() == 0 ? 0 : Peak(pcm, 0, pcm.Frames());
  }
  // Points at the status bar's timer indicator, in the window's bottom right corner, so that
  // its tool tip shows.
  void HoverTimerIndicator(const std::string& window) const {
    session.XDo(Home(), {"windowfocus", "--sync", window});
    const std::string shell =
        session.XDo(Home(), {"getwindowgeometry", "--shell", window}).value_or("");
    auto value = [&](const std::string& key) {
      const size_t at = shell.find(key + "=");
      return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + key.size() + 1);
    };
    const int x = value("X") + value("WIDTH") - 12, y = value("Y") + value("HEIGHT") - 8;
    session.XDo(Home(), {"mousemove", "1", "1"});
    session.XDo(Home(), {"mousemove", std::to_string(x - 2), std::to_string(y - 1)});
    session.XDo(Home(), {"mousemove", std::to_string(x), std::to_string(y)});
  }
  // Ends the program; its standard error must be empty and the watch must have seen it go.
  void Quit() {
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.Wait(seconds(20)));
    EXPECT_EQ(program.ExitStatus(), 0);
    EXPECT_EQ(ReadText(Home() + "/chirrava.err"), "");
    EXPECT_TRUE(watch.Wait(seconds(30))) << ReadText(watchOut);
  }

  Child watch, program;
  std::string home;  // another than the session's first
  std::string watchOut;
};

// Open Settings while the sound plays, of a file that names the same sound at another Volume,
// then of one whose sound cannot be loaded: what is heard at the sink, the latched buttons a
// screen reader reads and the media controls' status say the same thing each time.
TEST_F(DesktopWatched, OpenSettingsWhilePlayingLeavesTheButtonsAndTheMediaStatusSayingWhatIsHeard) {
  std::string window;
  StartWatched(window, "[Setup]\nSound=rain\nVolume=60\nPlay On Start-up=1\n");
  if (IsSkipped()) return;
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(Await("play 1")) << ReadText(watchOut);
  ASSERT_EQ(PlaybackStatus(), "Playing");

  const std::string same = Home() + "/same-sound.ini";
  WriteText(same, "[Setup]\nSound=rain\nVolume=40\n");
  ASSERT_TRUE(session.OpenSettings(Home(), window, same));
  std::this_thread::sleep_for(seconds(1));
  EXPECT_GT(PeakHeard(), 300) << "silent after opening a file that names the sound playing";
  EXPECT_EQ(Latest("play"), "1") << ReadText(watchOut);
  EXPECT_EQ(Latest("stop"), "0") << ReadText(watchOut);
  EXPECT_EQ(PlaybackStatus(), "Playing");

  // A sound name too long to load: the loader's box, and then silence everywhere.
  const size_t before = WatchLines().size();
  const std::string broken = Home() + "/broken-sound.ini";
  WriteText(broken, "[Setup]\nSound=" + std::string(45, 'a') + "\n");
  ASSERT_TRUE(session.OpenSettings(Home(), window, broken));
  for (int box = 0; box < 2; ++box) {  // one for each time the file is put into effect
    const std::string id = session.Window(Home(), "Chirrava initdat");
    ASSERT_FALSE(id.empty()) << "no box from the loader";
    session.XDo(Home(), {"windowfocus", "--sync", id});
    session.XDo(Home(), {"key", "--clearmodifiers", "Return"});
    std::this_thread::sleep_for(milliseconds(300));
  }
  EXPECT_TRUE(Await("stop 1", before)) << ReadText(watchOut);
  EXPECT_EQ(Latest("play"), "0") << ReadText(watchOut);
  EXPECT_EQ(PlaybackStatus(), "Stopped");
  std::this_thread::sleep_for(seconds(1));  // past the stop's fade
  EXPECT_LT(PeakHeard(), 50);
  Quit();
}

// The timer indicator's tool tip says when the timer will start the sound while it is silent
// and when it will stop it while it plays, in the user's clock format (en_US: 12 hours with
// AM or PM; en_GB: 24 hours), read as a screen reader reads a tool tip.
TEST_F(DesktopWatched, TheTimerIndicatorsToolTipSaysWhenTheTimerStartsOrStopsTheSound) {
  struct Case {
    const char* locale;
    bool twelveHours;
  } const cases[] = {{"en_US.UTF-8", true}, {"en_GB.UTF-8", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // Times two and three hours from now, in the program's time zone (UTC): a minute that no
    // tick has compared yet, and the same answer however many seconds the test takes.
    const std::time_t now = std::time(nullptr);
    auto clock = [&](int hours) {
      std::tm t{};
      const std::time_t at = now + hours * 3600;
      gmtime_r(&at, &t);
      return std::pair{t.tm_hour, t.tm_min};
    };
    auto text = [&](std::pair<int, int> hm) {
      char s[16];
      if (c.twelveHours)
        std::snprintf(s, sizeof s, "%d:%02d", hm.first % 12 == 0 ? 12 : hm.first % 12, hm.second);
      else
        std::snprintf(s, sizeof s, "%02d:%02d", hm.first, hm.second);
      return std::string(s);
    };
    auto setting = [](std::pair<int, int> hm) {
      char s[8];
      std::snprintf(s, sizeof s, "%02d%02d", hm.first, hm.second);
      return std::string(s);
    };
    const auto start = clock(2), stop = clock(3);
    std::string window;
    StartWatched(window,
                 "[Setup]\nSound=rain\n[Timer]\nTime CheckBox=1\nTime Start=" + setting(start) +
                     "\nTime Stop=" + setting(stop) + "\nTimer Enable=1\n",
                 {{"LC_ALL", std::string(c.locale)}, {"TZ", std::string("UTC")}});
    if (IsSkipped()) return;
    ASSERT_FALSE(window.empty());

    auto tip = [&](const std::string& expected, bool afternoon) {
      const size_t before = WatchLines().size();
      std::string said;
      const auto end = std::chrono::steady_clock::now() + seconds(30);
      while (said.empty() && std::chrono::steady_clock::now() < end) {
        HoverTimerIndicator(window);
        std::this_thread::sleep_for(seconds(2));
        const std::vector<std::string> lines = WatchLines();
        for (size_t i = before; i < lines.size(); ++i)
          if (lines[i].rfind("tooltip ", 0) == 0) said = lines[i].substr(8);
      }
      EXPECT_EQ(said.rfind(expected, 0), 0u) << said << "\n" << ReadText(watchOut);
      if (c.twelveHours)
        EXPECT_NE(said.find(afternoon ? "PM" : "AM"), std::string::npos) << said;
      else
        EXPECT_EQ(said.find('M'), std::string::npos) << said;
      EXPECT_EQ(said.back(), '.') << said;
    };
    tip("The timer starts the sound at " + text(start), start.first >= 12);
    ASSERT_TRUE(session.XDo(Home(), {"key", "--clearmodifiers", "alt+p"}));
    ASSERT_TRUE(Await("play 1")) << ReadText(watchOut);
    tip("The timer stops the sound at " + text(stop), stop.first >= 12);
    Quit();
    if (HasFailure()) return;
    home = session.NewHome();
  }
}

}  // namespace
}  // namespace chv::test::e2e
