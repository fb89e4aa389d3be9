// The desktop program against references, in one run, on a private Xvfb and PulseAudio:
//  - start-up: from the start of the process to its window being mapped, and resident memory
//    once it is shown, against a bare Qt Widgets window with a status bar (bare_window);
//  - CPU while playing, against chirrava-play playing the same sound into the same sink;
//  - CPU and wakeups while stopped (nothing should run: no timer fires when nothing needs it);
//  - start-up with a sound folder of N files (one in fifty broken) against an empty one, and
//    what checking every one of them would cost if the list did it before showing itself.
//
//   desktop_bench [--runs N] [--seconds S] [--sounds N]
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "control/sound_catalogue.h"
#include "platform/files/sound_files.h"
#include "tests/e2e/desktop_session.h"

namespace chv::test::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

long StatusValue(pid_t pid, const char* key) {
  const std::string status = ReadText("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find(std::string("\n") + key);
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 1 + std::strlen(key));
}

// User plus system CPU of a process so far, all threads, in milliseconds.
double CpuMs(pid_t pid) {
  const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> fields;
  std::string field;
  for (char c : stat.substr(close + 2)) {
    if (c == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
  const double ticks = std::atof(fields.at(11).c_str()) + std::atof(fields.at(12).c_str());
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Context switches of each thread of a process, by thread name (threads of one name summed).
std::map<std::string, long> Switches(pid_t pid) {
  std::map<std::string, long> out;
  std::error_code ec;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::string name = ReadText(task.path().string() + "/comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    const std::string status = ReadText(task.path().string() + "/status");
    for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}) {
      const size_t at = status.find(std::string("\n") + key);
      if (at != std::string::npos)
        out[name] += std::atol(status.c_str() + at + 1 + std::strlen(key));
    }
  }
  return out;
}

long Total(const std::map<std::string, long>& m) {
  long t = 0;
  for (const auto& [name, n] : m) t += n;
  return t;
}

// Watches the root window for top-level windows being mapped.
class MapWatcher {
 public:
  explicit MapWatcher(const std::string& display) : x_(XOpenDisplay(display.c_str())) {
    if (x_) XSelectInput(x_, DefaultRootWindow(x_), SubstructureNotifyMask);
  }
  ~MapWatcher() {
    if (x_) XCloseDisplay(x_);
  }
  bool Ok() const { return x_ != nullptr; }
  void Flush() {
    while (XPending(x_)) {
      XEvent e;
      XNextEvent(x_, &e);
    }
  }
  // Waits for a window named `title` to be mapped; false after the timeout.
  bool WaitForMap(const std::string& title, milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
      while (XPending(x_)) {
        XEvent e;
        XNextEvent(x_, &e);
        if (e.type != MapNotify) continue;
        char* name = nullptr;
        if (XFetchName(x_, e.xmap.window, &name) && name) {
          const bool match = title == name;
          XFree(name);
          if (match) return true;
        }
      }
      pollfd p{ConnectionNumber(x_), POLLIN, 0};
      poll(&p, 1, 50);
    }
    return false;
  }

 private:
  Display* x_;
};

struct StartRun {
  double ms = 0;
  long rssKb = 0;
};

class Bench {
 public:
  bool Start() {
    std::string why;
    if (!session_.Start(why)) return Fail(why);
    watcher_ = std::make_unique<MapWatcher>(session_.Display());
    return watcher_->Ok() || Fail("cannot reach Xvfb");
  }

  // A fresh home, so that the program starts as on a first run (or with `ini` as its settings).
  std::string Home(const std::string& ini = {}) { return session_.NewHome(ini); }

  bool Launch(Child& child, const std::string& program, const std::string& title,
              const std::string& home, double& ms) {
    lastStderr_ = home + "/stderr";
    watcher_->Flush();
    std::string why;
    const auto t0 = Clock::now();
    if (!session_.Launch(child, home, lastStderr_, why, {program})) return Fail(why);
    if (!watcher_->WaitForMap(title, seconds(30))) return Fail(program + " showed no window");
    ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return true;
  }

  // Starts a program that opens no window (chirrava-play).
  bool Run(Child& child, const std::vector<std::string>& command) {
    const std::string home = Home();
    lastStderr_ = home + "/stderr";
    std::string why;
    return session_.Launch(child, home, lastStderr_, why, command) || Fail(why);
  }

  bool StartUp(const std::string& program, const std::string& title, StartRun& run,
               std::string home = {}) {
    Child child;
    if (!Launch(child, program, title, home.empty() ? Home() : home, run.ms)) return false;
    std::this_thread::sleep_for(milliseconds(500));  // the first paint and the sound's load
    run.rssKb = StatusValue(child.Pid(), "VmRSS:");
    child.Signal(SIGTERM);
    child.Wait(seconds(20));
    return true;
  }

  // CPU per minute over `s` seconds, after two seconds to settle; and wakeups per second.
  bool Cpu(Child& child, double s, double& msPerMinute, double& wakeupsPerSecond) {
    std::this_thread::sleep_for(seconds(2));
    const double c0 = CpuMs(child.Pid());
    const auto w0 = Switches(child.Pid());
    std::this_thread::sleep_for(milliseconds(static_cast<long>(s * 1000)));
    const double c1 = CpuMs(child.Pid());
    const auto w1 = Switches(child.Pid());
    if (!child.Running()) return Fail("the program ended while measured: " + ReadText(lastStderr_));
    msPerMinute = (c1 - c0) * 60.0 / s;
    wakeupsPerSecond = static_cast<double>(Total(w1) - Total(w0)) / s;
    for (const auto& [name, n] : w1) {
      const double rate = static_cast<double>(n - (w0.count(name) ? w0.at(name) : 0)) / s;
      if (rate >= 1) std::printf("    thread %-16s %7.1f wakeups/s\n", name.c_str(), rate);
    }
    return true;
  }

 private:
  bool Fail(const std::string& why) {
    std::fprintf(stderr, "desktop_bench: %s\n", why.c_str());
    return false;
  }
  DesktopSession session_;
  std::unique_ptr<MapWatcher> watcher_;
  std::string lastStderr_;
};

// A home whose sound folder holds n files: the shipped sounds copied round and round, every
// fiftieth file a broken one. Its sound folder's path in folder.
std::string HomeWithSounds(Bench& bench, int n, std::string& folder) {
  namespace fs = std::filesystem;
  const std::string home = bench.Home();
  folder = home + "/data/chirrava/sounds";
  fs::create_directories(folder);
  std::vector<fs::path> shipped;
  for (const auto& e : fs::directory_iterator(ExecutableDir() + "/../share/chirrava/sounds"))
    shipped.push_back(e.path());
  std::sort(shipped.begin(), shipped.end());
  for (int i = 0; i < n; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "s%04d", i);
    const std::string file = folder + "/" + name;
    if (i % 50 == 49)
      std::ofstream(file + "-broken.chv") << "not a sound";
    else
      fs::copy_file(
          shipped[static_cast<size_t>(i) % shipped.size()],
          file + "-" + shipped[static_cast<size_t>(i) % shipped.size()].filename().string());
  }
  return home;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

int Main(int argc, char** argv) {
  int runs = 10;
  double s = 20;
  int sounds = 500;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--runs") runs = std::atoi(argv[i + 1]);
    if (std::string(argv[i]) == "--seconds") s = std::atof(argv[i + 1]);
    if (std::string(argv[i]) == "--sounds") sounds = std::atoi(argv[i + 1]);
  }
  Bench bench;
  if (!bench.Start()) return 1;

  // Start-up and memory, the two programs taking turns so that both see the same machine.
  std::vector<double> bareMs, ourMs, bareKb, ourKb;
  for (int i = 0; i < runs; ++i) {
    StartRun bare, ours;
    if (!bench.StartUp("bare_window", "Bare", bare)) return 1;
    if (!bench.StartUp("chirrava", "Chirrava", ours)) return 1;
    bareMs.push_back(bare.ms);
    ourMs.push_back(ours.ms);
    bareKb.push_back(static_cast<double>(bare.rssKb));
    ourKb.push_back(static_cast<double>(ours.rssKb));
  }
  const std::string sound = ExecutableDir() + "/../share/chirrava/sounds/cricket.chv";
  struct stat st {};
  stat(sound.c_str(), &st);
  const double soundKb = static_cast<double>(st.st_size) / 1024.0;
  std::printf("start-up to the window shown (median of %d):\n", runs);
  std::printf("  bare Qt window  %7.1f ms   chirrava %7.1f ms   ratio %.2f (limit 1.30)\n",
              Median(bareMs), Median(ourMs), Median(ourMs) / Median(bareMs));
  std::printf("resident memory once shown (median):\n");
  std::printf("  bare Qt window  %7.0f KB   chirrava %7.0f KB   loaded sound %.0f KB\n",
              Median(bareKb), Median(ourKb), soundKb);
  std::printf("  ratio to the bare window plus the sound %.2f (limit 1.20 of the bare window)\n",
              (Median(ourKb) - soundKb) / Median(bareKb));

  // The sound list checks its files after the window shows: a large sound folder costs the
  // start-up only its listing.
  if (sounds > 0) {
    std::string folder;
    const std::string many = HomeWithSounds(bench, sounds, folder);
    std::vector<double> emptyMs, manyMs;
    for (int i = 0; i < runs; ++i) {
      StartRun empty, full;
      if (!bench.StartUp("chirrava", "Chirrava", empty) ||
          !bench.StartUp("chirrava", "Chirrava", full, many))
        return 1;
      emptyMs.push_back(empty.ms);
      manyMs.push_back(full.ms);
    }
    // What the check costs when the files are in the page cache, as they are just after the
    // runs above: the least the list would add if it checked every file before showing.
    SearchPathSoundFiles files({folder});
    SoundCatalogue catalogue(files);
    catalogue.Reset(files.List());
    const auto t0 = Clock::now();
    size_t unusable = 0;
    for (size_t i = 0; i < catalogue.Size(); ++i) unusable += catalogue.Usable(i) ? 0 : 1;
    const double checkMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("start-up with %d sounds in the user's folder (median of %d):\n", sounds, runs);
    std::printf("  no sounds there %7.1f ms   %d sounds %7.1f ms   difference %+.1f ms\n",
                Median(emptyMs), sounds, Median(manyMs), Median(manyMs) - Median(emptyMs));
    std::printf("  checking all %zu files at once, cached: %.1f ms (%zu unusable)\n",
                catalogue.Size(), checkMs, unusable);
  }

  // CPU while playing: the desktop program playing at start-up against chirrava-play.
  double ourCpu = 0, ourWake = 0, playCpu = 0, playWake = 0, idleCpu = 0, idleWake = 0;
  {
    Child child;
    double ms = 0;
    if (!bench.Launch(child, "chirrava", "Chirrava",
                      bench.Home("[Setup]\nPlay On Start-up=1\nSound=cricket\n"), ms) ||
        !bench.Cpu(child, s, ourCpu, ourWake))
      return 1;
    child.Signal(SIGTERM);
    child.Wait(seconds(20));
  }
  {
    Child child;
    if (!bench.Run(child, {"chirrava-play", sound}) || !bench.Cpu(child, s, playCpu, playWake))
      return 1;
    child.Signal(SIGINT);
    child.Wait(seconds(20));
  }
  {
    Child child;
    double ms = 0;
    if (!bench.Launch(child, "chirrava", "Chirrava", bench.Home(), ms) ||
        !bench.Cpu(child, s, idleCpu, idleWake))
      return 1;
    child.Signal(SIGTERM);
    child.Wait(seconds(20));
  }
  std::printf("CPU per minute, over %.0f s:\n", s);
  std::printf("  chirrava-play playing %7.1f ms (%5.1f wakeups/s)\n", playCpu, playWake);
  std::printf("  chirrava playing      %7.1f ms (%5.1f wakeups/s)   ratio %.2f (limit 1.10)\n",
              ourCpu, ourWake, ourCpu / playCpu);
  std::printf("  chirrava stopped      %7.1f ms (%5.1f wakeups/s)\n", idleCpu, idleWake);
  return 0;
}

}  // namespace
}  // namespace chv::test::e2e

int main(int argc, char** argv) {
  return chv::test::e2e::Main(argc, argv);
}
