// Loading a sound into the engine (initdat) and releasing it (freedat).
#include <cstring>

#include "engine/sound_engine.h"

namespace chv {

SoundEngine::SoundEngine(const EngineDeps& deps)
    : waveOut_(deps.waveOut),
      window_(deps.window),
      files_(deps.files),
      clock_(deps.clock),
      random_(deps.random),
      panel_(deps.panel),
      boxes_(deps.boxes),
      scheduler_(deps.scheduler),
      allocator_(deps.allocator) {}

SoundEngine::~SoundEngine() { freedat(); }

bool SoundEngine::Fail(const char* text, const char* caption) {
  boxes_.Show(text, caption);
  return false;
}

bool SoundEngine::initdat() {
  // A new sound never starts under the old one: stop the device and free the old buffers
  // first. If the device will not stop, its buffers must stay where they are.
  if (hWaveOut && !StopDevice()) return false;
  freedat();

  curLevel = 100;
  repeatCount = 0;
  random_.srand(static_cast<uint16_t>(clock_.SecondsSinceEpoch() & 0xFFFF));

  const std::string name = panel_.SoundListText().substr(0, kSoundNameMax);
  std::vector<uint8_t> bytes;
  if (!files_.Read(name + ".chv", bytes)) return Fail("can't open .chv file", "Chirrava initdat");

  ChvFile file;
  ChvFault fault;
  const bool parsed = ParseChv(bytes, file, fault);
  if (fault.enteredForm) tooNew = fault.tooNew;
  if (fault.tooNew) return false;  // reported by bnplay
  if (!parsed) return Fail(fault.text.c_str(), fault.caption.c_str());
  const std::vector<std::string> problems = ValidateChv(file);
  if (!problems.empty()) return Fail(problems.front().c_str(), "Chirrava initdat");

  for (int s = 0; s < kSlots; ++s) {
    dataHdr[s] = WAVEHDR{};
    dataHdr[s].dwUser = static_cast<uintptr_t>(s);
    dataHdr[s].dwLoops = 1;
    pauseHdr[s] = WAVEHDR{};
    pauseHdr[s].dwUser = static_cast<uintptr_t>(s + kSlots);
    pauseHdr[s].dwLoops = 1;
  }
  ruleCount_ = static_cast<int>(file.rules.size());
  for (int i = 0; i < ruleCount_; ++i) rules[i] = file.rules[i];

  const PCMWAVEFORMAT& f = file.format;
  for (size_t k = 0; k < file.samples.size(); ++k) {
    sampleData[k] = allocator_.Allocate(kSampleBufferBytes);
    if (!sampleData[k]) return Fail("can't read data", "bnplay");
    std::memset(sampleData[k].get(), 0, kSampleBufferBytes);
    std::memcpy(sampleData[k].get(), file.samples[k].data(), file.samples[k].size());
    sampleLen[k] = static_cast<uint16_t>(file.samples[k].size());
  }
  sampleCount = static_cast<int16_t>(file.samples.size());

  bytesPerSec = static_cast<uint32_t>(f.wBitsPerSample / 8) * f.nSamplesPerSec * f.nChannels;
  bytesPerMs = static_cast<uint16_t>(bytesPerSec / 1000);

  for (auto& buffer : pauseBuf) {
    buffer = allocator_.Allocate(bytesPerSec);
    if (!buffer) return Fail("can't alloc pause", "initdat");
    std::memset(buffer.get(), f.wBitsPerSample == 8 ? 0x80 : 0, bytesPerSec);
  }
  for (auto& buffer : mixBuf) {
    buffer = allocator_.Allocate(kSampleCapacity);
    if (!buffer) return Fail("can't alloc mix dat", "initdat");
  }
  for (int s = 0; s < kSlots; ++s) pauseHdr[s].lpData = pauseBuf[s].get();

  ResetSlots();

  if (waveOut_.GetDevCaps(0) != MMSYSERR_NOERROR)
    return Fail("Can't get Wave device capabilities.\nIs sound card correctly configured?",
                "initdat Chirrava");

  waveFormat = f;
  waveFormat.wFormatTag = WAVE_FORMAT_PCM;
  curRule = -1;
  loaded_ = true;
  return true;
}

void SoundEngine::freedat() {
  // Buffers the device may still be reading are never released under it.
  if (hWaveOut && !StopDevice()) return;
  loaded_ = false;
  for (auto& h : dataHdr) h = WAVEHDR{};
  for (auto& h : pauseHdr) h = WAVEHDR{};
  for (auto& b : sampleData) b.reset();
  for (auto& b : pauseBuf) b.reset();
  for (auto& b : mixBuf) b.reset();
}

void SoundEngine::ResetSlots() {
  slotLevel.fill(-1);
  slotPause.fill(0);
  slotPan.fill(0);
  slotBoost.fill(0);
}

}  // namespace chv
