#pragma once
// An engine wired to fakes: sound files in memory, the offline device, a fixed clock, a
// panel that records the scheduler calls it makes of the engine's reports, a log of those
// reports, and message boxes that record what they show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_host.h"
#include "engine/sound_engine.h"
#include "platform/files/memory_sound_files.h"
#include "platform/messages/message_queue.h"
#include "platform/wave/offline/offline_wave_out.h"
#include "settings/settings.h"
#include "tests/support/chv_builder.h"
#include "tests/support/engine_probe.h"
#include "tests/support/recording_boxes.h"

namespace chv::test {

// The panel as the engine's observer, with the scheduler calls it makes recorded: a start
// resets the scheduler and runs one tick at once; a stop with Stop latched clears the
// scheduler's counters and Sleeping; a failed start and a lost output latch Stop and repaint.
class RecordingPanel final : public EngineObserver {
 public:
  void Started() override {
    calls.push_back("Reset");
    calls.push_back("Tick");
  }
  void StartFailed(StartFailure) override { LatchStop(); }
  void Stopped() override {
    if (pressed != kStopButtonId) return;
    calls.push_back("ResetCounters");
    calls.push_back("SetSleeping 0");
  }
  void DeviceLost() override { LatchStop(); }

  int16_t pressed = kStopButtonId;
  int repaints = 0;
  std::vector<std::string> calls;  // of the scheduler

 private:
  void LatchStop() {
    pressed = kStopButtonId;
    ++repaints;
  }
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

// Passes the engine's reports on to the panel, noting each with what could be seen of the
// device and the boxes when it came.
class ReportLog final : public EngineObserver {
 public:
  ReportLog(EngineObserver& next, const OfflineWaveOut& device, const RecordingBoxes& boxes)
      : next_(next), device_(device), boxes_(boxes) {}

  void Started() override {
    Note("Started");
    next_.Started();
  }
  void StartFailed(StartFailure why) override {
    Note(why == StartFailure::TooNew      ? "StartFailed TooNew"
         : why == StartFailure::NotLoaded ? "StartFailed NotLoaded"
                                          : "StartFailed NoDevice");
    next_.StartFailed(why);
  }
  void Stopped() override {
    Note("Stopped");
    next_.Stopped();
  }
  void DeviceLost() override {
    Note("DeviceLost");
    next_.DeviceLost();
  }

  // "<report>, device open|closed, <n> queued, <n> boxes": the descriptors queued on the
  // device and the message boxes shown so far.
  std::vector<std::string> entries;

 private:
  void Note(const std::string& report) {
    entries.push_back(report + (device_.IsOpen() ? ", device open, " : ", device closed, ") +
                      std::to_string(device_.QueuedHeaders()) + " queued, " +
                      std::to_string(boxes_.shown.size()) + " boxes");
  }
  EngineObserver& next_;
  const OfflineWaveOut& device_;
  const RecordingBoxes& boxes_;
};

class EngineTest : public ::testing::Test {
 protected:
  // Puts the file in memory under the sound's name.
  void Provide(const ChvFile& file) { Provide(WriteChv(file)); }
  void Provide(const std::vector<uint8_t>& bytes) { files.Files()[sound + ".chv"] = bytes; }
  bool Load(const ChvFile& file) {
    Provide(file);
    return engine.initdat(sound);
  }

  // Plays the device until `buffers` more sound buffers have finished, handling every message.
  void PlayBuffers(int buffers) {
    PlayOfflineBuffers(device, queue, engine, static_cast<uint64_t>(buffers));
  }
  void DrainMessages() { chv::DrainMessages(queue, engine); }

  StreamState& Stream() { return probe.Stream(); }
  LoadedSound& Sound() { return probe.Sound(); }

  std::string sound = "cricket";
  TSettings settings = DefaultSettings();
  MessageQueue queue;
  OfflineWaveOut device;
  MemorySoundFiles files;
  FixedClock clock{0x12345678};
  Random random;
  RecordingPanel panel;
  RecordingBoxes boxes;
  ReportLog reports{panel, device, boxes};
  LimitedAllocator allocator;
  SoundEngine engine{
      EngineDeps{device, queue, files, clock, random, reports, boxes, allocator, settings}};
  EngineProbe probe{engine};
};

}  // namespace chv::test
