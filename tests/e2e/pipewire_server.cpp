#include "tests/e2e/pipewire_server.h"

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>

namespace chv::test::e2e {

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A desktop's graph: 1024 frames at 48 kHz, the largest quantum twice that; here the same
// lengths in frames of the sink's rate, as powers of two.
uint32_t QuantumFor(uint32_t rate) {
  const uint64_t wanted = uint64_t{1024} * rate / 48000;
  uint32_t q = 16;
  while (q * 2 <= wanted * 3 / 2 && q < 8192) q *= 2;
  return q;
}

}  // namespace

std::string PipeWireUnavailableReason() {
  std::string missing;
  if (!OnPath({"pipewire", "wireplumber", "pipewire-pulse", "dbus-daemon", "pactl", "parec"},
              missing))
    return missing +
           " is not installed (Debian packages pipewire, wireplumber, pipewire-pulse, "
           "dbus-daemon, pulseaudio-utils)";
  return "";
}

PipeWireServer::PipeWireServer(uint32_t sampleRate) : SoundServer("chirrava-pw", sampleRate) {}

PipeWireServer::~PipeWireServer() {
  StopAll(SIGTERM);
}

EnvChanges PipeWireServer::ServerEnv() const {
  EnvChanges env = ClientEnv();
  env["XDG_CONFIG_HOME"] = Dir() + "/home/.config";
  env["XDG_STATE_HOME"] = Dir() + "/home/.state";
  env["XDG_DATA_HOME"] = Dir() + "/home/.data";
  env["DBUS_SESSION_BUS_ADDRESS"] = busAddress_;
  return env;
}

bool PipeWireServer::WriteConfiguration(std::string& why) const {
  const std::string config = Dir() + "/home/.config";
  std::error_code ec;
  for (const char* sub :
       {"/pipewire/pipewire.conf.d", "/wireplumber/main.lua.d", "/wireplumber/bluetooth.lua.d"})
    std::filesystem::create_directories(config + sub, ec);
  const uint32_t quantum = QuantumFor(Rate());
  const std::string rate = std::to_string(Rate());
  // The session manager's own list of what it enables, without the devices.
  const bool ok = WriteText(config + "/pipewire/pipewire.conf.d/chirrava-test.conf",
                            "context.properties = {\n"
                            "  default.clock.rate = " +
                                rate +
                                "\n"
                                "  default.clock.allowed-rates = [ " +
                                rate +
                                " ]\n"
                                "  default.clock.quantum = " +
                                std::to_string(quantum) +
                                "\n"
                                "  default.clock.max-quantum = " +
                                std::to_string(2 * quantum) +
                                "\n"
                                "}\n") &&
                  WriteText(config + "/wireplumber/main.lua.d/90-enable-all.lua",
                            "load_module(\"metadata\")\n"
                            "default_access.enable()\n"
                            "device_defaults.enable()\n"
                            "stream_defaults.enable()\n"
                            "load_script(\"intended-roles.lua\")\n"
                            "load_script(\"suspend-node.lua\")\n") &&
                  WriteText(config + "/wireplumber/bluetooth.lua.d/90-enable-all.lua", "");
  if (!ok) why = "cannot write PipeWire's configuration in " + config;
  return ok;
}

bool PipeWireServer::StartProcess(Child& child, const std::string& program, std::string& why) {
  SpawnOptions o;
  o.env = ServerEnv();
  o.stdoutPath = Dir() + "/" + program + ".log";
  o.stderrPath = o.stdoutPath;
  if (!child.Start({program}, o, why)) return false;
  return true;
}

bool PipeWireServer::Start(std::string& why) {
  if (!CanStart(PipeWireUnavailableReason(), why)) return false;
  StopAll(SIGTERM);  // what a Kill left
  if (!WriteConfiguration(why)) return false;
  if (!StartSessionBus(bus_, busAddress_, why)) return false;
  // pipewire first; the session manager and the PulseAudio service connect to it.
  if (!StartProcess(pipewire_, "pipewire", why)) return false;
  const std::string socket = Dir() + "/run/pipewire-0";
  auto end = std::chrono::steady_clock::now() + seconds(20);
  struct stat st {};
  while (stat(socket.c_str(), &st) != 0) {
    if (!pipewire_.Running() || std::chrono::steady_clock::now() >= end) {
      why = "pipewire did not start: " + ReadText(Dir() + "/pipewire.log");
      StopAll(SIGTERM);
      return false;
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  // The PulseAudio service's folder exists before it starts: the clients that ask whether it
  // answers (pactl) make it too, and the two would race.
  mkdir((Dir() + "/run/pulse").c_str(), 0700);
  if (!StartProcess(wireplumber_, "wireplumber", why) ||
      !StartProcess(pulse_, "pipewire-pulse", why)) {
    StopAll(SIGTERM);
    return false;
  }
  SpawnOptions o;
  o.env = ClientEnv();
  o.stdoutPath = Dir() + "/pactl.log";
  o.stderrPath = o.stdoutPath;
  end = std::chrono::steady_clock::now() + seconds(20);
  while (RunToEnd({"pactl", "info"}, o, seconds(5)) != 0) {
    if (!pulse_.Running() || std::chrono::steady_clock::now() >= end) {
      why = "pipewire-pulse did not answer: " + ReadText(Dir() + "/pipewire-pulse.log");
      StopAll(SIGTERM);
      return false;
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  // The service may answer before it can make a sink (its factories come from pipewire,
  // which it is still asking): tried again until it can.
  const std::string rate = std::to_string(Rate());
  while (
      RunToEnd({"pactl", "load-module", "module-null-sink", "sink_name=" + std::string(kTestSink),
                "rate=" + rate, "channels=2", "format=s16le"},
               o, seconds(10)) != 0) {
    if (std::chrono::steady_clock::now() >= end) {
      why = "cannot make the null sink: " + ReadText(o.stdoutPath);
      StopAll(SIGTERM);
      return false;
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  if (RunToEnd({"pactl", "set-default-sink", kTestSink}, o, seconds(10)) != 0) {
    why = "cannot make the null sink the default: " + ReadText(o.stdoutPath);
    StopAll(SIGTERM);
    return false;
  }
  // The session manager makes the choice the default once it has seen the sink.
  end = std::chrono::steady_clock::now() + seconds(20);
  while (!DefaultSinkIs(kTestSink)) {
    if (std::chrono::steady_clock::now() >= end) {
      why = "the null sink did not become the default: " + ReadText(Dir() + "/wireplumber.log");
      StopAll(SIGTERM);
      return false;
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  return true;
}

void PipeWireServer::StopAll(int signal) {
  for (Child* c : {&pulse_, &wireplumber_, &pipewire_}) {
    if (!c->Running()) continue;
    c->Signal(signal);
    c->Signal(SIGCONT);  // a frozen process takes the signal only once it runs again
    if (!c->Wait(seconds(5))) c->Stop(milliseconds(0));
  }
  bus_.Kill();
}

void PipeWireServer::Kill(int signal) {
  StopAll(signal);
}

void PipeWireServer::Freeze(bool frozen) {
  for (Child* c : {&pulse_, &pipewire_})
    if (c->Running()) c->Signal(frozen ? SIGSTOP : SIGCONT);
}

std::vector<pid_t> PipeWireServer::Pids() {
  std::vector<pid_t> pids;
  for (Child* c : {&pipewire_, &wireplumber_, &pulse_})
    if (c->Running()) pids.push_back(c->Pid());
  return pids;
}

}  // namespace chv::test::e2e
