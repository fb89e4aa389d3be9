#pragma once
// Turns queued descriptors into 16-bit stereo frames: the sink side shared by the live and the
// offline devices. Single-threaded by design: the live sink runs it on its audio thread, the
// offline sink on the UI thread. It never allocates, locks or blocks, and touches a descriptor
// only in Push (to copy what it plays) and through the pointer it hands back when the
// descriptor has finished.
//
// Rewinding. A device that mixes far ahead of what is heard can take a Checkpoint (a small
// copy of where the mixer is: the queue with the passes left, the position in the pass, the
// gains and their ramp) and later Rewind to it, to mix the same frames again from there with
// another gain. A rewind keeps every descriptor pushed since: it only moves the mixer back in
// time. The data of the descriptors from the checkpoint on must be unchanged (the wave device
// rules guarantee it until their MM_WOM_DONE is handled). A descriptor whose finish was
// reported once is not reported again when it is rendered again.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/wave/wave.h"

namespace chv {

class DescriptorMixer {
 public:
  // More than the eight descriptors the engine queues at most.
  static constexpr size_t kCapacity = 32;
  // Frames over which a gain change is spread, so that a volume step never clicks.
  static constexpr uint32_t kRampFrames = 64;

  // Where the mixer is, as Rewind restores it. Plain data, copied in a few hundred bytes.
  struct Checkpoint {
    uint64_t pushes = 0;    // descriptors pushed before it was taken
    uint64_t finishes = 0;  // descriptors finished before it was taken
    uint64_t clears = 0;
    uint64_t silences = 0;
    size_t head = 0;
    size_t count = 0;
    uint32_t position = 0;
    int32_t gainLeft = 0, gainRight = 0;
    int32_t targetLeft = 0, targetRight = 0;
    int32_t rampFromLeft = 0, rampFromRight = 0;
    uint32_t rampDone = 0;
    std::array<uint32_t, kCapacity> plays{};  // passes left of the queued descriptors, in order
  };

  // The format must satisfy IsPlayableFormat.
  explicit DescriptorMixer(const PCMWAVEFORMAT& format);

  // Queues a descriptor behind the others; false when the queue is full.
  bool Push(WAVEHDR& header);
  // A looping descriptor that is playing finishes the pass it is in and stops repeating.
  void BreakLoop();
  // Empties the queue, handing back every descriptor in queue order (except, after a rewind,
  // those whose finish was already reported).
  template <typename Fn>
  void Clear(Fn&& returned);
  // Gains in Q15 (32768 is unity); ramped in from the present ones while anything is queued,
  // set at once otherwise.
  void SetGains(int32_t left, int32_t right);
  // The same from a device volume value (left channel low 16 bits, right high), through the
  // volume curve.
  void SetVolume(uint32_t value);

  // Renders up to `frames` stereo frames into out (2 * frames int16 values), or only advances
  // when out is null. An empty queue renders silence. Each descriptor that finishes for the
  // first time is passed to finished(WAVEHDR*). With stopAfterFinish the call returns right
  // after the first descriptor finishes (reported or, after a rewind, finishing again), so
  // that the caller can react before anything later is rendered. Returns the number of frames
  // rendered.
  template <typename Fn>
  uint32_t Render(int16_t* out, uint32_t frames, bool stopAfterFinish, Fn&& finished);

  // The mixer's state now; cheapest at a descriptor boundary, valid anywhere.
  Checkpoint TakeCheckpoint() const;
  // Puts the mixer back where `checkpoint` was taken, with the descriptors pushed since queued
  // behind (each with all its passes, as pushed) and a loop broken since whole again. Refuses,
  // returning false and changing nothing, when the mixer cannot restore it exactly: the queue
  // was cleared since, the queue's slots of the descriptors it needs were taken by later
  // pushes (more than kCapacity between its oldest descriptor and the newest), or the queue
  // ran dry since (the later descriptors would move earlier).
  bool Rewind(const Checkpoint& checkpoint);

  size_t Queued() const { return count_; }
  // Descriptors finished so far (rendered to their end); goes back with a rewind.
  uint64_t Finishes() const { return finishes_; }
  uint32_t FrameBytes() const { return frameBytes_; }

 private:
  struct Item {
    const uint8_t* data;
    uint32_t frames;
    uint32_t plays;   // passes left, the current one included
    uint32_t passes;  // all of them, as pushed
    WAVEHDR* header;
  };

  // The head descriptor has finished: it leaves the queue, reported unless it was before.
  template <typename Fn>
  void Finish(Fn& finished);

  void Convert(int16_t* out, const uint8_t* src, uint32_t frames);
  void Silence(int16_t* out, uint32_t frames);
  const uint32_t* Mono8Table();

  std::array<Item, kCapacity> items_{};
  size_t head_ = 0;
  size_t count_ = 0;
  uint32_t position_ = 0;  // frame within the current pass of the head item
  uint64_t pushes_ = 0;
  uint64_t finishes_ = 0;
  uint64_t reported_ = 0;  // finishes reported: more than finishes_ after a rewind
  uint64_t clears_ = 0;
  uint64_t silences_ = 0;  // renders of an empty queue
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
void DescriptorMixer::Clear(Fn&& returned) {
  while (count_ > 0) {
    WAVEHDR* header = items_[head_].header;
    head_ = (head_ + 1) % kCapacity;
    --count_;
    if (++finishes_ > reported_) returned(header);
  }
  position_ = 0;
  reported_ = finishes_;
  ++clears_;
}

template <typename Fn>
void DescriptorMixer::Finish(Fn& finished) {
  WAVEHDR* header = items_[head_].header;
  head_ = (head_ + 1) % kCapacity;
  --count_;
  position_ = 0;
  if (++finishes_ > reported_) {
    reported_ = finishes_;
    finished(header);
  }
}

template <typename Fn>
uint32_t DescriptorMixer::Render(int16_t* out, uint32_t frames, bool stopAfterFinish,
                                 Fn&& finished) {
  uint32_t done = 0;
  while (done < frames) {
    if (count_ == 0) {
      if (out) Silence(out + 2 * done, frames - done);
      ++silences_;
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
      Finish(finished);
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
    Finish(finished);
    if (stopAfterFinish) break;
  }
  return done;
}

}  // namespace chv
