#pragma once
// A sound server of the test's own, of either kind a desktop runs: the PulseAudio daemon
// (pulse_daemon.h), or PipeWire with its PulseAudio service (pipewire_server.h). Either has its
// own XDG_RUNTIME_DIR and HOME under a temporary folder and a null sink "chirrava_test" at the
// rate it was made for, whose monitor can be recorded; clients reach it, and nothing else,
// through ClientEnv(). It is stopped when the object goes, however the test ends, and killed
// with the test process.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/processes.h"

namespace chv::test::e2e {

inline constexpr const char* kTestSink = "chirrava_test";

enum class ServerKind { kPulseAudio, kPipeWire };

class SoundServer {
 public:
  virtual ~SoundServer() = default;

  // "PulseAudio", "PipeWire".
  virtual const char* Name() const = 0;
  // Starts the server (again, after Kill) and waits (generously) until its null sink is the
  // default one; false with the reason.
  virtual bool Start(std::string& why) = 0;
  // Kills what answers the clients as a crash would (SIGKILL) or stops it politely (SIGTERM);
  // waits for the end.
  virtual void Kill(int signal) = 0;
  virtual bool Running() = 0;
  // Stops what answers the clients (SIGSTOP) or lets it go on (SIGCONT): a stopped server
  // keeps its clients' connections and never answers them.
  virtual void Freeze(bool frozen) = 0;
  // The processes that serve a client, for their CPU time.
  virtual std::vector<pid_t> Pids() = 0;
  // Whether the monitor records only while something plays (then a recording's length is the
  // time played), rather than all the time.
  virtual bool RecordsOnlyWhilePlaying() const = 0;

  // The environment under which clients reach this server and nothing else: either kind
  // answers on a PulseAudio socket in RuntimeDir().
  EnvChanges ClientEnv() const;
  // Puts ClientEnv() into this process's own environment (for the outputs in the test itself).
  void ExportToThisProcess() const;
  const std::string& Dir() const { return dir_.Path(); }
  // Its clients' XDG_RUNTIME_DIR, where they find its socket.
  std::string RuntimeDir() const { return Dir() + "/run"; }
  uint32_t Rate() const { return rate_; }

  // Records the sink's monitor as raw 16-bit stereo at the sink's rate into `path`.
  bool StartRecording(const std::string& path, Child& recorder, std::string& why) const;

 protected:
  SoundServer(const std::string& prefix, uint32_t rate);
  // Whether a Start can be tried: the folder is there and nothing is missing (unavailable,
  // the kind's reason, is empty); else false with the reason.
  bool CanStart(const std::string& unavailable, std::string& why) const;
  // True when `pactl info` answers and names `sink` the default.
  bool DefaultSinkIs(const std::string& sink) const;

 private:
  TempDir dir_;
  uint32_t rate_;
};

// A server of that kind whose null sink runs at `rate`: the sound's own, so that nothing is
// resampled and the monitor carries exactly the frames the player produced.
std::unique_ptr<SoundServer> MakeSoundServer(ServerKind kind, uint32_t rate);
const char* ServerName(ServerKind kind);
// Why a server of that kind cannot run here (a program missing), or "" when one can be tried.
std::string ServerUnavailableReason(ServerKind kind);

// True when every program is on PATH; else false, with the first missing in `missing`.
bool OnPath(const std::vector<std::string>& programs, std::string& missing);

}  // namespace chv::test::e2e
