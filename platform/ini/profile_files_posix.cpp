#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/no_case.h"
#include "platform/files/replacement_file.h"
#include "platform/ini/ini_document.h"
#include "platform/ini/profile_files.h"

namespace chv {

namespace {

constexpr mode_t kNewDirectoryMode = 0700;

// Creates directory and its missing parents with mode 0700; true when it exists afterwards.
bool MakeDirectories(const std::string& directory) {
  for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    const std::string prefix = directory.substr(0, slash);
    // mkdir may report EACCES or EROFS for a folder that exists; only the final check counts.
    if (!prefix.empty()) (void)::mkdir(prefix.c_str(), kNewDirectoryMode);
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  return ::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Sets *why to "path: reason" when asked for; false, for the caller's return.
bool Why(UiText* why, const std::string& path, UiText reason) {
  if (why) *why = PathAndReason(path, std::move(reason));
  return false;
}

// Whether the file at target (links already followed) may be replaced: absent, or a regular
// file with a write bit that this user may write. exists and st describe what is there.
bool Replaceable(const std::string& target, bool& exists, struct stat& st, UiText* why) {
  exists = ::stat(target.c_str(), &st) == 0;
  if (!exists) return errno == ENOENT || Why(why, target, OsReason(errno));
  if (!S_ISREG(st.st_mode))
    return Why(why, target, CHV_TEXT("Files", "not a regular file; it is not replaced"));
  // Root may write anything; a file whose mode has no write bit is still meant to stay.
  if ((st.st_mode & 0222) == 0)
    return Why(why, target, CHV_TEXT("Files", "read-only (its mode has no write bit)"));
  return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 ||
         Why(why, target, OsReason(errno));
}

// The path whose links could not be followed, with the reason (FinalTarget's errno).
bool NoTarget(UiText* why, const std::string& path) {
  return Why(why, path,
             errno == EACCES
                 ? CHV_TEXT("Files", "a link in a shared folder that is not another user's to follow")
                 : OsReason(errno));
}

class FileLock final : public ProfileLock {
 public:
  FileLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~FileLock() override {
    // Removed while still held: whoever waits on this file finds it gone and starts over.
    ::unlink(path_.c_str());
    ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
  std::string path_;
};

// The lock file at path, created when missing; -1 when it cannot be opened.
int OpenLockFile(const std::string& path) {
  const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0600);
  // Another user's lock file (root editing someone's settings) can be locked read-only.
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | flags);
  return fd;
}

// True when fd is still the file at path (the last holder has not removed it).
bool StillThere(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

std::string DefaultProfileDirectory() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
    return std::string(config) + "/chirrava";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
    home = h;
  } else {
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buf(16384);
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
      home = found->pw_dir;
  }
  return home.empty() ? std::string() : home + "/.config/chirrava";
}

PosixProfileFiles::PosixProfileFiles() : directory_(DefaultProfileDirectory()) {}

std::string PosixProfileFiles::Resolve(std::string_view fileName, bool forWriting) {
  if (fileName.empty() || fileName.find('\0') != std::string_view::npos) return {};
  if (fileName.find('/') != std::string_view::npos) return std::string(fileName);
  if (fileName == "." || fileName == ".." || directory_.empty()) return {};
  if (forWriting) MakeDirectories(directory_);  // a failure shows when the write fails

  const std::string match = FindNoCase(directory_, fileName);
  return directory_ + "/" + (match.empty() ? std::string(fileName) : match);
}

ProfileRead PosixProfileFiles::Read(const std::string& path, std::string& text) {
  text.clear();
  // O_NONBLOCK: a FIFO under the settings name must not hang the program.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? ProfileRead::Missing : ProfileRead::Failed;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > kMaxProfileFileBytes) {
    ::close(fd);
    return ProfileRead::Failed;
  }
  text.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      text.clear();
      return ProfileRead::Failed;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > kMaxProfileFileBytes) {  // it grew while we read it
      ::close(fd);
      text.clear();
      return ProfileRead::Failed;
    }
  }
  ::close(fd);
  return ProfileRead::Ok;
}

bool PosixProfileFiles::WriteAtomically(const std::string& path, std::string_view text,
                                        UiText* why) {
  if (path.empty()) return Why(why, path, CHV_TEXT("Files", "no file name"));
  if (text.size() > kMaxProfileFileBytes)
    return Why(why, path, CHV_TEXT("Files", "it would be larger than a settings file may be"));
  // The file a link names is the one to update, and its mode says whether it may be.
  const std::string target = FinalTarget(path);
  if (target.empty()) return NoTarget(why, path);
  struct stat st {};
  bool exists = false;
  if (!Replaceable(target, exists, st, why)) return false;
  ReplacementFile out;
  UiText error;
  bool written = out.Open(target, error);
  if (written && std::fwrite(text.data(), 1, text.size(), out.Stream()) != text.size()) {
    error = PathAndReason(target, OsReason(errno));
    written = false;
  }
  // False also when only the folder's sync failed: the caller is told the write did not
  // reach the disk, although the new text is in place.
  written = written && out.Commit(error);
  if (!written && why) *why = error;
  return written;
}

std::unique_ptr<ProfileLock> PosixProfileFiles::LockForUpdate(const std::string& path,
                                                              UiText* why) {
  if (path.empty()) return Why(why, path, CHV_TEXT("Files", "no file name")), nullptr;
  const std::string target = FinalTarget(path);
  if (target.empty()) return NoTarget(why, path), nullptr;
  struct stat st {};
  bool exists = false;
  if (!Replaceable(target, exists, st, why)) return nullptr;
  const std::string lockPath = HiddenSibling(target, ".lock");

  int waitedMs = 0;
  int stepMs = 1;
  // Each round but the last finds the lock file removed by a holder that let go meanwhile.
  for (int round = 0; round < 64; ++round) {
    const int fd = OpenLockFile(lockPath);
    if (fd < 0) return Why(why, lockPath, OsReason(errno)), nullptr;
    int r = 0;
    while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EWOULDBLOCK &&
           waitedMs < kLockWaitMs) {
      // The holder is between its read and its rename; a few milliseconds as a rule.
      ::usleep(static_cast<useconds_t>(stepMs) * 1000);
      waitedMs += stepMs;
      stepMs = std::min(stepMs * 2, 20);
    }
    if (r != 0) {
      const int err = errno;
      ::close(fd);
      Why(why, target,
          err == EWOULDBLOCK
              ? CHV_TEXT("Files", "another program has held its update lock for %1 s")
                    .Arg(std::to_string(kLockWaitMs / 1000))
              : OsReason(err));
      return nullptr;
    }
    if (StillThere(fd, lockPath)) return std::make_unique<FileLock>(fd, lockPath);
    ::close(fd);  // locked a file its holder had already removed: take the new one
  }
  Why(why, target, CHV_TEXT("Files", "its update lock kept changing hands"));
  return nullptr;
}

}  // namespace chv
