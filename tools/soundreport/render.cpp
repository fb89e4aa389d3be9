#include "tools/soundreport/render.h"

#include "engine/sound_engine.h"
#include "platform/clock/clock.h"
#include "platform/post/message_queue.h"
#include "platform/wave/observed_wave_out.h"
#include "platform/wave/offline_wave_out.h"
#include "settings/settings.h"

namespace chv::report {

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
  explicit Sink(FrameConsumer& c) : consumer_(c) {}
  void WriteFrames(const int16_t* stereo, uint32_t frames) override {
    consumer_.Frames(stereo, frames);
  }

 private:
  FrameConsumer& consumer_;
};

// The device plays descriptors in the order they are written, without gaps, so the position
// of each follows from the lengths of those before it.
class Positions final : public WaveOutObserver {
 public:
  explicit Positions(std::vector<Segment>* out) : out_(out) {}
  void Opened(const PCMWAVEFORMAT& format) override {
    frameBytes_ = static_cast<uint32_t>(format.wBitsPerSample / 8) * format.nChannels;
  }
  void Written(const WAVEHDR& h) override {
    if (!out_ || frameBytes_ == 0) return;
    Segment s;
    s.start = next_;
    s.frames = h.lpData ? h.dwBufferLength / frameBytes_ : 0;
    const bool loops = (h.dwFlags & (WHDR_BEGINLOOP | WHDR_ENDLOOP)) ==
                       (WHDR_BEGINLOOP | WHDR_ENDLOOP);
    s.plays = loops && h.dwLoops > 1 ? h.dwLoops : 1;
    s.sound = h.dwUser < kSlots;
    next_ += static_cast<uint64_t>(s.frames) * s.plays;
    if (s.frames > 0) out_->push_back(s);
  }

 private:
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
  Settings.Tempo = params.tempo;
  Settings.Volume = params.volume;
  Sink sink(consumer);
  OfflineWaveOut offline(&sink);
  Positions positions(segments);
  ObservedWaveOut out(offline, positions);
  MessageQueue queue;
  MemoryFile files(chv);
  FixedClock clock(params.seed);
  Random random;
  PlainPanel panel("sound", kPlayButtonId);
  Boxes boxes;
  NoScheduler scheduler;
  BufferAllocator allocator;
  SoundEngine engine(
      EngineDeps{out, queue, files, clock, random, panel, boxes, scheduler, allocator});
  if (!engine.initdat()) {
    error = boxes.last.empty() ? "the sound did not load" : boxes.last;
    return false;
  }
  engine.bnplay();
  if (!engine.Playing()) {
    error = boxes.last;
    return false;
  }
  rate = offline.SampleRate();
  const auto total = static_cast<uint64_t>(params.seconds * rate);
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

bool RenderCapture(const std::vector<uint8_t>& chv, const RenderParams& params, Capture& out,
                   std::string& error) {
  out = Capture{};
  out.stereo.reserve(static_cast<size_t>(params.seconds * 44100 * 2));
  Collect collect(out.stereo);
  return Render(chv, params, collect, &out.segments, out.rate, error);
}

}  // namespace chv::report
