/*
 * Turns observed device operations into text lines until the count of sound buffers reaches the
 * limit; the counting goes on after that.
 */
#include "platform/wave/trace/wave_tracer.h"

#include <zlib.h>

#include <cinttypes>

namespace chv {

void WaveTracer::Opened(const PCMWAVEFORMAT& format) {
  if (!Printing()) return;
  std::fprintf(out_, "%sopen %" PRIu32 " %u %u\n", prefix_.c_str(), format.nSamplesPerSec,
               static_cast<unsigned>(format.wBitsPerSample),
               static_cast<unsigned>(format.nChannels));
}

void WaveTracer::VolumeSet(uint32_t value) {
  if (Printing()) std::fprintf(out_, "%svolume %08" PRIx32 "\n", prefix_.c_str(), value);
}

void WaveTracer::Written(const WAVEHDR& h) {
  if (Printing()) {
    // Covers the data once, whatever dwLoops says. A null lpData is given length 0 and prints as
    // 00000000.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), h.lpData, h.lpData ? h.dwBufferLength : 0);
    std::fprintf(out_, "%swrite %" PRIuPTR " %" PRIu32 " %" PRIu32 " %08lx\n", prefix_.c_str(),
                 h.dwUser, h.dwBufferLength, h.dwLoops, static_cast<unsigned long>(crc));
  }
  // Counted after printing, so the buffer that reaches the limit still gets its line.
  if (h.dwUser < 4) ++soundWrites_;
}

}  // namespace chv
