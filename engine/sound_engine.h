#pragma once
// The sound engine: loads a sound file (initdat, freedat), makes the endless stream buffer by
// buffer (nextdat) and drives the wave output device (bnplay, bnstop, EvWomDone, volume).
// It runs on the thread of the window that carries it, and only there; finished buffers come
// back as MM_WOM_DONE messages posted to that window, and what happens to playback is
// reported to an EngineObserver (engine/ports.h says when).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/chv_file.h"
#include "engine/ports.h"
#include "engine/random.h"
#include "engine/rule.h"
#include "engine/sound_check.h"
#include "platform/clock/clock.h"
#include "platform/files/sound_files.h"
#include "platform/messages/message.h"
#include "platform/ui/message_box.h"
#include "platform/wave/wave.h"
#include "settings/settings.h"

namespace chv {

inline constexpr int kSlots = 4;

struct EngineDeps {
  WaveOut& waveOut;
  MessagePoster& window;  // receives the device's MM_WOM_DONE
  SoundFiles& files;
  const Clock& clock;
  Random& random;
  EngineObserver& observer;
  MessageBoxes& boxes;  // owned by the window that carries the engine
  BufferAllocator& allocator;
  // Volume and Tempo are read from here afresh at each use, so a change applies from the next
  // buffer (the program passes its one Settings record).
  const TSettings& settings;
  // A layer's engine (sound_mix.h) reads its own volume here, as afresh, instead of Volume.
  const int16_t* volume = nullptr;
};

// What initdat loads: the sound's format, its rules and samples, and the buffers it plays
// from. A sample buffer holds one byte more than the largest sample: a zero byte that nothing
// plays, so no read of a sample's neighbourhood ever leaves its buffer.
struct LoadedSound {
  static constexpr size_t kSampleBufferBytes = kSampleCapacity + 1;

  bool tooNew = false;
  PCMWAVEFORMAT waveFormat{};
  std::array<std::unique_ptr<uint8_t[]>, kMaxSamples> sampleData;
  std::array<uint16_t, kMaxSamples> sampleLen{};
  // Each sample's upward crossings of the midpoint (the offsets i with d[i - 1] <= 0x80 <
  // d[i]), in order: grains start at them. Samples never change once loaded, so the lists
  // are made once, here, instead of for every grain buffer.
  std::array<std::vector<uint16_t>, kMaxSamples> upCrossings;
  std::array<std::unique_ptr<uint8_t[]>, kSlots> mixBuf;
  int16_t sampleCount = 0;
  uint16_t bytesPerMs = 0;
  uint32_t bytesPerSec = 0;
  std::array<std::unique_ptr<uint8_t[]>, kSlots> pauseBuf;
  std::array<TRule, kMaxRules> rules{};
  int ruleCount = 0;
};

// The stream's running state: the slots' descriptors and what nextdat and volume carry from
// one buffer to the next.
struct StreamState {
  std::array<WAVEHDR, kSlots> dataHdr{};
  std::array<WAVEHDR, kSlots> pauseHdr{};
  int16_t outLevel = 0;
  int16_t curLevel = 0;
  int16_t curRule = -1;
  int16_t repeatCount = 0;
  std::array<int16_t, kSlots> slotLevel{};
  std::array<int16_t, kSlots> slotBoost{};
  std::array<int16_t, kSlots> slotPan{};
  std::array<int16_t, kSlots> slotPause{};
};

class SoundEngine {
 public:
  explicit SoundEngine(const EngineDeps& deps);
  ~SoundEngine();
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;

  // Loads the sound of that name (at most its first 39 characters are used) from
  // "<name>.chv"; true when it is ready to play.
  bool initdat(std::string_view soundName);
  // Releases every buffer initdat allocated; a second call does nothing.
  void freedat();
  // Fills and queues one slot's sound buffer, after the pause of the slot before it.
  void nextdat(WAVEHDR& header);
  void bnplay();
  void bnstop();
  // The handler of MM_WOM_DONE. Finishes of a device other than the open one are ignored.
  int EvWomDone(uintptr_t device, WAVEHDR* header);
  void volume(int16_t level, int16_t pan);
  // The handler of UM_DEVICELOST: the open device's output went away. Reports it once, takes
  // the device down and leaves the engine stopped, ready for the next bnplay.
  void EvDeviceLost(uintptr_t device);

  // Dispatches MM_WOM_DONE and UM_DEVICELOST; false for any other message.
  bool HandleMessage(const Message& message);

  // True exactly while the device is open: the sound plays.
  bool Playing() const { return hWaveOut != nullptr; }
  // The open device's handle id (the wParam of its messages); 0 while stopped.
  uintptr_t DeviceHandle() const { return hWaveOut ? hWaveOut->HandleId() : 0; }
  bool Loaded() const { return loaded_; }
  bool TooNew() const { return sound_.tooNew; }
  const PCMWAVEFORMAT& WaveFormat() const { return sound_.waveFormat; }
  const LoadedSound& Sound() const { return sound_; }
  const StreamState& Stream() const { return stream_; }

 private:
  friend class EngineProbe;  // tests/support: sets up states the public calls cannot reach

  bool Fail(const UiText& text, const UiText& caption);
  void FailPlay(const UiText& text, StartFailure why);
  // The device part of bnstop: break the loop, reset, unprepare, close. False when the
  // reset or the close failed (reported); the device then stays open.
  bool StopDevice();
  void ResetSlots();
  void MakeExcerpt(WAVEHDR& header, int slot, const uint8_t* d, int32_t len);
  void MakeGrains(WAVEHDR& header, int slot, int sample, int16_t grainLen);
  // The list LoadedSound::upCrossings holds for the len bytes at d.
  static std::vector<uint16_t> UpCrossings(const uint8_t* d, int32_t len);
  int Percent() { return random_.rand() * 100 / 32768; }
  int Coin() { return random_.rand() * 2 / 32768; }
  int32_t Scaled(int32_t n) { return static_cast<int32_t>(int64_t{random_.rand()} * n / 32768); }
  int16_t Volume() const { return volume_ ? *volume_ : settings_.Volume; }

  WaveOut& waveOut_;
  MessagePoster& window_;
  SoundFiles& files_;
  const Clock& clock_;
  Random& random_;
  EngineObserver& observer_;
  MessageBoxes& boxes_;
  BufferAllocator& allocator_;
  const TSettings& settings_;
  const int16_t* volume_;

  std::unique_ptr<WaveOutDevice> hWaveOut;  // the open device; null while stopped
  LoadedSound sound_;
  StreamState stream_;
  bool loaded_ = false;
};

}  // namespace chv
