#include "platform/wave/descriptor_mixer.h"

#include <cstring>

#include "platform/wave/volume_curve.h"

namespace chv {

DescriptorMixer::DescriptorMixer(const PCMWAVEFORMAT& format)
    : frameBytes_(static_cast<uint32_t>(format.wBitsPerSample / 8) * format.nChannels),
      sixteenBit_(format.wBitsPerSample == 16),
      stereo_(format.nChannels == 2) {}

bool DescriptorMixer::Push(WAVEHDR& header) {
  if (count_ == kCapacity) return false;
  const bool loops =
      (header.dwFlags & (WHDR_BEGINLOOP | WHDR_ENDLOOP)) == (WHDR_BEGINLOOP | WHDR_ENDLOOP);
  Item& item = items_[(head_ + count_) % kCapacity];
  item.data = header.lpData;
  item.frames = header.lpData ? header.dwBufferLength / frameBytes_ : 0;
  item.plays = item.passes = loops && header.dwLoops > 1 ? header.dwLoops : 1;
  item.header = &header;
  ++count_;
  ++pushes_;
  return true;
}

DescriptorMixer::Checkpoint DescriptorMixer::TakeCheckpoint() const {
  Checkpoint c;
  c.pushes = pushes_;
  c.finishes = finishes_;
  c.clears = clears_;
  c.silences = silences_;
  c.head = head_;
  c.count = count_;
  c.position = position_;
  c.gainLeft = gainLeft_;
  c.gainRight = gainRight_;
  c.targetLeft = targetLeft_;
  c.targetRight = targetRight_;
  c.rampFromLeft = rampFromLeft_;
  c.rampFromRight = rampFromRight_;
  c.rampDone = rampDone_;
  for (size_t i = 0; i < count_; ++i) c.plays[i] = items_[(head_ + i) % kCapacity].plays;
  return c;
}

bool DescriptorMixer::Rewind(const Checkpoint& c) {
  if (c.clears != clears_ || c.silences != silences_ || c.pushes > pushes_) return false;
  // Push n went to slot n % kCapacity: the oldest descriptor the checkpoint needs is push
  // c.pushes - c.count, and its slot is free of later ones while fewer than kCapacity follow.
  const uint64_t since = pushes_ - c.pushes;
  if (c.count + since > kCapacity) return false;
  head_ = c.head;
  count_ = c.count + static_cast<size_t>(since);
  position_ = c.position;
  for (size_t i = 0; i < count_; ++i) {
    Item& item = items_[(head_ + i) % kCapacity];
    item.plays = i < c.count ? c.plays[i] : item.passes;
  }
  finishes_ = c.finishes;
  gainLeft_ = c.gainLeft;
  gainRight_ = c.gainRight;
  targetLeft_ = c.targetLeft;
  targetRight_ = c.targetRight;
  rampFromLeft_ = c.rampFromLeft;
  rampFromRight_ = c.rampFromRight;
  rampDone_ = c.rampDone;
  return true;
}

void DescriptorMixer::BreakLoop() {
  if (count_ > 0) items_[head_].plays = 1;
}

void DescriptorMixer::SetGains(int32_t left, int32_t right) {
  if (count_ == 0) {
    // Nothing queued, nothing sounding: the gain can move at once, and the next buffer (the
    // first after an open, say) starts at the level set for it rather than ramping into it.
    gainLeft_ = targetLeft_ = left;
    gainRight_ = targetRight_ = right;
    rampDone_ = kRampFrames;
    return;
  }
  if (left == targetLeft_ && right == targetRight_) return;
  // Start the ramp from wherever the gain is now, even in the middle of another ramp.
  rampFromLeft_ = gainLeft_;
  rampFromRight_ = gainRight_;
  targetLeft_ = left;
  targetRight_ = right;
  rampDone_ = 0;
}

void DescriptorMixer::SetVolume(uint32_t value) {
  SetGains(ChannelGainQ15(static_cast<uint16_t>(value & 0xFFFF)),
           ChannelGainQ15(static_cast<uint16_t>(value >> 16)));
}

namespace {

inline int16_t Sample8(uint8_t b) {
  return static_cast<int16_t>((b - 128) * 256);
}

inline int16_t Sample16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);  // little-endian data on a little-endian machine
  return v;
}

inline int16_t Scale(int32_t sample, int32_t gainQ15) {
  return static_cast<int16_t>((sample * gainQ15) >> 15);
}

// Steady-gain loops, one per layout, written so the compiler vectorises them.
void Mono8(int16_t* __restrict out, const uint8_t* __restrict src, uint32_t n,
           const uint32_t* __restrict frames) {
  for (size_t i = 0; i < n; ++i) std::memcpy(out + 2 * i, &frames[src[i]], 4);
}

void Stereo8(int16_t* __restrict out, const uint8_t* __restrict src, uint32_t n, int32_t gl,
             int32_t gr) {
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = Scale(Sample8(src[2 * i]), gl);
    out[2 * i + 1] = Scale(Sample8(src[2 * i + 1]), gr);
  }
}

void Mono16(int16_t* __restrict out, const uint8_t* __restrict src, uint32_t n, int32_t gl,
            int32_t gr) {
  for (size_t i = 0; i < n; ++i) {
    const int32_t s = Sample16(src + 2 * i);
    out[2 * i] = Scale(s, gl);
    out[2 * i + 1] = Scale(s, gr);
  }
}

void Stereo16(int16_t* __restrict out, const uint8_t* __restrict src, uint32_t n, int32_t gl,
              int32_t gr) {
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = Scale(Sample16(src + 4 * i), gl);
    out[2 * i + 1] = Scale(Sample16(src + 4 * i + 2), gr);
  }
}

}  // namespace

const uint32_t* DescriptorMixer::Mono8Table() {
  if (mono8Left_ != gainLeft_ || mono8Right_ != gainRight_) {
    for (int b = 0; b < 256; ++b) {
      const int32_t s = Sample8(static_cast<uint8_t>(b));
      const auto left = static_cast<uint16_t>(Scale(s, gainLeft_));
      const auto right = static_cast<uint16_t>(Scale(s, gainRight_));
      // Laid out as the two int16 of a frame in memory: left first.
      const uint16_t pair[2] = {left, right};
      std::memcpy(&mono8Frames_[b], pair, 4);
    }
    mono8Left_ = gainLeft_;
    mono8Right_ = gainRight_;
  }
  return mono8Frames_.data();
}

void DescriptorMixer::Convert(int16_t* out, const uint8_t* src, uint32_t frames) {
  uint32_t i = 0;
  auto sampleAt = [this, src](uint32_t frame, int channel) -> int32_t {
    const uint8_t* p = src + static_cast<size_t>(frame) * frameBytes_;
    if (!stereo_) channel = 0;
    return sixteenBit_ ? Sample16(p + 2 * channel) : Sample8(p[channel]);
  };
  // Ramp part: the gain moves linearly from where it was to its target.
  for (; i < frames && rampDone_ < kRampFrames; ++i) {
    ++rampDone_;
    gainLeft_ = rampFromLeft_ + (targetLeft_ - rampFromLeft_) * static_cast<int32_t>(rampDone_) /
                                    static_cast<int32_t>(kRampFrames);
    gainRight_ = rampFromRight_ + (targetRight_ - rampFromRight_) *
                                      static_cast<int32_t>(rampDone_) /
                                      static_cast<int32_t>(kRampFrames);
    out[2 * i] = Scale(sampleAt(i, 0), gainLeft_);
    out[2 * i + 1] = Scale(sampleAt(i, 1), gainRight_);
  }
  if (i < frames) {
    if (!sixteenBit_ && !stereo_)
      Mono8(out + 2 * i, src + i, frames - i, Mono8Table());
    else if (!sixteenBit_)
      Stereo8(out + 2 * i, src + 2 * i, frames - i, gainLeft_, gainRight_);
    else if (!stereo_)
      Mono16(out + 2 * i, src + 2 * i, frames - i, gainLeft_, gainRight_);
    else
      Stereo16(out + 2 * i, src + 4 * i, frames - i, gainLeft_, gainRight_);
  }
}

void DescriptorMixer::Silence(int16_t* out, uint32_t frames) {
  std::memset(out, 0, sizeof(int16_t) * 2 * frames);
  // Time passes while silent: let a pending ramp complete so it does not start late.
  if (rampDone_ < kRampFrames) {
    gainLeft_ = targetLeft_;
    gainRight_ = targetRight_;
    rampDone_ = kRampFrames;
  }
}

}  // namespace chv
