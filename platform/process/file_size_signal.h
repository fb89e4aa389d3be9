#pragma once
// A write past the file-size limit (RLIMIT_FSIZE) raises SIGXFSZ, which by default kills the
// process and leaves whatever it was writing behind. Every program ignores it at start, so
// such a write fails with EFBIG and takes the same error path as a full disk: the temporary
// file goes and the user is told.
namespace chv {

void IgnoreFileSizeSignal();

}  // namespace chv
