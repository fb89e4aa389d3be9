// CPU time and wakeups of live playback, of the player and of the sound server: chirrava-play
// playing a sound into a null sink of a server of its own (the PulseAudio daemon, or PipeWire
// with its PulseAudio service), on each of its outputs, against paplay playing a WAV of the
// same format and length (the offline rendering of that sound) into the same sink, in one run.
// Both sides are measured over the same stretch of steady playing (from one second in to just
// before the end): CPU time from each thread's scheduler statistics
// (/proc/PID/task/TID/schedstat, nanoseconds on the CPU), wakeups from each thread's context
// switches; the server's over all of its processes (pipewire, wireplumber and pipewire-pulse
// for PipeWire). Then how long a stop takes to be heard: Ctrl+C two seconds into playing, and
// the sink's monitor recorded until it is silent, five times on each output.
//
//   live_cpu_bench [--sound FILE.chv] [--seconds S] [--server pulseaudio|pipewire]
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/chv_file.h"
#include "platform/files/sound_files.h"
#include "platform/wave/pulse/pulse_wave_out.h"
#include "platform/wave/sdl/sdl_wave_out.h"
#include "tests/e2e/pcm_compare.h"
#include "tests/e2e/sound_server.h"
#include "tests/support/processes.h"

namespace chv::test::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct ThreadStats {
  std::string name;
  double cpuMs = 0;
  long switches = 0;
};

// CPU time and context switches of every thread of the processes, by process and thread id.
std::map<std::string, ThreadStats> Stats(const std::vector<pid_t>& pids) {
  std::map<std::string, ThreadStats> out;
  for (pid_t pid : pids) {
    std::error_code ec;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(dir, ec)) {
      ThreadStats t;
      const std::string path = task.path().string();
      t.name = ReadText(path + "/comm");
      if (!t.name.empty() && t.name.back() == '\n') t.name.pop_back();
      t.cpuMs = std::atof(ReadText(path + "/schedstat").c_str()) / 1e6;
      const std::string status = ReadText(path + "/status");
      for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}) {
        const size_t at = status.find(std::string("\n") + key);
        if (at != std::string::npos)
          t.switches += std::atol(status.c_str() + at + 1 + std::strlen(key));
      }
      out[std::to_string(pid) + "/" + task.path().filename().string()] = t;
    }
  }
  return out;
}

// What one process did over the measured stretch, per minute and per second.
struct Side {
  double cpuMsPerMinute = 0;
  double wakeupsPerSecond = 0;
  std::vector<std::pair<std::string, double>> threads;  // name, wakeups per second
};

Side Difference(const std::map<std::string, ThreadStats>& first,
                const std::map<std::string, ThreadStats>& last, double span) {
  Side s;
  for (const auto& [tid, t] : last) {
    const auto it = first.find(tid);
    const double cpu = t.cpuMs - (it != first.end() ? it->second.cpuMs : 0);
    const long switches = t.switches - (it != first.end() ? it->second.switches : 0);
    s.cpuMsPerMinute += cpu * 60 / span;
    s.wakeupsPerSecond += static_cast<double>(switches) / span;
    s.threads.emplace_back(t.name, static_cast<double>(switches) / span);
  }
  return s;
}

struct Result {
  Side client;
  Side server;
  std::string latency;  // as the server reports it for the stream while it plays
  bool ok = false;
};

// Plays with `argv` for `playSeconds`: stopped with SIGINT then if `interrupt`, otherwise waited
// for. Measures from one second in (after start-up) to 200 ms before the end.
Result Measure(const std::vector<std::string>& argv, SoundServer& daemon, double playSeconds,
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
  const std::vector<pid_t> serverPids = daemon.Pids();
  const auto clientFirst = Stats({child.Pid()});
  const auto serverFirst = Stats(serverPids);
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_until(start + milliseconds(static_cast<long>(playSeconds * 1000) - 200));
  const auto clientLast = Stats({child.Pid()});
  const auto serverLast = Stats(serverPids);
  const double span = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.client = Difference(clientFirst, clientLast, span);
  r.server = Difference(serverFirst, serverLast, span);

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
  if (interrupt) {
    std::this_thread::sleep_until(start + milliseconds(static_cast<long>(playSeconds * 1000)));
    child.Signal(SIGINT);
  }
  if (!child.Wait(seconds(static_cast<long>(playSeconds) + 60))) {
    std::fprintf(stderr, "%s did not end\n", argv[0].c_str());
    child.Stop();
    return r;
  }
  r.ok = child.Exited() && child.ExitStatus() == 0;
  if (!r.ok) std::fprintf(stderr, "%s failed: %s\n", argv[0].c_str(), ReadText(log).c_str());
  return r;
}

void Row(const char* what, const Result& r) {
  std::printf("| %-34s | %8.1f | %8.1f | %8.1f | %6.1f | %6.1f |\n", what, r.client.cpuMsPerMinute,
              r.server.cpuMsPerMinute, r.client.cpuMsPerMinute + r.server.cpuMsPerMinute,
              r.client.wakeupsPerSecond, r.server.wakeupsPerSecond);
}

void Detail(const char* what, const Result& r) {
  std::printf("%s: %s\n   ", what, r.latency.c_str());
  for (const auto& [name, rate] : r.client.threads) std::printf(" %s %.1f/s", name.c_str(), rate);
  std::printf("\n");
}

double Total(const Result& r) {
  return r.client.cpuMsPerMinute + r.server.cpuMsPerMinute;
}

// Milliseconds from Ctrl+C to silence in the sink's monitor, over `runs` runs of the player
// (with `extra` in its environment) stopped two seconds in; empty when a run failed. The
// recording's length when the signal goes is the frame then heard (less the recorder's own
// 20 ms), and the first frame after which it stays silent is where the stop was heard.
std::vector<double> StopTimes(const std::vector<std::string>& argv, SoundServer& daemon,
                              const EnvChanges& extra, int runs) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const std::string rec = daemon.Dir() + "/stop" + std::to_string(run) + ".raw";
    Child recorder, player;
    std::string why;
    if (!daemon.StartRecording(rec, recorder, why)) return {};
    std::this_thread::sleep_for(milliseconds(500));
    SpawnOptions o;
    o.env = daemon.ClientEnv();
    for (const auto& [name, value] : extra) o.env[name] = value;
    if (!player.Start(argv, o, why)) return {};
    std::this_thread::sleep_for(seconds(2));
    const size_t at = static_cast<size_t>(std::filesystem::file_size(rec) / 4);
    player.Signal(SIGINT);
    if (!player.Wait(seconds(20)) || player.ExitStatus() != 0) return {};
    std::this_thread::sleep_for(milliseconds(500));
    recorder.Stop();
    Pcm pcm;
    if (!ReadRawStereo16(rec, pcm)) return {};
    size_t silent = at;
    for (size_t f = at; f < pcm.Frames(); ++f)
      if (std::abs(pcm.At(f, 0)) > 32 || std::abs(pcm.At(f, 1)) > 32) silent = f + 1;
    times.push_back(1000.0 * static_cast<double>(silent - at) / daemon.Rate());
  }
  return times;
}

void PrintStopTimes(const char* what, const std::vector<double>& times) {
  std::printf("%s: stop heard after", what);
  for (double t : times) std::printf(" %.0f", t);
  std::printf(" ms\n");
}

int Main(int argc, char** argv) {
  const std::string build = ExecutableDir() + "/..";
  std::string sound = build + "/share/chirrava/sounds/cricket.chv";
  double playSeconds = 60;
  ServerKind kind = ServerKind::kPulseAudio;
  bool usage = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    const std::string v = argv[i + 1];
    if (a == "--sound")
      sound = v;
    else if (a == "--seconds")
      playSeconds = std::atof(v.c_str());
    else if (a == "--server" && (v == "pulseaudio" || v == "pipewire"))
      kind = v == "pipewire" ? ServerKind::kPipeWire : ServerKind::kPulseAudio;
    else
      usage = true;
  }
  if (usage || playSeconds < 3 || argc % 2 == 0) {
    std::fprintf(stderr,
                 "usage: live_cpu_bench [--sound FILE.chv] [--seconds S (3 or more)] "
                 "[--server pulseaudio|pipewire]\n");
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

  const std::unique_ptr<SoundServer> server = MakeSoundServer(kind, rate);
  SoundServer& daemon = *server;
  std::string why;
  if (!daemon.Start(why)) {
    std::fprintf(stderr, "SKIPPED: cannot start %s: %s\n", daemon.Name(), why.c_str());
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

  std::printf("Live playback of %s (%u Hz) into a %s null sink at the same rate, %.0f s each\n\n",
              sound.c_str(), rate, daemon.Name(), playSeconds);
  const std::vector<std::string> ourArgs = {play, sound, "--seed", "1"};
  const Result ours = Measure(ourArgs, daemon, playSeconds, true, daemon.Dir() + "/play.log",
                              {{"CHIRRAVA_AUDIO", "pulse"}});
  const Result sdl = Measure(ourArgs, daemon, playSeconds, true, daemon.Dir() + "/sdl.log",
                             {{"CHIRRAVA_AUDIO", "sdl"}});
  const std::vector<std::string> paplay = {"paplay", "--device=" + std::string(kTestSink), wav};
  const Result ref = Measure(paplay, daemon, playSeconds, false, daemon.Dir() + "/paplay.log",
                             {{"PULSE_LATENCY_MSEC", std::nullopt}});
  if (!ours.ok || !sdl.ok || !ref.ok) return 1;

  const std::string pulseRow =
      "chirrava-play (libpulse stream, " + std::to_string(PulseWaveOut::kBufferMs) + " ms)";
  const std::string sdlRow =
      "chirrava-play (SDL2, " + std::to_string(SdlWaveOut::kServerLatencyMs) + " ms)";
  std::printf(
      "| %-34s | client CPU ms/min | server CPU ms/min | together | client wakeups/s | server "
      "wakeups/s |\n",
      "");
  std::printf("|---|---|---|---|---|---|\n");
  Row(pulseRow.c_str(), ours);
  Row(sdlRow.c_str(), sdl);
  Row("paplay (its default buffer)", ref);
  std::printf("\n");
  Detail("libpulse stream", ours);
  Detail("SDL2", sdl);
  Detail("paplay", ref);
  std::printf("\nclient + server: %.2f x paplay's (goal: at most 2); SDL2 %.1f x paplay's\n",
              Total(ours) / Total(ref), Total(sdl) / Total(ref));
  std::printf("wakeups in chirrava-play: %.1f a second (goal: at most 10)\n",
              ours.client.wakeupsPerSecond);

  const std::vector<double> pulseStops =
      StopTimes(ourArgs, daemon, {{"CHIRRAVA_AUDIO", "pulse"}}, 5);
  const std::vector<double> sdlStops = StopTimes(ourArgs, daemon, {{"CHIRRAVA_AUDIO", "sdl"}}, 5);
  if (pulseStops.empty() || sdlStops.empty()) {
    std::fprintf(stderr, "the stop times could not be measured\n");
    return 1;
  }
  PrintStopTimes("libpulse stream", pulseStops);
  PrintStopTimes("SDL2", sdlStops);
  return 0;
}

}  // namespace
}  // namespace chv::test::e2e

int main(int argc, char** argv) {
  return chv::test::e2e::Main(argc, argv);
}
