/*
 * Drives the engine on a virtual clock: each play loop advances the device, then drains the queue
 * so that finished slots are refilled before the next step. Both drains pass on every message they
 * take but count just the sound-buffer finishes. The frame loops end on a frame total or the
 * caller's predicate, the buffer loop on that count, and all of them once playback stops.
 */
#include "engine/engine_host.h"

#include <algorithm>

namespace chv {

namespace {
// The largest step the offline device takes at once; it stops earlier at every finish.
constexpr uint64_t kMaxStep = 1u << 30;

// Read before the engine refills the descriptor.
bool IsSoundFinish(const Message& m) {
  // The message type is tested first because lParam is a WAVEHDR only for MM_WOM_DONE. initdat
  // tags pause headers 4..7, so they fail the tag test.
  return m.message == MM_WOM_DONE && m.lParam != 0 &&
         reinterpret_cast<const WAVEHDR*>(m.lParam)->dwUser < kSlots;
}

}  // namespace

uint64_t DrainMessages(MessageQueue& queue, SoundEngine& engine) {
  uint64_t soundFinishes = 0;
  Message m;
  while (queue.Take(m)) {
    if (IsSoundFinish(m)) ++soundFinishes;
    engine.HandleMessage(m);
  }
  return soundFinishes;
}

uint64_t DrainMessages(MessageQueue& queue, SoundMix& mix) {
  uint64_t soundFinishes = 0;
  Message m;
  while (queue.Take(m)) {
    if (IsSoundFinish(m)) ++soundFinishes;
    mix.HandleMessage(m);
  }
  return soundFinishes;
}

uint64_t PlayOfflineFrames(OfflineWaveOut& device, MessageQueue& queue, SoundMix& mix,
                           uint64_t frames, const std::function<bool()>& until) {
  uint64_t done = 0;
  while (done < frames && mix.Playing() && !(until && until())) {
    // The cap keeps the 64-bit remainder within the 32-bit argument.
    done += device.Advance(static_cast<uint32_t>(std::min(frames - done, kMaxStep)));
    DrainMessages(queue, mix);
  }
  return done;
}

uint64_t PlayOfflineFrames(OfflineWaveOut& device, MessageQueue& queue, SoundEngine& engine,
                           uint64_t frames, const std::function<bool()>& until) {
  uint64_t done = 0;
  while (done < frames && engine.Playing() && !(until && until())) {
    done += device.Advance(static_cast<uint32_t>(std::min(frames - done, kMaxStep)));
    DrainMessages(queue, engine);
  }
  return done;
}

uint64_t PlayOfflineBuffers(OfflineWaveOut& device, MessageQueue& queue, SoundEngine& engine,
                            uint64_t buffers) {
  uint64_t finished = 0;
  while (finished < buffers && engine.Playing()) {
    device.Advance(static_cast<uint32_t>(kMaxStep));
    finished += DrainMessages(queue, engine);
    // Asked only after the drain, since handling a finish is what queues the next buffers.
    if (device.QueuedHeaders() == 0) break;  // every slot failed: nothing more will finish
  }
  return finished;
}

}  // namespace chv
