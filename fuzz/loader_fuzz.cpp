// Any bytes as a sound file: load them, then make 1,000 buffers on the offline device, with
// every finish handled as the desktop program would. Nothing may crash, hang or touch memory
// outside the engine's buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sound_engine.h"
#include "platform/post/message_queue.h"
#include "platform/wave/offline_wave_out.h"
#include "settings/settings.h"

namespace {

class MemoryFile final : public chv::SoundFiles {
 public:
  MemoryFile(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
  bool Read(const std::string&, std::vector<uint8_t>& out) override {
    out = bytes_;
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
};

class QuietBoxes final : public chv::MessageBoxes {
 public:
  void Show(std::string_view, std::string_view, chv::MessageIcon) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the tempo so that its arithmetic is fuzzed too.
  if (size == 0) return 0;
  chv::Settings.Tempo = static_cast<int16_t>(data[0] % 128);
  chv::Settings.Volume = 50;
  ++data;
  --size;

  MemoryFile file(data, size);
  chv::MessageQueue queue;
  chv::OfflineWaveOut device;  // no sink: time passes without converting samples
  chv::FixedClock clock(12345);
  chv::Random random;
  chv::PlainPanel panel("fuzz");
  QuietBoxes boxes;
  chv::NoScheduler scheduler;
  chv::BufferAllocator allocator;
  chv::SoundEngine engine(
      {device, queue, file, clock, random, panel, boxes, scheduler, allocator});
  if (!engine.initdat()) return 0;
  engine.bnplay();
  int buffers = 0;
  while (engine.Playing() && buffers < 1000) {
    device.Advance(1u << 30);
    chv::Message m;
    while (queue.Take(m)) {
      if (m.message == chv::MM_WOM_DONE &&
          reinterpret_cast<chv::WAVEHDR*>(m.lParam)->dwUser < chv::kSlots)
        ++buffers;
      engine.HandleMessage(m);
    }
    if (device.QueuedHeaders() == 0) break;  // every slot failed: nothing more will come
  }
  engine.bnstop();
  return 0;
}
