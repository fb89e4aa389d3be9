#include "tests/sounds/offline_render.h"

#include "platform/clock/clock.h"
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

class Panel final : public PanelPort {
 public:
  std::string SoundListText() const override { return "sound"; }
  int16_t Pressed() const override { return pressed_; }
  void SetPressed(int16_t id) override { pressed_ = id; }
  void RepaintButtons() override {}

 private:
  int16_t pressed_ = kPlayButtonId;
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
class ObservedWaveOut;

class ObservedDevice final : public WaveOutDevice {
 public:
  ObservedDevice(ObservedWaveOut& owner, std::unique_ptr<WaveOutDevice> inner)
      : owner_(owner), inner_(std::move(inner)) {}
  MMRESULT PrepareHeader(WAVEHDR& h) override { return inner_->PrepareHeader(h); }
  MMRESULT UnprepareHeader(WAVEHDR& h) override { return inner_->UnprepareHeader(h); }
  MMRESULT Write(WAVEHDR& h) override;
  MMRESULT BreakLoop() override { return inner_->BreakLoop(); }
  MMRESULT Reset() override { return inner_->Reset(); }
  MMRESULT Close() override { return inner_->Close(); }
  MMRESULT GetID(uint32_t& id) override { return inner_->GetID(id); }
  uintptr_t HandleId() const override { return inner_->HandleId(); }

 private:
  ObservedWaveOut& owner_;
  std::unique_ptr<WaveOutDevice> inner_;
};

class ObservedWaveOut final : public WaveOut {
 public:
  ObservedWaveOut(OfflineWaveOut& inner, RenderObserver& o) : inner_(inner), observer_(o) {}
  MMRESULT Open(std::unique_ptr<WaveOutDevice>& device, uint32_t id, const PCMWAVEFORMAT& f,
                MessagePoster& notify) override {
    std::unique_ptr<WaveOutDevice> d;
    const MMRESULT r = inner_.Open(d, id, f, notify);
    if (r == MMSYSERR_NOERROR) device = std::make_unique<ObservedDevice>(*this, std::move(d));
    return r;
  }
  MMRESULT SetVolume(uint32_t id, uint32_t value) override {
    observer_.Volume(value);
    return inner_.SetVolume(id, value);
  }
  MMRESULT GetDevCaps(uint32_t id) override { return inner_.GetDevCaps(id); }

  const SoundEngine* engine = nullptr;
  RenderObserver& Observer() { return observer_; }

 private:
  OfflineWaveOut& inner_;
  RenderObserver& observer_;
};

MMRESULT ObservedDevice::Write(WAVEHDR& h) {
  // nextdat queues its sound buffer last, after choosing the rule: curRule made this one.
  if (h.dwUser < kSlots && owner_.engine) owner_.Observer().Buffer(owner_.engine->curRule);
  return inner_->Write(h);
}

}  // namespace

bool RenderSound(const std::vector<uint8_t>& bytes, const RenderSettings& settings,
                 RenderObserver& observer, std::string& error) {
  Settings.Tempo = settings.tempo;
  Settings.Volume = settings.volume;
  Sink sink(observer);
  OfflineWaveOut offline(&sink);
  ObservedWaveOut out(offline, observer);
  MessageQueue queue;
  MemoryFile files(bytes);
  FixedClock clock(settings.seed);
  Random random;
  Panel panel;
  Boxes boxes;
  NoScheduler scheduler;
  BufferAllocator allocator;
  SoundEngine engine(
      EngineDeps{out, queue, files, clock, random, panel, boxes, scheduler, allocator});
  out.engine = &engine;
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
