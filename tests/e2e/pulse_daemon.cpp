/*
 * Runs PulseAudio as a child process and reports it started only once a client gets an answer.
 * Start spawns it and polls with pactl; Freeze and Kill then act on that process by signals, and
 * the destructor ends what is still running.
 */
#include "tests/e2e/pulse_daemon.h"

#include <signal.h>

#include <thread>

namespace chv::test::e2e {

std::string PulseUnavailableReason() {
  std::string missing;
  if (!OnPath({"pulseaudio", "pactl", "parec"}, missing))
    return missing + " is not installed (Debian packages pulseaudio, pulseaudio-utils)";
  return "";
}

PulseDaemon::PulseDaemon(uint32_t sampleRate) : SoundServer("chirrava-e2e", sampleRate) {}

PulseDaemon::~PulseDaemon() {
  Kill(SIGTERM);
}

bool PulseDaemon::Answers() const {
  SpawnOptions o;
  o.env = ClientEnv();
  return RunToEnd({"pactl", "info"}, o, std::chrono::seconds(5)) == 0;
}

bool PulseDaemon::Start(std::string& why) {
  if (!CanStart(PulseUnavailableReason(), why)) return false;
  SpawnOptions o;
  o.env = ClientEnv();
  o.stdoutPath = Dir() + "/pulseaudio.log";
  o.stderrPath = o.stdoutPath;
  const std::string sink = "module-null-sink sink_name=" + std::string(kTestSink) +
                           " rate=" + std::to_string(Rate()) + " channels=2 format=s16le";
  // It stays in the foreground, so that daemon_ is the server itself and signals reach it, and it
  // does not exit for being idle.
  if (!daemon_.Start({"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--load=" + sink,
                      "--load=module-native-protocol-unix"},
                     o, why))
    return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    // Checked before asking, so that a daemon that has exited fails at once with its log, not
    // after 20 s.
    if (!daemon_.Running()) {
      why = "pulseaudio exited at start: " + ReadText(o.stdoutPath);
      return false;
    }
    if (Answers()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  why = "pulseaudio did not answer within 20 s: " + ReadText(o.stdoutPath);
  daemon_.Stop();
  return false;
}

void PulseDaemon::Freeze(bool frozen) {
  if (daemon_.Running()) daemon_.Signal(frozen ? SIGSTOP : SIGCONT);
}

void PulseDaemon::Kill(int signal) {
  // With nothing running there is nothing to do, so the destructor may follow an earlier Kill.
  if (!daemon_.Running()) return;
  daemon_.Signal(signal);
  daemon_.Signal(SIGCONT);  // a frozen daemon takes the signal only once it runs again
  if (!daemon_.Wait(std::chrono::seconds(5))) daemon_.Stop(std::chrono::milliseconds(0));
}

}  // namespace chv::test::e2e
