/*
 * Opens a path only if it turns out to be a regular file, and reads such a file whole into a
 * vector under a size cap. The std::string overloads call the UiText ones and pass on the reason
 * in English.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/sound_files.h"

namespace chv {

int OpenRegularFile(const std::string& path, UiText* error) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before fstat could
  // reject it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (error) *error = OsReason(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error)
      *error = S_ISDIR(st.st_mode) ? OsReason(EISDIR) : CHV_TEXT("Files", "not a regular file");
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                   UiText* error) {
  // Takes the error as a value because close, called before it, may overwrite errno.
  auto fail = [&](int err) {
    if (error) *error = OsReason(err);
    return false;
  };
  const int fd = OpenRegularFile(path, error);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(err);
  }
  // Checked before out is resized, so an oversized file costs no memory and leaves out untouched;
  // exactly maxBytes still passes.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    if (error) *error = CHV_TEXT("Files", "larger than %1 bytes").Arg(std::to_string(maxBytes));
    return false;
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return fail(err);
    }
    if (n == 0) break;  // the file shrank while we read it
    got += static_cast<size_t>(n);
  }
  // If fstat said 100 bytes but the file ended after 60, out keeps those 60 and the read succeeds.
  out.resize(got);
  ::close(fd);
  return true;
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                   std::string* error) {
  UiText why;
  const bool read = ReadWholeFile(path, maxBytes, out, &why);
  if (!read && error) *error = why.English();
  return read;
}

int OpenRegularFile(const std::string& path, std::string* error) {
  UiText why;
  const int fd = OpenRegularFile(path, &why);
  if (fd < 0 && error) *error = why.English();
  return fd;
}

}  // namespace chv
