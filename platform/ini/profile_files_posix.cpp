#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/replacement_file.h"
#include "platform/files/no_case.h"
#include "platform/ini/ini_document.h"
#include "platform/ini/profile_files.h"

namespace chv {

namespace {

// Symbolic links followed before giving up, as the kernel's own limit.
constexpr int kMaxLinkHops = 40;
// A temporary's name repeats the target's; longer names are cut so that ".name.XXXXXX" still
// fits in NAME_MAX.
constexpr size_t kMaxTempBaseLength = 200;
constexpr mode_t kNewDirectoryMode = 0700;

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that path finally names once every symbolic link on it is followed; the last
// link's target when that does not exist yet. "" for a loop.
std::string FollowLinks(const std::string& path) {
  std::string target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(target.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return {};
    std::string link(buf.data(), static_cast<size_t>(n));
    target = link[0] == '/' ? link : DirectoryOf(target) + "/" + link;
  }
  return {};
}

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

bool WriteAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // ENOSPC, EFBIG, EIO, ...
    done += static_cast<size_t>(n);
  }
  return true;
}

// The temporary file of one write: removed again unless it has been renamed into place.
class TempFile {
 public:
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  explicit TempFile(const std::string& target) {
    std::string base = BaseNameOf(target);
    if (base.size() > kMaxTempBaseLength) base.resize(kMaxTempBaseLength);
    std::string pattern = DirectoryOf(target) + "/." + base + ".XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ >= 0) path_ = std::move(pattern);
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void Release() { path_.clear(); }

 private:
  int fd_ = -1;
  std::string path_;
};

bool SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some file systems cannot sync a directory at all (EINVAL); the rename is as durable there
  // as it can be made.
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

// Whether the file at target (links already followed) may be replaced: absent, or a regular
// file with a write bit that this user may write. exists and st describe what is there.
bool Replaceable(const std::string& target, bool& exists, struct stat& st) {
  exists = ::stat(target.c_str(), &st) == 0;
  if (!exists) return errno == ENOENT;
  if (!S_ISREG(st.st_mode)) return false;
  // Root may write anything; a file whose mode has no write bit is still meant to stay.
  if ((st.st_mode & 0222) == 0) return false;
  return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string HiddenSibling(const std::string& target, const char* suffix) {
  std::string base = BaseNameOf(target);
  if (base.size() > kMaxTempBaseLength) base.resize(kMaxTempBaseLength);
  return DirectoryOf(target) + "/." + base + suffix;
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

bool PosixProfileFiles::WriteAtomically(const std::string& path, std::string_view text) {
  if (path.empty() || text.size() > kMaxProfileFileBytes) return false;
  // Renaming over a link would replace the link with a plain file; the file it names is the
  // one to update.
  const std::string target = FollowLinks(path);
  if (target.empty()) return false;

  struct stat st {};
  bool exists = false;
  if (!Replaceable(target, exists, st)) return false;
  const mode_t mode =
      exists ? st.st_mode & 07777 : 0666 & ~CurrentUmask();  // as open(O_CREAT) would make it

  TempFile temp(target);
  if (temp.Fd() < 0) return false;
  if (!WriteAll(temp.Fd(), text)) return false;
  if (::fchmod(temp.Fd(), mode) != 0) return false;
  if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    // Keeping the owner only works for root (editing another user's file); anyone else
    // writes a file of their own, as any editor would.
    [[maybe_unused]] const int kept = ::fchown(temp.Fd(), st.st_uid, st.st_gid);
  }
  if (::fsync(temp.Fd()) != 0) return false;
  if (!temp.Close()) return false;
  if (::rename(temp.Path().c_str(), target.c_str()) != 0) return false;
  temp.Release();
  // Without this the rename itself may be lost in a crash; the caller is told the write did
  // not reach the disk, although the new text is in place.
  return SyncDirectory(DirectoryOf(target));
}

std::unique_ptr<ProfileLock> PosixProfileFiles::LockForUpdate(const std::string& path) {
  if (path.empty()) return nullptr;
  const std::string target = FollowLinks(path);
  if (target.empty()) return nullptr;
  struct stat st {};
  bool exists = false;
  if (!Replaceable(target, exists, st)) return nullptr;
  const std::string lockPath = HiddenSibling(target, ".lock");

  int waitedMs = 0;
  int stepMs = 1;
  // Each round but the last finds the lock file removed by a holder that let go meanwhile.
  for (int round = 0; round < 64; ++round) {
    const int fd = OpenLockFile(lockPath);
    if (fd < 0) return nullptr;
    int r = 0;
    while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EWOULDBLOCK &&
           waitedMs < kLockWaitMs) {
      // The holder is between its read and its rename; a few milliseconds as a rule.
      ::usleep(static_cast<useconds_t>(stepMs) * 1000);
      waitedMs += stepMs;
      stepMs = std::min(stepMs * 2, 20);
    }
    if (r != 0) {
      ::close(fd);
      return nullptr;
    }
    if (StillThere(fd, lockPath)) return std::make_unique<FileLock>(fd, lockPath);
    ::close(fd);  // locked a file its holder had already removed: take the new one
  }
  return nullptr;
}

}  // namespace chv
