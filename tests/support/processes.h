#pragma once
// Child processes for the tests and the live benchmark: started with an environment of our
// choosing, killed with the test process if it dies, waited for with a timeout, and never
// left running.
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chv::test {

// Changes to the inherited environment: a value replaces or adds a variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

struct SpawnOptions {
  EnvChanges env;
  std::string stdoutPath;        // empty: /dev/null
  std::string stderrPath;        // empty: /dev/null
  bool ownProcessGroup = false;  // so that a signal can go to the child and its children
  // The child's limit of open descriptors (soft and hard, as `ulimit -n` sets it); else the
  // test's own.
  std::optional<rlim_t> openFiles;
};

class Child {
 public:
  Child() = default;
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // Kills (SIGKILL) and reaps a child that is still running.
  ~Child();

  // False with a reason when the program cannot be started.
  bool Start(const std::vector<std::string>& argv, const SpawnOptions& options, std::string& why);
  bool Running();
  pid_t Pid() const { return pid_; }
  void Signal(int signal);
  // Sends a signal to the child's process group (started with ownProcessGroup).
  void SignalGroup(int signal);
  // Waits for the exit; false when the child still runs after the timeout.
  bool Wait(std::chrono::milliseconds timeout);
  // Stops the child: SIGTERM, then SIGKILL after the grace period; reaps it.
  void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

  // After Wait or Stop: how it ended.
  bool Exited() const { return exited_; }
  int ExitStatus() const { return exitStatus_; }
  int TermSignal() const { return termSignal_; }
  const rusage& Usage() const { return usage_; }

 private:
  bool Reap(bool block);
  pid_t pid_ = -1;
  bool exited_ = false;
  int exitStatus_ = -1;
  int termSignal_ = 0;
  rusage usage_{};
};

// Runs a program to its end (at most `timeout`); returns its exit status, or -1.
int RunToEnd(const std::vector<std::string>& argv, const SpawnOptions& options,
             std::chrono::milliseconds timeout);

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not start, did not exit normally or ran too long
  std::string out;
  std::string err;
};

// Runs a program to its end, as RunToEnd does, and collects what it wrote to standard output
// and standard error.
ProcessResult RunCollecting(const std::vector<std::string>& argv,
                            std::chrono::milliseconds timeout = std::chrono::seconds(120),
                            SpawnOptions options = {});

// A fresh directory under $TMPDIR (default /tmp), removed with everything in it on destruction.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  bool Ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

std::string ReadText(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteText(const std::string& path, std::string_view text);
// The directory that holds this test executable.
std::string ExecutableDir();

}  // namespace chv::test
