#pragma once
// The main sound and up to kLayerCount layers under it, played as one (docs/DESIGN.md, "Sound
// layers"): one Play and one Stop for all of them, in one stream.
//
// Each layer is an engine of its own (LayerEngine): its own slots, per-buffer volumes and
// pans, and its own generator, so that it never draws from the main sound's (which the main
// engine shares with the scheduler) nor from another layer's. It reads the Tempo of the one
// settings record and a volume of its own, through the same arithmetic and device-volume
// curve as the main sound. It plays through an output of its own (a LayerWaveOut over the
// main sound's, or something that watches one), which opens its device as a layer of the main
// device's stream: so it can play only while the main sound does.
//
// SoundMix starts the layers that are on once the main sound has started and stops them
// before it stops it; a lost main device stops them first, quietly (the main engine says so,
// once). A layer that is off has no device and no buffers.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ports.h"
#include "engine/sound_engine.h"
#include "platform/wave/wave.h"

namespace chv {

static_assert(kLayerCount <= kMaxLayers, "every layer of a mix fits in one stream");

// What the layers share with the main engine: where its messages go, where sounds come from,
// the clock its seed comes from, its message boxes, buffers and settings.
struct MixDeps {
  MessagePoster& window;
  SoundFiles& files;
  const Clock& clock;
  MessageBoxes& boxes;
  BufferAllocator& allocator;
  const TSettings& settings;
};

class LayerEngine {
 public:
  // Layer `number` (1..kLayerCount) playing through `out`.
  LayerEngine(int number, WaveOut& out, const MixDeps& deps);
  LayerEngine(const LayerEngine&) = delete;
  LayerEngine& operator=(const LayerEngine&) = delete;

  int Number() const { return number_; }
  SoundEngine& Engine() { return engine_; }
  const SoundEngine& Engine() const { return engine_; }

  // Loads a sound (the engine's initdat, which says why it cannot); the name it loaded.
  bool Load(std::string_view sound);
  // Stops it and releases its buffers.
  void Unload();
  bool Loaded() const { return engine_.Loaded(); }
  const std::string& Sound() const { return sound_; }

  // Its level, 0..127, read as the main sound reads Volume: from its next start.
  void SetVolume(int16_t volume) { volume_ = volume; }
  int16_t Volume() const { return volume_; }

 private:
  // The main engine's seed, number * kSeedStride further on (mod 2^16), so that the same sound
  // on two layers never plays the same draws.
  class SeedClock final : public Clock {
   public:
    SeedClock(const Clock& base, int number) : base_(base), number_(number) {}
    int64_t SecondsSinceEpoch() const override {
      return base_.SecondsSinceEpoch() + int64_t{number_} * kSeedStride;
    }

   private:
    const Clock& base_;
    int number_;
  };

 public:
  static constexpr int64_t kSeedStride = 40503;  // the 16-bit golden ratio: seeds far apart

 private:
  int number_;
  int16_t volume_ = 50;
  std::string sound_;
  SeedClock clock_;
  Random random_;
  EngineReports reports_;
  SoundEngine engine_;
};

class SoundMix {
 public:
  // outs[i] is the output layer i + 1 plays through.
  SoundMix(SoundEngine& main, const std::array<WaveOut*, kLayerCount>& outs, const MixDeps& deps);

  SoundEngine& Main() { return main_; }
  LayerEngine& Layer(int index) { return *layers_[static_cast<size_t>(index)]; }
  const LayerEngine& Layer(int index) const { return *layers_[static_cast<size_t>(index)]; }

  // The main sound, then every layer that is loaded.
  void bnplay();
  // Every layer, then the main sound.
  void bnstop();
  // Every layer that plays, leaving the main sound as it is (before it is loaded anew).
  void StopLayers();
  bool Playing() const { return main_.Playing(); }

  // A layer switched on: loaded, and started at once when the main sound plays. False when
  // its sound cannot be loaded (the loader has said why).
  bool SwitchOn(int index, std::string_view sound);
  // A layer switched off: faded out, stopped and released.
  void SwitchOff(int index);
  // A layer that plays starts again (its volume or sound changed); one that does not, does
  // nothing.
  void Restart(int index);

  // The names of the layers loaded, in order: what plays under the main sound.
  std::vector<std::string> LayerSounds() const;

  // MM_WOM_DONE and UM_DEVICELOST, to whichever engine's device they are: each engine ignores
  // another's. False for any other message.
  bool HandleMessage(const Message& message);

 private:
  SoundEngine& main_;
  std::array<std::unique_ptr<LayerEngine>, kLayerCount> layers_;
};

}  // namespace chv
