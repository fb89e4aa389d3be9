#pragma once
// Turns queued descriptors into 16-bit stereo frames: the sink side shared by the live and the
// offline devices. Single-threaded by design: the live sink runs it on its audio thread, the
// offline sink on the UI thread. It never allocates, locks or blocks, and touches a descriptor
// only in Push (to copy what it plays) and through the pointer it hands back when the
// descriptor has finished.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/wave/wave.h"

namespace chv {

class HeaderMixer {
 public:
  // More than the eight descriptors the engine queues at most.
  static constexpr size_t kCapacity = 32;
  // Frames over which a gain change is spread, so that a volume step never clicks.
  static constexpr uint32_t kRampFrames = 64;

  // The format must satisfy IsPlayableFormat.
  explicit HeaderMixer(const PCMWAVEFORMAT& format);

  // Queues a descriptor behind the others; false when the queue is full.
  bool Push(WAVEHDR& header);
  // A looping descriptor that is playing finishes the pass it is in and stops repeating.
  void BreakLoop();
  // Empties the queue, handing back every descriptor in queue order.
  template <typename Fn>
  void Clear(Fn&& returned);
  // Gains in Q15 (32768 is unity); ramped in from the present ones while anything is queued,
  // set at once otherwise.
  void SetGains(int32_t left, int32_t right);
  // The same from a device volume value (left channel low 16 bits, right high), through the
  // volume curve.
  void SetVolume(uint32_t value);

  // Renders up to `frames` stereo frames into out (2 * frames int16 values), or only advances
  // when out is null. An empty queue renders silence. Each descriptor that finishes is passed
  // to finished(WAVEHDR*). With stopAfterFinish the call returns right after the first
  // descriptor finishes, so that the caller can react before anything later is rendered.
  // Returns the number of frames rendered.
  template <typename Fn>
  uint32_t Render(int16_t* out, uint32_t frames, bool stopAfterFinish, Fn&& finished);

  size_t Queued() const { return count_; }
  uint32_t FrameBytes() const { return frameBytes_; }

 private:
  struct Item {
    const uint8_t* data;
    uint32_t frames;
    uint32_t plays;  // passes left, the current one included
    WAVEHDR* header;
  };

  void Convert(int16_t* out, const uint8_t* src, uint32_t frames);
  void Silence(int16_t* out, uint32_t frames);
  const uint32_t* Mono8Table();

  std::array<Item, kCapacity> items_{};
  size_t head_ = 0;
  size_t count_ = 0;
  uint32_t position_ = 0;  // frame within the current pass of the head item
  uint32_t frameBytes_;
  bool sixteenBit_;
  bool stereo_;
  int32_t gainLeft_ = kUnity;
  int32_t gainRight_ = kUnity;
  int32_t targetLeft_ = kUnity;
  int32_t targetRight_ = kUnity;
  int32_t rampFromLeft_ = kUnity;
  int32_t rampFromRight_ = kUnity;
  uint32_t rampDone_ = kRampFrames;
  // 8-bit mono is the common layout: at a steady gain each byte value maps to one stereo
  // frame, looked up rather than computed.
  std::array<uint32_t, 256> mono8Frames_{};
  int32_t mono8Left_ = -1;
  int32_t mono8Right_ = -1;

  static constexpr int32_t kUnity = 32768;
};

template <typename Fn>
void HeaderMixer::Clear(Fn&& returned) {
  while (count_ > 0) {
    WAVEHDR* header = items_[head_].header;
    head_ = (head_ + 1) % kCapacity;
    --count_;
    returned(header);
  }
  position_ = 0;
}

template <typename Fn>
uint32_t HeaderMixer::Render(int16_t* out, uint32_t frames, bool stopAfterFinish, Fn&& finished) {
  uint32_t done = 0;
  while (done < frames) {
    if (count_ == 0) {
      if (out) Silence(out + 2 * done, frames - done);
      return frames;
    }
    Item& item = items_[head_];
    if (position_ >= item.frames) {
      // A pass is over (or the descriptor holds less than one frame).
      position_ = 0;
      if (item.plays > 1 && item.frames > 0) {
        --item.plays;
        continue;
      }
      WAVEHDR* header = item.header;
      head_ = (head_ + 1) % kCapacity;
      --count_;
      finished(header);
      if (stopAfterFinish) return done;
      continue;
    }
    if (!out && position_ == 0 && item.plays > 1) {
      // Only time passes: skip whole passes of a long loop at once.
      const uint32_t passes = std::min((frames - done) / item.frames, item.plays - 1);
      item.plays -= passes;
      done += passes * item.frames;
      if (done == frames) break;
    }
    uint32_t n = item.frames - position_;
    if (n > frames - done) n = frames - done;
    if (out) Convert(out + 2 * done, item.data + static_cast<size_t>(position_) * frameBytes_, n);
    position_ += n;
    done += n;
  }
  // Descriptors that end exactly here are reported now rather than at the next call.
  while (count_ > 0 && position_ >= items_[head_].frames &&
         !(items_[head_].plays > 1 && items_[head_].frames > 0)) {
    WAVEHDR* header = items_[head_].header;
    head_ = (head_ + 1) % kCapacity;
    --count_;
    position_ = 0;
    finished(header);
    if (stopAfterFinish) break;
  }
  return done;
}

}  // namespace chv
