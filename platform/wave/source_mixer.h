#pragma once
// One source of a stream: a DescriptorMixer, resampled to the stream's rate where the sound's
// own differs (resampler.h), and, for a layer that starts while the stream sounds, a rise from
// silence over its first kRampFrames. The same calls as the DescriptorMixer's, counted in
// frames of the stream; where the rates agree and nothing rises it is the DescriptorMixer
// itself, frame for frame. Its checkpoint holds the resampler's state and the rise besides the
// mixer's, so a device can mix it again from there exactly (ahead_mixer.h). Single-threaded;
// never allocates after construction.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/wave/descriptor_mixer.h"
#include "platform/wave/resampler.h"

namespace chv {

class SourceMixer {
 public:
  static constexpr size_t kCapacity = DescriptorMixer::kCapacity;
  static constexpr uint32_t kRampFrames = DescriptorMixer::kRampFrames;

  struct Checkpoint {
    DescriptorMixer::Checkpoint mixer;
    Resampler::State resampler;
    uint32_t rise = kRampFrames;
  };

  // The format must satisfy IsPlayableFormat; streamRate 0 is the format's own.
  explicit SourceMixer(const PCMWAVEFORMAT& format, uint32_t streamRate = 0);

  bool Push(WAVEHDR& header) { return mixer_.Push(header); }
  void BreakLoop() { mixer_.BreakLoop(); }
  template <typename Fn>
  void Clear(Fn&& returned) {
    mixer_.Clear(returned);
  }
  void SetGains(int32_t left, int32_t right) { mixer_.SetGains(left, right); }
  void SetVolume(uint32_t value) { mixer_.SetVolume(value); }
  // The frames from now on rise from silence over kRampFrames.
  void RiseFromSilence() { rise_ = 0; }

  // As DescriptorMixer::Render, in frames of the stream.
  template <typename Fn>
  uint32_t Render(int16_t* out, uint32_t frames, bool stopAfterFinish, Fn&& finished);

  Checkpoint TakeCheckpoint() const;
  // As DescriptorMixer::Rewind, the resampler and the rise put back too.
  bool Rewind(const Checkpoint& checkpoint);

  size_t Queued() const { return mixer_.Queued(); }
  uint64_t Finishes() const { return mixer_.Finishes(); }
  bool Resamples() const { return resampler_ != nullptr; }

 private:
  static constexpr uint32_t kScratchFrames = 1024;
  void Rise(int16_t* out, uint32_t frames);

  DescriptorMixer mixer_;
  std::unique_ptr<Resampler> resampler_;
  std::vector<int16_t> scratch_;  // the sound's own frames on their way to the resampler
  uint32_t rise_ = kRampFrames;   // frames of the rise done
};

template <typename Fn>
uint32_t SourceMixer::Render(int16_t* out, uint32_t frames, bool stopAfterFinish, Fn&& finished) {
  if (!resampler_) {
    if (rise_ >= kRampFrames || !out) {
      const uint32_t n = mixer_.Render(out, frames, stopAfterFinish, finished);
      if (!out) rise_ = static_cast<uint32_t>(std::min<uint64_t>(kRampFrames, uint64_t{rise_} + n));
      return n;
    }
    const uint32_t n = mixer_.Render(out, frames, stopAfterFinish, finished);
    Rise(out, n);
    return n;
  }
  if (frames == 0) return mixer_.Render(nullptr, 0, stopAfterFinish, finished);
  Resampler& rs = *resampler_;
  uint32_t produced = 0;
  bool stopped = false;
  auto done = [&](WAVEHDR* h) {
    finished(h);
    if (stopAfterFinish) stopped = true;
  };
  while (produced < frames) {
    if (out) {
      // Each output taken lowers Ready() by one: asked once, not before each.
      for (uint64_t r = rs.Ready(); produced < frames && r > 0; --r)
        rs.Produce(out + 2 * produced++);
    } else {
      const auto n = static_cast<uint32_t>(std::min<uint64_t>(frames - produced, rs.Ready()));
      rs.SkipOutputs(n);
      produced += n;
    }
    if (produced == frames || stopped) break;
    const uint64_t need = rs.InputNeeded(frames - produced);
    if (!out) {
      const auto n = static_cast<uint32_t>(std::min<uint64_t>(need, uint64_t{1} << 30));
      rs.SkipInputs(mixer_.Render(nullptr, n, stopAfterFinish, done));
      continue;
    }
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(need, kScratchFrames));
    const uint32_t got = mixer_.Render(scratch_.data(), n, stopAfterFinish, done);
    for (uint32_t i = 0; i < got; ++i) {
      rs.Push(&scratch_[2 * i]);
      for (uint64_t r = rs.Ready(); produced < frames && r > 0; --r)
        rs.Produce(out + 2 * produced++);
    }
  }
  if (out && rise_ < kRampFrames)
    Rise(out, produced);
  else if (!out)
    rise_ = static_cast<uint32_t>(std::min<uint64_t>(kRampFrames, uint64_t{rise_} + produced));
  return produced;
}

}  // namespace chv
