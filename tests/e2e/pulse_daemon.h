#pragma once
// A PulseAudio daemon of the test's own: its own XDG_RUNTIME_DIR and HOME under a temporary
// folder, a null sink "chirrava_test" whose monitor can be recorded, no other modules. It is
// stopped when the object goes, however the test ends, and killed with the test process.
#include <chrono>
#include <string>

#include "tests/support/processes.h"

namespace chv::test::e2e {

inline constexpr const char* kTestSink = "chirrava_test";

class PulseDaemon {
 public:
  // sampleRate: the null sink's rate; the sound's own, so that nothing is resampled and the
  // sink's monitor carries exactly the frames the player produced.
  explicit PulseDaemon(uint32_t sampleRate);
  ~PulseDaemon();

  // Starts the daemon and waits (generously) until it answers; false with the reason.
  bool Start(std::string& why);
  // Kills it as a crash would (SIGKILL) or stops it politely (SIGTERM); waits for the end.
  void Kill(int signal);
  bool Running() { return daemon_.Running(); }
  pid_t Pid() const { return daemon_.Pid(); }
  // Stops the daemon (SIGSTOP) or lets it go on (SIGCONT): a stopped server keeps its
  // clients' connections and never answers them.
  void Freeze(bool frozen);

  // The environment under which clients reach this daemon and nothing else.
  EnvChanges ClientEnv() const;
  // Puts ClientEnv() into this process's own environment (for SDL in the test itself).
  void ExportToThisProcess() const;
  const std::string& Dir() const { return dir_.Path(); }
  // Its clients' XDG_RUNTIME_DIR, where they find its socket.
  std::string RuntimeDir() const { return dir_.Path() + "/run"; }

  // Records the sink's monitor as raw 16-bit stereo at the sink's rate into `path`.
  bool StartRecording(const std::string& path, Child& recorder, std::string& why) const;

 private:
  bool Answers() const;

  TempDir dir_;
  uint32_t rate_;
  Child daemon_;
};

// Why the end-to-end tests cannot run here, or "" when a daemon can be tried.
std::string PulseUnavailableReason();

}  // namespace chv::test::e2e
