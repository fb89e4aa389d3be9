#pragma once
// An engine wired to fakes: sound files in memory, the offline device, a fixed clock, a panel,
// message boxes and a scheduler that record what is done to them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/sound_engine.h"
#include "platform/post/message_queue.h"
#include "platform/wave/offline_wave_out.h"
#include "settings/settings.h"
#include "tests/support/chv_builder.h"

namespace chv::test {

class MemorySoundFiles final : public SoundFiles {
 public:
  bool Read(const std::string& fileName, std::vector<uint8_t>& out) override {
    requested.push_back(fileName);
    auto it = files.find(fileName);
    if (it == files.end()) return false;
    out = it->second;
    return true;
  }
  std::map<std::string, std::vector<uint8_t>> files;
  std::vector<std::string> requested;
};

struct ShownBox {
  std::string text;
  std::string caption;
};

class RecordingBoxes final : public MessageBoxes {
 public:
  void Show(std::string_view text, std::string_view caption, MessageIcon) override {
    shown.push_back({std::string(text), std::string(caption)});
  }
  std::vector<ShownBox> shown;
};

class RecordingPanel final : public PanelPort {
 public:
  std::string SoundListText() const override { return sound; }
  int16_t Pressed() const override { return pressed; }
  void SetPressed(int16_t id) override { pressed = id; }
  void RepaintButtons() override { ++repaints; }
  std::string sound = "cricket";
  int16_t pressed = kStopButtonId;
  int repaints = 0;
};

class RecordingScheduler final : public SchedulerPort {
 public:
  void Reset() override { calls.push_back("Reset"); }
  void ResetCounters() override { calls.push_back("ResetCounters"); }
  void SetSleeping(int16_t v) override { calls.push_back("SetSleeping " + std::to_string(v)); }
  void Tick() override { calls.push_back("Tick"); }
  std::vector<std::string> calls;
};

class LimitedAllocator final : public BufferAllocator {
 public:
  // Allocations of exactly `failSize` bytes fail (0: none fail).
  std::unique_ptr<uint8_t[]> Allocate(size_t bytes) override {
    if (failSize != 0 && bytes == failSize) return nullptr;
    return BufferAllocator::Allocate(bytes);
  }
  size_t failSize = 0;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    Settings = TSettings{};
    Settings.Volume = 50;
    Settings.Tempo = 50;
  }

  // Puts the file in memory under the panel's sound name.
  void Provide(const ChvFile& file) { Provide(WriteChv(file)); }
  void Provide(const std::vector<uint8_t>& bytes) { files.files[panel.sound + ".chv"] = bytes; }
  bool Load(const ChvFile& file) {
    Provide(file);
    return engine.initdat();
  }

  // Plays the device until `buffers` more sound buffers have finished, handling every message.
  void PlayBuffers(int buffers) {
    int done = 0;
    for (int guard = 0; done < buffers && guard < 100000; ++guard) {
      if (device.Advance(1u << 30) == 0 && device.QueuedHeaders() == 0) break;
      Message m;
      while (queue.Take(m)) {
        if (m.message == MM_WOM_DONE && reinterpret_cast<WAVEHDR*>(m.lParam)->dwUser < kSlots)
          ++done;
        engine.HandleMessage(m);
      }
    }
  }
  void DrainMessages() {
    Message m;
    while (queue.Take(m)) engine.HandleMessage(m);
  }

  MessageQueue queue;
  OfflineWaveOut device;
  MemorySoundFiles files;
  FixedClock clock{0x12345678};
  Random random;
  RecordingPanel panel;
  RecordingBoxes boxes;
  RecordingScheduler scheduler;
  LimitedAllocator allocator;
  SoundEngine engine{
      EngineDeps{device, queue, files, clock, random, panel, boxes, scheduler, allocator}};
};

}  // namespace chv::test
