/*
 * Wires an engine to an offline device whose output goes two ways: a sink passes the frames on,
 * and a wrapper around the device reports volumes and written buffers. RenderSound loads the
 * sound, starts it, plays the requested frames and stops, returning false with a message at the
 * first step that fails.
 */
#include "tests/sounds/offline_render.h"

#include "engine/engine_host.h"
#include "platform/clock/clock.h"
#include "platform/files/memory_sound_files.h"
#include "platform/wave/observed_wave_out.h"
#include "settings/settings.h"

namespace chv::test {

namespace {

class Boxes final : public MessageBoxes {
 public:
  void Show(std::string_view text, std::string_view caption, MessageIcon) override {
    // A later message never replaces the first, so the error tells what went wrong first.
    if (last.empty()) last = std::string(caption) + ": " + std::string(text);
  }
  std::string last;
};

class Sink final : public FrameSink {
 public:
  explicit Sink(RenderObserver& o) : observer_(o) {}
  void WriteFrames(const int16_t* stereo, uint32_t frames) override {
    observer_.Frames(stereo, frames);
  }

 private:
  RenderObserver& observer_;
};

// Passes everything to the offline device and reports volumes and queued sound buffers.
// Counts the rule behind every sound buffer and sees every volume the engine sets.
class RuleWatcher final : public WaveOutObserver {
 public:
  explicit RuleWatcher(RenderObserver& o) : observer_(o) {}
  void VolumeSet(uint32_t value) override { observer_.Volume(value); }
  void Written(const WAVEHDR& h) override {
    // nextdat queues its sound buffer last, after choosing the rule: curRule made this one.
    if (h.dwUser < kSlots && engine) observer_.Buffer(engine->Stream().curRule);
  }
  // Null until the host exists: the host needs the device and the device needs this watcher, so
  // RenderSound fills it in afterwards. Buffers written before that go unreported.
  const SoundEngine* engine = nullptr;

 private:
  RenderObserver& observer_;
};

}  // namespace

bool RenderSound(const std::vector<uint8_t>& bytes, const RenderSettings& settings,
                 RenderObserver& observer, std::string& error) {
  TSettings record = DefaultSettings();
  record.Tempo = settings.tempo;
  record.Volume = settings.volume;
  Sink sink(observer);
  OfflineWaveOut offline(&sink);
  RuleWatcher watcher(observer);
  ObservedWaveOut out(offline, watcher);
  MemorySoundFiles files("sound.chv", bytes);
  FixedClock clock(settings.seed);
  Boxes boxes;
  EngineHost host(out, files, clock, boxes, record);
  SoundEngine& engine = host.engine;
  watcher.engine = &engine;
  if (!engine.initdat("sound")) {
    error = boxes.last.empty() ? "the sound did not load" : boxes.last;
    return false;
  }
  engine.bnplay();
  if (!engine.Playing()) {
    error = boxes.last;
    return false;
  }
  // The product is cut to whole frames: 0.5 s at 11025 Hz gives 5512.
  PlayOfflineFrames(offline, host.queue, engine,
                    static_cast<uint64_t>(settings.seconds * offline.SampleRate()));
  engine.bnstop();
  // A box shown while playing or stopping fails the render too, although the observer already has
  // its frames.
  if (!boxes.last.empty()) {
    error = boxes.last;
    return false;
  }
  return true;
}

}  // namespace chv::test
