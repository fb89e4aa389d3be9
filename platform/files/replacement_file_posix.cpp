#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files/replacement_file.h"

namespace chv {

namespace {

// Symbolic links followed before giving up, as the kernel's own limit.
constexpr int kMaxLinkHops = 40;
// A hidden sibling's name repeats the target's; longer names are cut so that ".name" and a
// suffix still fit in NAME_MAX.
constexpr size_t kMaxSiblingBaseLength = 200;
// What marks a named temporary as one of ours: ".<name>.chirrava-" and six letters or digits.
constexpr std::string_view kTemporaryMark = ".chirrava-";
constexpr size_t kTemporaryRandomChars = 6;
// Names tried before giving up when each is taken (or removed under us) at once.
constexpr int kNameAttempts = 16;

UiText Reason(const std::string& path, int err) {
  return PathAndReason(path, OsReason(err));
}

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

// ".<name><suffix>", the name cut to leave room for the suffix.
std::string SiblingName(const std::string& target, std::string_view suffix) {
  std::string base = BaseNameOf(target);
  if (base.size() > kMaxSiblingBaseLength) base.resize(kMaxSiblingBaseLength);
  return "." + base + std::string(suffix);
}

std::string TemporaryPrefix(const std::string& target) {
  return SiblingName(target, kTemporaryMark);
}

bool IsOurTemporaryName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kTemporaryRandomChars ||
      name.substr(0, prefix.size()) != prefix)
    return false;
  for (const char c : name.substr(prefix.size()))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string RandomChars() {
  static constexpr char kAlphabet[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kTemporaryRandomChars] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // Early in boot: names need only differ, not be secret, and a taken one is tried again.
    static std::atomic<uint32_t> counter{0};
    const uint32_t mix = static_cast<uint32_t>(::getpid()) * 2654435761u + ++counter * 40503u;
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(mix >> (i * 5));
  }
  std::string s;
  for (const unsigned char b : bytes) s += kAlphabet[b % (sizeof kAlphabet - 1)];
  return s;
}

// True when fd is still the file named at path (nobody has removed or replaced the name).
bool StillNamed(int fd, int dirFd, const char* name) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Removes the temporaries of earlier replacements of target whose writers are gone: ours by
// name, this user's, single-linked regular files, and unlocked (a living writer holds its
// temporary's lock until the rename). Anything else in the folder is left alone.
void RemoveStaleTemporaries(const std::string& directory, const std::string& prefix) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return;  // the writing will say what is wrong with the folder
  const int dirFd = ::dirfd(dir);
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir))
    if (IsOurTemporaryName(e->d_name, prefix)) stale.emplace_back(e->d_name);
  for (const std::string& name : stale) {
    const int fd =
        ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_nlink == 1 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        StillNamed(fd, dirFd, name.c_str()))
      ::unlinkat(dirFd, name.c_str(), 0);
    ::close(fd);
  }
  ::closedir(dir);
}

// An unnamed file in directory, or -1 where the file system has none or linkat could not
// name it later (no /proc).
int OpenUnnamed(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::faccessat(AT_FDCWD, self.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A new hidden sibling of target, locked; its path in path. -1 with errno when none can be
// made.
int OpenNamed(const std::string& target, std::string& path) {
  const std::string directory = DirectoryOf(target);
  const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return -1;
  const std::string prefix = TemporaryPrefix(target);
  int err = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = prefix + RandomChars();
    const int fd =
        ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      err = errno;
      if (err == EEXIST) continue;
      break;
    }
    // Between the create and the lock another writer may have taken it for stale and
    // removed it; then it is not ours to use.
    if (::flock(fd, LOCK_EX) == 0 && StillNamed(fd, dirFd, name.c_str())) {
      ::close(dirFd);
      path = directory + "/" + name;
      return fd;
    }
    err = EAGAIN;
    ::close(fd);
  }
  ::close(dirFd);
  errno = err;
  return -1;
}

bool SyncDirectory(const std::string& directory, int& err) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  // Some file systems cannot sync a directory at all (EINVAL); the rename is as durable
  // there as it can be made.
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  err = errno;
  ::close(fd);
  return ok;
}

}  // namespace

ReplacementFile::~ReplacementFile() {
  Discard();
}

void ReplacementFile::Discard() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
  if (holdFd_ >= 0) ::close(holdFd_);
  holdFd_ = -1;
}

bool ReplacementFile::Open(const std::string& path, UiText& error) {
  Discard();
  target_ = FinalTarget(path);
  if (target_.empty()) {
    error = Reason(path, errno);
    return false;
  }
  struct stat st {};
  keepOwner_ = false;
  if (::stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      error = PathAndReason(target_, CHV_TEXT("Files", "not a regular file; it is not replaced"));
      return false;
    }
    mode_ = st.st_mode & 07777;
    keepOwner_ = st.st_uid != ::geteuid() || st.st_gid != ::getegid();
    uid_ = st.st_uid;
    gid_ = st.st_gid;
  } else if (errno == ENOENT) {
    mode_ = 0666 & ~CurrentUmask();  // as open(O_CREAT) would make it
  } else {
    error = Reason(target_, errno);
    return false;
  }

  const std::string directory = DirectoryOf(target_);
  RemoveStaleTemporaries(directory, TemporaryPrefix(target_));
  int fd = temporary_ == Temporary::kUnnamedWherePossible ? OpenUnnamed(directory) : -1;
  if (fd >= 0) {
    ::flock(fd, LOCK_EX);  // nobody else can reach it yet; the lock goes with it once named
  } else if ((fd = OpenNamed(target_, tempPath_)) < 0) {
    error = Reason(target_, errno);
    return false;
  }
  holdFd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  stream_ = holdFd_ >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!stream_) {
    error = Reason(target_, errno);
    ::close(fd);
    Discard();
    return false;
  }
  return true;
}

// Gives the unnamed temporary a hidden name beside the target, for the rename. It holds the
// lock all the while, so no other writer takes it for stale.
int ReplacementFile::LinkIntoFolder() {
  const std::string self = "/proc/self/fd/" + std::to_string(holdFd_);
  const std::string prefix = DirectoryOf(target_) + "/" + TemporaryPrefix(target_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = prefix + RandomChars();
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      tempPath_ = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

bool ReplacementFile::Commit(UiText& error) {
  if (!stream_) {
    error = PathAndReason(target_, CHV_TEXT("Files", "no file open"));
    return false;
  }
  const int fd = ::fileno(stream_);
  int err = 0;
  if (std::fflush(stream_) != 0 || ::fchmod(fd, mode_) != 0) err = errno;
  // Keeping the owner only works for root (editing another user's file); anyone else writes
  // a file of their own, as any editor would.
  if (err == 0 && keepOwner_) {
    [[maybe_unused]] const int kept = ::fchown(fd, uid_, gid_);
  }
  if (err == 0 && sync_ == Sync::kFileAndFolder && ::fsync(fd) != 0) err = errno;
  const int closed = std::fclose(stream_);
  stream_ = nullptr;
  if (err == 0 && closed != 0) err = errno;
  if (err == 0 && tempPath_.empty()) err = LinkIntoFolder();
  if (err == 0 && ::rename(tempPath_.c_str(), target_.c_str()) != 0) err = errno;
  if (err != 0) {
    error = Reason(target_, err);
    Discard();
    return false;
  }
  tempPath_.clear();
  Discard();
  // Without this the rename itself may be lost in a crash.
  if (sync_ == Sync::kFileAndFolder && !SyncDirectory(DirectoryOf(target_), err)) {
    error = PathAndReason(
        target_,
        CHV_TEXT("Files", "written, but its folder could not be synced: %1").Arg(OsReason(err)));
    return false;
  }
  return true;
}

std::string FinalTarget(const std::string& path) {
  std::string target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    // The kernel refuses to follow such a link for open() (protected_symlinks); following it
    // here by hand must not write, say, another user's file through a link planted in /tmp.
    struct stat dir {};
    if (::stat(DirectoryOf(target).c_str(), &dir) != 0) return {};
    if ((dir.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH) && st.st_uid != ::geteuid() &&
        st.st_uid != dir.st_uid) {
      errno = EACCES;
      return {};
    }
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(target.c_str(), buf.data(), buf.size());
    if (n <= 0) return {};
    if (static_cast<size_t>(n) >= buf.size()) {  // it changed under us
      errno = EAGAIN;
      return {};
    }
    std::string link(buf.data(), static_cast<size_t>(n));
    target = link[0] == '/' ? link : DirectoryOf(target) + "/" + link;
  }
  errno = ELOOP;
  return {};
}

std::string HiddenSibling(const std::string& target, std::string_view suffix) {
  return DirectoryOf(target) + "/" + SiblingName(target, suffix);
}

mode_t CurrentUmask() {
  mode_t mask = 077;  // unknown: keep new files private
  if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value & 0777);
        break;
      }
    }
    std::fclose(f);
  }
  return mask;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace chv
