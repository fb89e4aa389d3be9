#include "tests/sounds/offline_render.h"

#include "platform/clock/clock.h"
#include "platform/wave/observed_wave_out.h"
#include "settings/settings.h"

namespace chv::test {

namespace {

class MemoryFile final : public SoundFiles {
 public:
  explicit MemoryFile(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool Read(const std::string&, std::vector<uint8_t>& out) override {
    out = bytes_;
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
};

class Boxes final : public MessageBoxes {
 public:
  void Show(std::string_view text, std::string_view caption, MessageIcon) override {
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
    if (h.dwUser < kSlots && engine) observer_.Buffer(engine->curRule);
  }
  const SoundEngine* engine = nullptr;

 private:
  RenderObserver& observer_;
};

}  // namespace

bool RenderSound(const std::vector<uint8_t>& bytes, const RenderSettings& settings,
                 RenderObserver& observer, std::string& error) {
  Settings.Tempo = settings.tempo;
  Settings.Volume = settings.volume;
  Sink sink(observer);
  OfflineWaveOut offline(&sink);
  RuleWatcher watcher(observer);
  ObservedWaveOut out(offline, watcher);
  MessageQueue queue;
  MemoryFile files(bytes);
  FixedClock clock(settings.seed);
  Random random;
  PlainPanel panel("sound", kPlayButtonId);
  Boxes boxes;
  NoScheduler scheduler;
  BufferAllocator allocator;
  SoundEngine engine(
      EngineDeps{out, queue, files, clock, random, panel, boxes, scheduler, allocator});
  watcher.engine = &engine;
  if (!engine.initdat()) {
    error = boxes.last.empty() ? "the sound did not load" : boxes.last;
    return false;
  }
  engine.bnplay();
  if (!engine.Playing()) {
    error = boxes.last;
    return false;
  }
  const auto total = static_cast<uint64_t>(settings.seconds * offline.SampleRate());
  uint64_t done = 0;
  while (done < total && engine.Playing()) {
    const uint64_t left = total - done;
    done += offline.Advance(static_cast<uint32_t>(left > (1u << 30) ? (1u << 30) : left));
    Message m;
    while (queue.Take(m)) engine.HandleMessage(m);
  }
  engine.bnstop();
  if (!boxes.last.empty()) {
    error = boxes.last;
    return false;
  }
  return true;
}

}  // namespace chv::test
