#pragma once
// Turning recorded audio into a sound's sample format: channels mixed or duplicated, the rate
// changed with a windowed-sinc filter, 16-bit (or finer) audio reduced to 8 bits with dither.
// Audio that is already in the target format passes through bit for bit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/synth/dsp.h"

namespace chv::tool {

// Interleaved audio as read from a file, every value scaled to the full 32-bit range.
struct Pcm {
  uint32_t rate = 0;
  uint16_t channels = 0;
  int bits = 0;  // the file's integer bit depth, 0 for floating point and anything else
  std::vector<int32_t> samples;
  size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

struct PcmFormat {
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;  // 8 (unsigned) or 16 (signed little-endian)
  uint32_t FrameBytes() const { return static_cast<uint32_t>(channels) * (bits / 8u); }
};

// The bytes of `in` in format `out`. Dither noise is seeded with `ditherSeed`, so the same
// input always gives the same bytes.
std::vector<uint8_t> ConvertPcm(const Pcm& in, const PcmFormat& out, uint64_t ditherSeed);

// The audio of `in` before it is quantised: its channels mixed down to no more than `out`
// has, its rate changed to `out`'s, interleaved and scaled for synth::ToPcm8 or ToPcm16 (whose
// 1.0 is their highest step). What is shaped (made louder, faded) is shaped here, at full
// precision, and quantised once: a gain applied to the bytes would scale their rounding steps
// and their dither with them.
synth::Signal PcmToSignal(const Pcm& in, const PcmFormat& out);
// Whether `in` reduced to `out` holds finer steps than `out` can, and so wants dither.
bool ConversionDithers(const Pcm& in, const PcmFormat& out);

// Turns the phase of every frequency of `s` by `degrees` (the Hilbert transform's rotation):
// the spectrum, and so the sound of a steady texture, stays as it is, but the shape of the
// waveform, and so where and how it crosses the midpoint, changes.
void RotatePhase(std::vector<double>& s, double degrees);

// Puts every midpoint crossing of 8-bit unsigned data on a midpoint byte, so that excerpts
// cut at crossings join without a jump (the byte nearer the midpoint is moved).
void PutCrossingsOnTheMidpoint(std::vector<uint8_t>& d);

// Changes the sample rate of one channel of audio: windowed-sinc interpolation with a cut-off
// just below the lower of the two Nyquist frequencies.
std::vector<double> Resample(const std::vector<double>& in, double fromRate, double toRate);

}  // namespace chv::tool
