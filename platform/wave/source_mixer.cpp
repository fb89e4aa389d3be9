/*
 * Sets up the optional rate conversion and keeps everything needed to mix a stretch again: mixer
 * position, resampler state and rise count are saved together and restored together.
 */
#include "platform/wave/source_mixer.h"

namespace chv {

SourceMixer::SourceMixer(const PCMWAVEFORMAT& format, uint32_t streamRate) : mixer_(format) {
  if (streamRate != 0 && streamRate != format.nSamplesPerSec) {
    resampler_ = std::make_unique<Resampler>(format.nSamplesPerSec, streamRate);
    scratch_.assign(2 * kScratchFrames, 0);
  }
}

void SourceMixer::Rise(int16_t* out, uint32_t frames) {
  // rise_ carries over between calls. It is raised before use, so the first frame gets
  // 1/kRampFrames of its level and the last exactly its full level.
  for (uint32_t i = 0; i < frames && rise_ < kRampFrames; ++i) {
    ++rise_;
    const auto g = static_cast<int32_t>(rise_);
    out[2 * i] = static_cast<int16_t>(out[2 * i] * g / static_cast<int32_t>(kRampFrames));
    out[2 * i + 1] = static_cast<int16_t>(out[2 * i + 1] * g / static_cast<int32_t>(kRampFrames));
  }
}

SourceMixer::Checkpoint SourceMixer::TakeCheckpoint() const {
  Checkpoint c;
  c.mixer = mixer_.TakeCheckpoint();
  if (resampler_) c.resampler = resampler_->GetState();
  c.rise = rise_;
  return c;
}

bool SourceMixer::Rewind(const Checkpoint& c) {
  // The mixer may refuse, so it goes first: a refusal leaves the resampler and the rise untouched.
  if (!mixer_.Rewind(c.mixer)) return false;
  if (resampler_) resampler_->SetState(c.resampler);
  rise_ = c.rise;
  return true;
}

}  // namespace chv
