#pragma once
// Running the engine without a toolkit's event loop: the parts every such caller wires the
// same way, the hand-over of posted notifications, and play on the offline device's virtual
// clock. The terminal player, the sound report's renderer, the tests and the fuzzer use these;
// the desktop program wires the engine to its own window and event loop instead.
#include <cstdint>
#include <functional>

#include "engine/ports.h"
#include "engine/sound_engine.h"
#include "engine/sound_mix.h"
#include "platform/messages/message_queue.h"
#include "platform/wave/offline/offline_wave_out.h"

namespace chv {

// Hands every waiting message to the engine, oldest first. Returns how many of them were
// finishes of sound buffers (user tags 0..3), counted whichever device they came from.
uint64_t DrainMessages(MessageQueue& queue, SoundEngine& engine);

// Plays the offline device forward until `frames` frames have passed, the engine has
// stopped, or `until` holds (asked before every step). After every step the waiting messages
// go to the engine, so that a finished buffer is refilled before anything later plays, as a
// live device's event loop does. A stream whose queue has run dry plays silence to the end.
// Returns the frames played.
uint64_t PlayOfflineFrames(OfflineWaveOut& device, MessageQueue& queue, SoundEngine& engine,
                           uint64_t frames, const std::function<bool()>& until = nullptr);

// Plays as above until `buffers` more sound buffers have finished, the engine has stopped, or
// nothing is left queued that could finish. Returns the finishes of sound buffers handled.
uint64_t PlayOfflineBuffers(OfflineWaveOut& device, MessageQueue& queue, SoundEngine& engine,
                            uint64_t buffers);

// The same for a mix: every message to every engine of it, until the main sound stops.
uint64_t DrainMessages(MessageQueue& queue, SoundMix& mix);
uint64_t PlayOfflineFrames(OfflineWaveOut& device, MessageQueue& queue, SoundMix& mix,
                           uint64_t frames, const std::function<bool()>& until = nullptr);

// An engine with the parts that need no choosing: a queue for its device's notifications, the
// program's generator, plain buffers and a record of what it reported.
struct EngineHost {
  EngineHost(WaveOut& out, SoundFiles& files, const Clock& clock, MessageBoxes& boxes,
             const TSettings& settings)
      : engine(EngineDeps{out, queue, files, clock, random, reports, boxes, allocator, settings}) {}

  uint64_t Drain() { return DrainMessages(queue, engine); }

  MessageQueue queue;
  Random random;
  BufferAllocator allocator;
  EngineReports reports;
  SoundEngine engine;
};

// The same with layers under the engine: each plays through its entry of `layerOuts`, which
// open their devices in the stream of `out` (LayerWaveOut).
struct MixHost : EngineHost {
  MixHost(WaveOut& out, const std::array<WaveOut*, kLayerCount>& layerOuts, SoundFiles& files,
          const Clock& clock, MessageBoxes& boxes, const TSettings& settings)
      : EngineHost(out, files, clock, boxes, settings),
        mix(engine, layerOuts, MixDeps{queue, files, clock, boxes, allocator, settings}) {}

  uint64_t Drain() { return DrainMessages(queue, mix); }

  SoundMix mix;
};

}  // namespace chv
