// CPU time and wakeups of live playback: chirrava-play playing a sound into a PulseAudio null
// sink for a while, against paplay playing a WAV of the same format and length (the offline
// rendering of that sound) into the same sink, in one run. CPU time is each process's own
// (user + system, from wait4); wakeups are each thread's context switches (from /proc) per
// second of playing.
//
//   live_cpu_bench [--sound FILE.chv] [--seconds S]
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/chv_file.h"
#include "platform/files/sound_files.h"
#include "platform/wave/sdl_wave_out.h"
#include "tests/e2e/pcm_compare.h"
#include "tests/e2e/pulse_daemon.h"
#include "tests/support/processes.h"

namespace chv::test::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct ThreadSwitches {
  std::string name;
  long switches = 0;
};

// Context switches of every thread of a process, by thread id.
std::map<std::string, ThreadSwitches> Switches(pid_t pid) {
  std::map<std::string, ThreadSwitches> out;
  std::error_code ec;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(dir, ec)) {
    ThreadSwitches t;
    t.name = ReadText(task.path().string() + "/comm");
    if (!t.name.empty() && t.name.back() == '\n') t.name.pop_back();
    const std::string status = ReadText(task.path().string() + "/status");
    for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}) {
      const size_t at = status.find(std::string("\n") + key);
      if (at != std::string::npos)
        t.switches += std::atol(status.c_str() + at + 1 + std::strlen(key));
    }
    out[task.path().filename().string()] = t;
  }
  return out;
}

double CpuMs(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Result {
  double cpuMs = 0;
  double wallS = 0;
  std::string latency;  // as the server reports it for the stream while it plays
  // Per thread: name and wakeups per second over the measured stretch.
  std::vector<std::pair<std::string, double>> wakeups;
  bool ok = false;
};

// Plays with `argv` for `playSeconds`: stopped with SIGINT then if `interrupt`, otherwise waited
// for. Wakeups are counted from one second in (after start-up) to the end of the stretch.
Result Measure(const std::vector<std::string>& argv, const PulseDaemon& daemon, double playSeconds,
               bool interrupt, const std::string& log, const EnvChanges& extra = {}) {
  Result r;
  SpawnOptions o;
  o.env = daemon.ClientEnv();
  for (const auto& [name, value] : extra) o.env[name] = value;
  o.stderrPath = log;
  o.stdoutPath = log + ".out";
  Child child;
  std::string why;
  const auto start = std::chrono::steady_clock::now();
  if (!child.Start(argv, o, why)) {
    std::fprintf(stderr, "cannot start %s: %s\n", argv[0].c_str(), why.c_str());
    return r;
  }
  std::this_thread::sleep_for(seconds(1));
  const auto first = Switches(child.Pid());
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_until(start + milliseconds(static_cast<long>(playSeconds * 1000) - 200));
  const auto last = Switches(child.Pid());
  SpawnOptions list;
  list.env = daemon.ClientEnv();
  list.stdoutPath = log + ".inputs";
  RunToEnd({"pactl", "list", "sink-inputs"}, list, seconds(10));
  for (const char* key : {"Buffer Latency: ", "Sink Latency: "}) {
    const std::string inputs = ReadText(list.stdoutPath);
    const size_t at = inputs.find(key);
    if (at != std::string::npos)
      r.latency += (r.latency.empty() ? "" : ", ") + inputs.substr(at, inputs.find('\n', at) - at);
  }
  const double span = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (const auto& [tid, t] : last) {
    auto it = first.find(tid);
    if (it != first.end())
      r.wakeups.emplace_back(t.name, static_cast<double>(t.switches - it->second.switches) / span);
  }
  if (interrupt) {
    std::this_thread::sleep_until(start + milliseconds(static_cast<long>(playSeconds * 1000)));
    child.Signal(SIGINT);
  }
  if (!child.Wait(seconds(static_cast<long>(playSeconds) + 60))) {
    std::fprintf(stderr, "%s did not end\n", argv[0].c_str());
    child.Stop();
    return r;
  }
  r.wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.cpuMs = CpuMs(child.Usage());
  r.ok = child.Exited() && child.ExitStatus() == 0;
  if (!r.ok) std::fprintf(stderr, "%s failed: %s\n", argv[0].c_str(), ReadText(log).c_str());
  return r;
}

void Print(const char* what, const Result& r, double played) {
  std::printf("%-14s %8.1f ms CPU in %5.1f s  = %7.1f ms per minute of playing\n", what, r.cpuMs,
              r.wallS, r.cpuMs * 60.0 / played);
  std::printf("    server: %s\n", r.latency.c_str());
  for (const auto& [name, rate] : r.wakeups)
    std::printf("    thread %-16s %7.1f wakeups/s\n", name.c_str(), rate);
}

int Main(int argc, char** argv) {
  const std::string build = ExecutableDir() + "/..";
  std::string sound = build + "/share/chirrava/sounds/cricket.chv";
  double playSeconds = 60;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--sound")
      sound = argv[i + 1];
    else if (a == "--seconds")
      playSeconds = std::atof(argv[i + 1]);
  }
  if (playSeconds < 3) {
    std::fprintf(stderr, "usage: live_cpu_bench [--sound FILE.chv] [--seconds S (3 or more)]\n");
    return 2;
  }
  ChvFile file;
  ChvFault fault;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(sound, kMaxSoundFileBytes, bytes) || !ParseChv(bytes, file, fault)) {
    std::fprintf(stderr, "cannot read the sound %s\n", sound.c_str());
    return 1;
  }
  const uint32_t rate = file.format.nSamplesPerSec;

  PulseDaemon daemon(rate);
  std::string why;
  if (!daemon.Start(why)) {
    std::fprintf(stderr, "SKIPPED: cannot start a PulseAudio daemon: %s\n", why.c_str());
    return 1;
  }
  const std::string play = ExecutableDir() + "/chirrava-play";
  const std::string wav = daemon.Dir() + "/reference.wav";
  SpawnOptions quiet;
  quiet.stdoutPath = daemon.Dir() + "/render.log";
  if (RunToEnd(
          {play, sound, "--seed", "1", "--render", wav, "--seconds", std::to_string(playSeconds)},
          quiet, seconds(600)) != 0) {
    std::fprintf(stderr, "cannot render %s\n", sound.c_str());
    return 1;
  }

  std::printf("Live playback of %s (%u Hz) into a null sink at the same rate, %.0f s each\n",
              sound.c_str(), rate, playSeconds);
  const Result ours =
      Measure({play, sound, "--seed", "1"}, daemon, playSeconds, true, daemon.Dir() + "/play.log");
  const std::vector<std::string> paplay = {"paplay", "--device=" + std::string(kTestSink), wav};
  const Result ref = Measure(paplay, daemon, playSeconds, false, daemon.Dir() + "/paplay.log",
                             {{"PULSE_LATENCY_MSEC", std::nullopt}});
  // paplay asks for a 2 s buffer by default; a volume change in it would be heard that late.
  // The same job at the latency chirrava-play keeps (so that a volume change is heard within
  // 50 ms) is the like-for-like reference.
  const std::string latency = std::to_string(SdlWaveOut::kServerLatencyMs);
  const Result same = Measure(paplay, daemon, playSeconds, false, daemon.Dir() + "/paplay2.log",
                              {{"PULSE_LATENCY_MSEC", latency}});
  if (!ours.ok || !ref.ok || !same.ok) return 1;
  Print("chirrava-play", ours, playSeconds);
  Print("paplay", ref, playSeconds);
  Print(("paplay " + latency + " ms").c_str(), same, playSeconds);
  std::printf("ratio          %8.2f x paplay's CPU (goal: at most 1.5)\n", ours.cpuMs / ref.cpuMs);
  std::printf("ratio          %8.2f x paplay's CPU at the same latency\n", ours.cpuMs / same.cpuMs);
  return 0;
}

}  // namespace
}  // namespace chv::test::e2e

int main(int argc, char** argv) {
  return chv::test::e2e::Main(argc, argv);
}
