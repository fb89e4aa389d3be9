#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/replacement_file.h"

namespace chv {

namespace {

// A temporary's name repeats the target's; longer names are cut so that ".name.XXXXXX" still
// fits in NAME_MAX.
constexpr size_t kMaxTempBaseLength = 200;

std::string Reason(const std::string& path, int err) {
  return path + ": " + std::strerror(err);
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
}

bool ReplacementFile::Open(const std::string& target, std::string& error) {
  Discard();
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      error = target + ": not a regular file; it is not replaced";
      return false;
    }
    mode_ = st.st_mode & 07777;
  } else if (errno == ENOENT) {
    mode_ = 0666 & ~CurrentUmask();  // as open(O_CREAT) would make it
  } else {
    error = Reason(target, errno);
    return false;
  }
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.size() > kMaxTempBaseLength) base.resize(kMaxTempBaseLength);
  std::string pattern = (slash == std::string::npos ? "./" : dir) + "." + base + ".XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error = Reason(target, errno);
    return false;
  }
  tempPath_ = pattern;
  stream_ = ::fdopen(fd, "wb");
  if (!stream_) {
    error = Reason(target, errno);
    ::close(fd);
    Discard();
    return false;
  }
  target_ = target;
  return true;
}

bool ReplacementFile::Commit(std::string& error) {
  if (!stream_) {
    error = target_ + ": no file open";
    return false;
  }
  int err = 0;
  if (std::fflush(stream_) != 0 || ::fchmod(::fileno(stream_), mode_) != 0 ||
      ::fsync(::fileno(stream_)) != 0)
    err = errno;
  const int closed = std::fclose(stream_);
  stream_ = nullptr;
  if (err == 0 && closed != 0) err = errno;
  if (err == 0 && ::rename(tempPath_.c_str(), target_.c_str()) != 0) err = errno;
  if (err != 0) {
    error = Reason(target_, err);
    Discard();
    return false;
  }
  tempPath_.clear();
  return true;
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
