#pragma once
// Converts 16-bit stereo frames from one rate to another, for a layer whose sound has another
// rate than the stream it plays in (layer_device.h). A polyphase Kaiser-windowed sinc: output
// frame n is the input's band-limited value at input time n * inRate / outRate, with the
// cut-off at 91% of the lower rate's Nyquist frequency and about 90 dB of stop band, the
// taps widened as the rate falls so that the transition stays as narrow.
//
// Why our own and not a library's: the device that mixes ahead of what is heard takes the
// mixer back to a checkpoint and mixes again from there (ahead_mixer.h), so the resampler's
// whole state must be plain data it can copy (State): the last taps' worth of input and two
// counters. Everything is computed the same way every time, so the same input gives the same
// output, bit for bit.
//
// Streaming rules: output n needs the input up to frame floor(n * M / L) + Taps() / 2 (its
// look-ahead), so Ready() outputs can be made from what has been pushed; InputNeeded() says
// how much more input the next outputs need. Push only when nothing is ready, and take every
// output that is ready before the next push: the history then always ends where the next
// output's window ends. Plain data, no locks, no allocation after construction.
#include <array>
#include <cstdint>
#include <vector>

namespace chv {

class Resampler {
 public:
  static constexpr uint32_t kMaxTaps = 256;

  struct State {
    uint64_t inputs = 0;   // frames pushed (or skipped)
    uint64_t outputs = 0;  // frames made (or skipped)
    uint32_t newest = 0;   // where the newest input frame is in the history
    // How many of the newest input frames are silent (counted up to kMaxTaps): once the
    // whole window is, an output is silence without a product taken.
    uint32_t silent = kMaxTaps;
    // The last Taps() input frames, each channel's samples a ring written twice over (at i
    // and at i + Taps()), so that the window from any frame on lies in one piece.
    std::array<float, 2 * kMaxTaps> left{};
    std::array<float, 2 * kMaxTaps> right{};
  };

  // Rates of 1 Hz and up.
  Resampler(uint32_t inRate, uint32_t outRate);

  uint32_t Taps() const { return taps_; }
  // Outputs that can be made from the input pushed so far and have not been made.
  uint64_t Ready() const;
  // Input frames still to push before `outputs` more outputs are ready (0 when they are).
  uint64_t InputNeeded(uint64_t outputs) const;
  // One input frame (two samples). Nothing may be ready.
  void Push(const int16_t* frame);
  // The next output frame into out[0..1]; Ready() > 0.
  void Produce(int16_t* out);
  // Time passes without sound: input frames taken and outputs given without computing them
  // (the history then holds silence).
  void SkipInputs(uint64_t frames);
  void SkipOutputs(uint64_t frames);

  const State& GetState() const { return state_; }
  void SetState(const State& state) { state_ = state; }

 private:
  uint64_t ReadyTotal() const;

  uint32_t up_;               // L: output frames per M input frames, the ratio reduced
  uint32_t down_;             // M
  uint32_t taps_;             // even
  uint32_t phases_;           // rows of the table: L when it is small, else an interpolated grid
  bool exact_;                // the table holds every phase there is
  std::vector<float> table_;  // (phases_ + 1) rows of taps_ coefficients
  State state_;
};

}  // namespace chv
