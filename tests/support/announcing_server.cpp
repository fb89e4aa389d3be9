/*
 * Runs a helper server in a child process and waits for the one line it writes to an inherited
 * pipe. Start forks, execs and reads that line against a deadline; a failed wait ends in Kill,
 * which the destructor also uses. The two starters at the end only supply command lines.
 */
#include "tests/support/announcing_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace chv::test {

bool AnnouncingServer::Start(std::vector<std::string> argv, std::string& line, std::string& why,
                             std::chrono::milliseconds timeout) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    why = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  // With write end 6, "--print-address={fd}" becomes "--print-address=6".
  for (std::string& a : argv)
    for (size_t at; (at = a.find("{fd}")) != std::string::npos;)
      a.replace(at, 4, std::to_string(fds[1]));
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) {
    why = std::string("fork: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before prctl took effect, and then no death signal would come; a
    // changed parent id shows that.
    if (getppid() != parent) _exit(127);
    fcntl(fds[1], F_SETFD, 0);  // the one descriptor the server inherits
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    setpgid(0, 0);
    execvp(args[0], args.data());
    _exit(127);
  }
  // With the parent's copy closed, a server that exits, or an exec that fails, ends the read at
  // once instead of running into the timeout.
  close(fds[1]);
  // One deadline covers the whole line; each poll gets only the time left.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  line.clear();
  bool ended = false;
  while (!ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    const ssize_t n = read(fds[0], &c, 1);
    if (n <= 0) break;
    if (c == '\n')
      ended = true;
    else
      line += c;
  }
  close(fds[0]);
  if (!ended || line.empty()) {
    why = argv[0] + " did not announce itself";
    Kill();
    return false;
  }
  return true;
}

void AnnouncingServer::Kill() {
  // Also keeps -1 away from kill, where it would mean every process the caller may signal.
  if (pid_ <= 0) return;
  kill(-pid_, SIGKILL);
  // The child may not have reached setpgid yet; then its group does not exist and only this call
  // hits it.
  kill(pid_, SIGKILL);
  int status;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

bool StartXvfb(AnnouncingServer& server, std::string& display, std::string& why) {
  std::string number;
  if (!server.Start({"Xvfb", "-displayfd", "{fd}", "-screen", "0", "1024x768x24", "-nolisten",
                     "tcp", "-noreset"},
                    number, why))
    return false;
  display = ":" + number;
  return true;
}

bool StartSessionBus(AnnouncingServer& server, std::string& address, std::string& why) {
  return server.Start(
      {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"}, address,
      why);
}

}  // namespace chv::test
