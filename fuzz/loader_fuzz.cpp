// Any bytes as a sound file: load them, then make 1,000 buffers on the offline device, with
// every finish handled as the desktop program would. Nothing may crash, hang or touch memory
// outside the engine's buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/engine_host.h"
#include "platform/files/memory_sound_files.h"
#include "settings/settings.h"

namespace {

class QuietBoxes final : public chv::MessageBoxes {
 public:
  void Show(const chv::UiText&, const chv::UiText&, chv::MessageIcon) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the tempo so that its arithmetic is fuzzed too.
  if (size == 0) return 0;
  chv::TSettings settings = chv::DefaultSettings();
  settings.Tempo = static_cast<int16_t>(data[0] % 128);
  settings.Volume = 50;
  ++data;
  --size;

  chv::MemorySoundFiles files("fuzz.chv", std::vector<uint8_t>(data, data + size));
  chv::OfflineWaveOut device;  // no sink: time passes without converting samples
  chv::FixedClock clock(12345);
  QuietBoxes boxes;
  chv::EngineHost host(device, files, clock, boxes, settings);
  if (!host.engine.initdat("fuzz")) return 0;
  host.engine.bnplay();
  chv::PlayOfflineBuffers(device, host.queue, host.engine, 1000);
  host.engine.bnstop();
  return 0;
}
