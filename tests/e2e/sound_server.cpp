/*
 * Gives a sound server runtime and home folders of its own and points clients at them. The
 * constructor makes both folders; ClientEnv() names them and clears the variables that could lead
 * a client elsewhere. DefaultSinkIs() and StartRecording() run pactl and parec under that
 * environment, and ExportToThisProcess() applies it to the test process itself. CanStart() tells
 * why a start cannot be tried, and the free functions at the end choose between the two kinds.
 */
#include "tests/e2e/sound_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/e2e/pipewire_server.h"
#include "tests/e2e/pulse_daemon.h"

namespace chv::test::e2e {

// Walks the colon-separated folders of PATH for each program: with "/a:/b", end is 2, then start
// is 3 and the last piece runs to the end of the string. Empty pieces are skipped, so they do not
// stand for the current folder. `missing` is written only on failure.
bool OnPath(const std::vector<std::string>& programs, std::string& missing) {
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/bin:/bin";
  for (const std::string& program : programs) {
    bool found = false;
    size_t start = 0;
    while (!found && start <= dirs.size()) {
      const size_t end = dirs.find(':', start);
      const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
      found = !dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (!found) {
      missing = program;
      return false;
    }
  }
  return true;
}

SoundServer::SoundServer(const std::string& prefix, uint32_t rate) : dir_(prefix), rate_(rate) {
  if (dir_.Ok()) {
    mkdir(RuntimeDir().c_str(), 0700);
    mkdir((dir_.Path() + "/home").c_str(), 0700);
  }
}

EnvChanges SoundServer::ClientEnv() const {
  return {
      {"XDG_RUNTIME_DIR", RuntimeDir()},
      {"HOME", Dir() + "/home"},
      // Nothing from the caller's session may lead a client to another server.
      {"PULSE_SERVER", std::nullopt},
      {"PULSE_SINK", std::nullopt},
      {"PULSE_COOKIE", std::nullopt},
      {"PULSE_CLIENTCONFIG", std::nullopt},
      {"PULSE_RUNTIME_PATH", std::nullopt},
      {"PIPEWIRE_RUNTIME_DIR", std::nullopt},
      {"PIPEWIRE_REMOTE", std::nullopt},
      {"DISPLAY", std::nullopt},
      {"WAYLAND_DISPLAY", std::nullopt},
      // SDL would try other servers first (PipeWire's own protocol) and fall back to ALSA: it
      // takes the PulseAudio socket, as the libpulse output does.
      {"SDL_AUDIODRIVER", std::string("pulseaudio")},
  };
}

void SoundServer::ExportToThisProcess() const {
  for (const auto& [name, value] : ClientEnv()) {
    // A nullopt value means the variable must be absent, which is not the same as empty.
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
}

bool SoundServer::CanStart(const std::string& unavailable, std::string& why) const {
  // A missing folder outranks the kind's own reason; an empty `why` is the success.
  why = Dir().empty() ? "cannot make a temporary folder" : unavailable;
  return why.empty();
}

bool SoundServer::DefaultSinkIs(const std::string& sink) const {
  SpawnOptions o;
  o.env = ClientEnv();
  o.stdoutPath = Dir() + "/pactl-info.txt";
  // The newline after the name ends the match, so a default sink named chirrava_test2 does not
  // pass for chirrava_test.
  return RunToEnd({"pactl", "info"}, o, std::chrono::seconds(5)) == 0 &&
         ReadText(o.stdoutPath).find("Default Sink: " + sink + "\n") != std::string::npos;
}

bool SoundServer::StartRecording(const std::string& path, Child& recorder, std::string& why) const {
  SpawnOptions o;
  o.env = ClientEnv();
  o.stdoutPath = path;
  o.stderrPath = path + ".log";
  return recorder.Start(
      {"parec", "-d", std::string(kTestSink) + ".monitor", "--raw", "--format=s16le",
       "--channels=2", "--rate=" + std::to_string(rate_), "--latency-msec=20"},
      o, why);
}

std::unique_ptr<SoundServer> MakeSoundServer(ServerKind kind, uint32_t rate) {
  if (kind == ServerKind::kPipeWire) return std::make_unique<PipeWireServer>(rate);
  return std::make_unique<PulseDaemon>(rate);
}

const char* ServerName(ServerKind kind) {
  return kind == ServerKind::kPipeWire ? "PipeWire" : "PulseAudio";
}

std::string ServerUnavailableReason(ServerKind kind) {
  return kind == ServerKind::kPipeWire ? PipeWireUnavailableReason() : PulseUnavailableReason();
}

}  // namespace chv::test::e2e
