/*
 * One sigaction call sets SIGXFSZ to ignored for all threads, and programs started through exec
 * inherit that.
 */
#include <signal.h>

#include "platform/process/file_size_signal.h"

namespace chv {

void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace chv
