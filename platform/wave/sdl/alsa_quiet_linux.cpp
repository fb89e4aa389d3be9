/*
 * Gives libasound an error handler that discards everything.
 */
#include "platform/wave/sdl/alsa_quiet_linux.h"

#include <alsa/asoundlib.h>

namespace chv {

namespace {
void Ignore(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void QuietAlsaMessages() {
  // Passing null instead would restore libasound's default, printing handler.
  snd_lib_error_set_handler(&Ignore);
}

}  // namespace chv
