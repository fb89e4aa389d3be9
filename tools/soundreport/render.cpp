/*
 * Plays a sound through the real engine into an offline wave device and hands the resulting frames
 * to a consumer. Render wires up the chain: the engine writes buffers to ObservedWaveOut,
 * Positions notes where each falls in time, and Sink passes the rendered frames on. RenderCapture
 * uses the same path to keep everything in memory.
 */
#include "tools/soundreport/render.h"

#include "engine/engine_host.h"
#include "platform/clock/clock.h"
#include "platform/files/memory_sound_files.h"
#include "platform/wave/observed_wave_out.h"
#include "platform/wave/offline/offline_wave_out.h"
#include "settings/settings.h"

namespace chv::report {

namespace {

// Stands in for the engine's message boxes. Only the first message is kept, and Render treats any
// message as a failure.
class Boxes final : public MessageBoxes {
 public:
  void Show(const UiText& text, const UiText& caption, MessageIcon) override {
    if (last.empty()) last = caption.English() + ": " + text.English();
  }
  std::string last;
};

class Sink final : public FrameSink {
 public:
  explicit Sink(FrameConsumer& c) : consumer_(c) {}
  void WriteFrames(const int16_t* stereo, uint32_t frames) override {
    consumer_.Frames(stereo, frames);
  }

 private:
  FrameConsumer& consumer_;
};

// The device plays descriptors in the order they are written, without gaps, so the position
// of each follows from the lengths of those before it. Sees every volume the engine sets and
// the rule behind every sound buffer too.
class Positions final : public WaveOutObserver {
 public:
  Positions(FrameConsumer& consumer, std::vector<Segment>* out) : consumer_(consumer), out_(out) {}
  void Opened(const PCMWAVEFORMAT& format) override {
    frameBytes_ = static_cast<uint32_t>(format.wBitsPerSample / 8) * format.nChannels;
  }
  void VolumeSet(uint32_t value) override { consumer_.Volume(value); }
  void Written(const WAVEHDR& h) override {
    // nextdat queues its sound buffer last, after choosing the rule: curRule made this one.
    if (h.dwUser < kSlots && engine) consumer_.Buffer(engine->Stream().curRule);
    // frameBytes_ stays 0 until Opened supplies the format, and without it lengths cannot be
    // turned into frames.
    if (!out_ || frameBytes_ == 0) return;
    Segment s;
    s.start = next_;
    s.frames = h.lpData ? h.dwBufferLength / frameBytes_ : 0;
    // Both flags on one descriptor make it loop by itself, so dwLoops counts its plays. Any other
    // descriptor is taken as played once.
    const bool loops = (h.dwFlags & (WHDR_BEGINLOOP | WHDR_ENDLOOP)) ==
                       (WHDR_BEGINLOOP | WHDR_ENDLOOP);
    s.plays = loops && h.dwLoops > 1 ? h.dwLoops : 1;
    s.sound = h.dwUser < kSlots;
    // Moves on by all plays: 1000 frames played 3 times put the next segment 3000 frames later.
    next_ += static_cast<uint64_t>(s.frames) * s.plays;
    if (s.frames > 0) out_->push_back(s);
  }
  // Set after construction, because the engine's host itself needs the output that wraps this
  // observer. While null, no rule is reported.
  const SoundEngine* engine = nullptr;

 private:
  FrameConsumer& consumer_;
  std::vector<Segment>* out_;
  uint32_t frameBytes_ = 0;
  uint64_t next_ = 0;
};

class Collect final : public FrameConsumer {
 public:
  explicit Collect(std::vector<int16_t>& out) : out_(out) {}
  void Frames(const int16_t* stereo, uint32_t frames) override {
    out_.insert(out_.end(), stereo, stereo + 2 * static_cast<size_t>(frames));
  }

 private:
  std::vector<int16_t>& out_;
};

}  // namespace

bool Render(const std::vector<uint8_t>& chv, const RenderParams& params, FrameConsumer& consumer,
            std::vector<Segment>* segments, uint32_t& rate, std::string& error) {
  TSettings settings = DefaultSettings();
  settings.Tempo = params.tempo;
  settings.Volume = params.volume;
  // Each object refers to ones declared above it, so the order of declaration matters for
  // construction and for teardown.
  Sink sink(consumer);
  OfflineWaveOut offline(&sink);
  Positions positions(consumer, segments);
  ObservedWaveOut out(offline, positions);
  MemorySoundFiles files("sound.chv", chv);
  // The seed enters the rendering only here, as the value of the fixed clock.
  FixedClock clock(params.seed);
  Boxes boxes;
  EngineHost host(out, files, clock, boxes, settings);
  SoundEngine& engine = host.engine;
  positions.engine = &engine;
  if (!engine.initdat("sound")) {
    error = boxes.last.empty() ? "the sound did not load" : boxes.last;
    return false;
  }
  engine.bnplay();
  // Whether the start worked is read from the engine's state, before the device's rate is used to
  // turn seconds into frames.
  if (!engine.Playing()) {
    error = boxes.last;
    return false;
  }
  rate = offline.SampleRate();
  PlayOfflineFrames(offline, host.queue, engine, static_cast<uint64_t>(params.seconds * rate));
  engine.bnstop();
  // A message raised during playback also fails the call, though the consumer has already received
  // frames by then; callers must discard them.
  if (!boxes.last.empty()) {
    error = boxes.last;
    return false;
  }
  return true;
}

bool RenderCapture(const std::vector<uint8_t>& chv, const RenderParams& params, Capture& out,
                   std::string& error) {
  out = Capture{};
  // Only a reservation, sized for 44100: 120 s reserves 10,584,000 values. Other rates work too,
  // as the vector grows when needed.
  out.stereo.reserve(static_cast<size_t>(params.seconds * 44100 * 2));
  Collect collect(out.stereo);
  return Render(chv, params, collect, &out.segments, out.rate, error);
}

}  // namespace chv::report
