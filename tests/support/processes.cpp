/*
 * Starts programs by fork and exec, follows them by process id and collects how they ended, with a
 * few file helpers beside. A Child holds at most one unreaped process: its id is stored by Start
 * and cleared by Reap, and the other methods test it before they act. RunToEnd takes a Child
 * through Start, Wait and, on a timeout, Stop. RunCollecting sends the output to files in a
 * TempDir and reads them back before that directory is removed.
 */
#include "tests/support/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace chv::test {

namespace {

// Inherited entries named in the changes are dropped first and the new values appended after, so a
// replaced variable does not appear twice. A nullopt is just dropped.
std::vector<std::string> BuildEnvironment(const EnvChanges& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (changes.count(name) == 0) env.push_back(entry);
  }
  for (const auto& [name, value] : changes)
    if (value) env.push_back(name + "=" + *value);
  return env;
}

// The descriptor made by dup2 does not inherit O_CLOEXEC, so it survives the exec while the
// original does not. If the file cannot be opened, fd keeps its inherited target.
void RedirectTo(int fd, const std::string& path) {
  const int target = open(path.empty() ? "/dev/null" : path.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (target >= 0) {
    dup2(target, fd);
    close(target);
  }
}

}  // namespace

// The member initializers have already set the id to -1, so the Stop inside the assignment finds
// nothing to kill.
Child::Child(Child&& other) noexcept {
  *this = std::move(other);
}

Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    // Ends the child held so far, whose id would otherwise be overwritten and never reaped.
    Stop(std::chrono::milliseconds(0));
    pid_ = other.pid_;
    exited_ = other.exited_;
    exitStatus_ = other.exitStatus_;
    termSignal_ = other.termSignal_;
    usage_ = other.usage_;
    // Ownership moves here; otherwise the destructor of other would kill the child just taken
    // over.
    other.pid_ = -1;
  }
  return *this;
}

Child::~Child() {
  Stop(std::chrono::milliseconds(0));
}

// Needs at least the program name in argv. The pointer arrays are built before the fork, because
// in a child of a multi-threaded test another thread's heap lock may stay held for good. They
// point into argv and env, which must stay unchanged until the exec.
bool Child::Start(const std::vector<std::string>& argv, const SpawnOptions& options,
                  std::string& why) {
  const std::vector<std::string> env = BuildEnvironment(options.env);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  // The child reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    why = std::strerror(errno);
    return false;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    why = std::strerror(errno);
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (pid == 0) {
    // Dies with the test, so that no daemon or player outlives a crashed test.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may die before prctl takes effect, and then no death signal would come; a changed
    // parent id shows that.
    if (getppid() != parent) _exit(127);
    // Start waits on the pipe until the exec, so the group exists by the time SignalGroup can be
    // called.
    if (options.ownProcessGroup) setpgid(0, 0);
    if (options.openFiles) {
      const rlimit limit{*options.openFiles, *options.openFiles};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        const int error = errno;
        [[maybe_unused]] ssize_t n = write(report[1], &error, sizeof error);
        _exit(127);
      }
    }
    // A blocked signal mask passes through fork and exec, and could keep the SIGTERM of Stop from
    // arriving.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    RedirectTo(STDOUT_FILENO, options.stdoutPath);
    RedirectTo(STDERR_FILENO, options.stderrPath);
    const int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, STDIN_FILENO);
    // The program is looked up in the PATH of the test itself, not in the one passed in envp.
    execvpe(args[0], args.data(), envp.data());
    const int error = errno;
    [[maybe_unused]] ssize_t n = write(report[1], &error, sizeof error);
    _exit(127);
  }
  // While the parent holds its own write end, the read below could never see the end of the pipe.
  // After a successful exec the read gives 0 bytes; after a failure it gives the child's errno.
  close(report[1]);
  int error = 0;
  const ssize_t n = read(report[0], &error, sizeof error);
  close(report[0]);
  pid_ = pid;
  exited_ = false;
  if (n == static_cast<ssize_t>(sizeof error)) {
    Reap(true);
    why = argv[0] + ": " + std::strerror(error);
    return false;
  }
  return true;
}

// Returns false only while the child still runs. Clearing the id afterwards matters, because the
// system may give a reaped id to another process, which a later Signal would hit. If wait4 fails,
// the child counts as gone and the recorded status stays as it was.
bool Child::Reap(bool block) {
  if (pid_ < 0) return true;
  int status = 0;
  rusage usage{};
  const pid_t r = wait4(pid_, &status, block ? 0 : WNOHANG, &usage);
  if (r == 0) return false;
  if (r == pid_) {
    usage_ = usage;
    exited_ = WIFEXITED(status);
    exitStatus_ = exited_ ? WEXITSTATUS(status) : -1;
    termSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  pid_ = -1;
  return true;
}

bool Child::Running() {
  return pid_ >= 0 && !Reap(false);
}

void Child::Signal(int signal) {
  if (pid_ >= 0) kill(pid_, signal);
}

void Child::SignalGroup(int signal) {
  if (pid_ >= 0) kill(-pid_, signal);
}

// Polls every 10 ms and checks at least once, so a timeout of 0 still notices a child that has
// ended.
bool Child::Wait(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!Reap(false)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A grace of 0 skips SIGTERM. SIGKILL cannot be caught or ignored, so the blocking Reap after it
// is not left waiting on the child's cooperation.
void Child::Stop(std::chrono::milliseconds grace) {
  if (pid_ < 0) return;
  if (grace.count() > 0) {
    Signal(SIGTERM);
    if (Wait(grace)) return;
  }
  Signal(SIGKILL);
  Reap(true);
}

int RunToEnd(const std::vector<std::string>& argv, const SpawnOptions& options,
             std::chrono::milliseconds timeout) {
  Child child;
  std::string why;
  if (!child.Start(argv, options, why)) return -1;
  if (!child.Wait(timeout)) {
    child.Stop(std::chrono::milliseconds(0));
    return -1;
  }
  return child.Exited() ? child.ExitStatus() : -1;
}

ProcessResult RunCollecting(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                            SpawnOptions options) {
  ProcessResult result;
  TempDir dir("chirrava-run");
  if (!dir.Ok()) return result;
  options.stdoutPath = dir.Path() + "/out";
  options.stderrPath = dir.Path() + "/err";
  result.exitCode = RunToEnd(argv, options, timeout);
  result.out = ReadText(options.stdoutPath);
  result.err = ReadText(options.stderrPath);
  return result;
}

// mkdtemp replaces the X characters in pattern itself, so the path is copied only after it
// succeeds and stays empty on failure, which is what Ok tests.
TempDir::TempDir(const std::string& prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened reads as an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool WriteText(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}

std::string ExecutableDir() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

}  // namespace chv::test
