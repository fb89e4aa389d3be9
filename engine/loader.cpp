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
      observer_(deps.observer),
      boxes_(deps.boxes),
      allocator_(deps.allocator),
      settings_(deps.settings),
      volume_(deps.volume) {}

SoundEngine::~SoundEngine() {
  freedat();
}

bool SoundEngine::Fail(const UiText& text, const UiText& caption) {
  boxes_.Show(text, caption);
  return false;
}

bool SoundEngine::initdat(std::string_view soundName) {
  // A new sound never starts under the old one: stop the device and free the old buffers
  // first. If the device will not stop, its buffers must stay where they are.
  if (hWaveOut && !StopDevice()) return false;
  freedat();

  // Whatever an earlier file said goes with it: a too-new file followed by one that cannot
  // even be read must not have Play speak of the first.
  sound_.tooNew = false;
  stream_.curLevel = 100;
  stream_.repeatCount = 0;
  random_.srand(static_cast<uint16_t>(clock_.SecondsSinceEpoch() & 0xFFFF));

  ChvFile file;
  const SoundVerdict verdict = ExamineSound(files_, soundName, file);
  if (verdict.kind == SoundVerdict::Kind::TooNew) {
    sound_.tooNew = true;
    return false;  // reported by bnplay
  }
  if (!verdict.Usable()) return Fail(verdict.Message(), verdict.caption);

  for (int s = 0; s < kSlots; ++s) {
    stream_.dataHdr[s] = WAVEHDR{};
    stream_.dataHdr[s].dwUser = static_cast<uintptr_t>(s);
    stream_.dataHdr[s].dwLoops = 1;
    stream_.pauseHdr[s] = WAVEHDR{};
    stream_.pauseHdr[s].dwUser = static_cast<uintptr_t>(s + kSlots);
    stream_.pauseHdr[s].dwLoops = 1;
  }
  sound_.ruleCount = static_cast<int>(file.rules.size());
  for (int i = 0; i < sound_.ruleCount; ++i) sound_.rules[i] = file.rules[i];

  const PCMWAVEFORMAT& f = file.format;
  for (size_t k = 0; k < file.samples.size(); ++k) {
    sound_.sampleData[k] = allocator_.Allocate(LoadedSound::kSampleBufferBytes);
    if (!sound_.sampleData[k])
      return Fail(CHV_TEXT("Engine", "can't read data"), CHV_TEXT("Engine", "bnplay"));
    std::memset(sound_.sampleData[k].get(), 0, LoadedSound::kSampleBufferBytes);
    std::memcpy(sound_.sampleData[k].get(), file.samples[k].data(), file.samples[k].size());
    sound_.sampleLen[k] = static_cast<uint16_t>(file.samples[k].size());
    sound_.upCrossings[k] = UpCrossings(sound_.sampleData[k].get(), sound_.sampleLen[k]);
  }
  sound_.sampleCount = static_cast<int16_t>(file.samples.size());

  sound_.bytesPerSec = static_cast<uint32_t>(f.wBitsPerSample / 8) * f.nSamplesPerSec * f.nChannels;
  sound_.bytesPerMs = static_cast<uint16_t>(sound_.bytesPerSec / 1000);

  for (auto& buffer : sound_.pauseBuf) {
    buffer = allocator_.Allocate(sound_.bytesPerSec);
    if (!buffer) return Fail(CHV_TEXT("Engine", "can't alloc pause"), CHV_TEXT("Engine", "initdat"));
    std::memset(buffer.get(), f.wBitsPerSample == 8 ? 0x80 : 0, sound_.bytesPerSec);
  }
  for (auto& buffer : sound_.mixBuf) {
    buffer = allocator_.Allocate(kSampleCapacity);
    if (!buffer)
      return Fail(CHV_TEXT("Engine", "can't alloc mix dat"), CHV_TEXT("Engine", "initdat"));
  }
  for (int s = 0; s < kSlots; ++s) stream_.pauseHdr[s].lpData = sound_.pauseBuf[s].get();

  ResetSlots();

  if (waveOut_.GetDevCaps(0) != MMSYSERR_NOERROR)
    return Fail(CHV_TEXT("Engine",
                         "Can't get Wave device capabilities.\nIs sound card correctly configured?"),
                CHV_TEXT("Engine", "initdat Chirrava"));

  sound_.waveFormat = f;
  sound_.waveFormat.wFormatTag = WAVE_FORMAT_PCM;
  stream_.curRule = -1;
  loaded_ = true;
  return true;
}

void SoundEngine::freedat() {
  // Buffers the device may still be reading are never released under it.
  if (hWaveOut && !StopDevice()) return;
  loaded_ = false;
  for (auto& h : stream_.dataHdr) h = WAVEHDR{};
  for (auto& h : stream_.pauseHdr) h = WAVEHDR{};
  for (auto& b : sound_.sampleData) b.reset();
  for (auto& list : sound_.upCrossings) list.clear();
  for (auto& b : sound_.pauseBuf) b.reset();
  for (auto& b : sound_.mixBuf) b.reset();
}

void SoundEngine::ResetSlots() {
  stream_.slotLevel.fill(-1);
  stream_.slotPause.fill(0);
  stream_.slotPan.fill(0);
  stream_.slotBoost.fill(0);
}

}  // namespace chv
