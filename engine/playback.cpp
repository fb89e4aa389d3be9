// Playback control: opening and closing the device, keeping four buffers queued, and the
// per-buffer device volume and pan.
#include "engine/int16.h"
#include "engine/sound_engine.h"

namespace chv {

void SoundEngine::FailPlay(const UiText& text, StartFailure why) {
  hWaveOut.reset();
  // Reported before the box: the box handles messages while it is open, and a start made
  // meanwhile (the media keys' Play) must not be latched as stopped when it closes.
  observer_.StartFailed(why);
  boxes_.Show(text, CHV_TEXT("Engine", "Chirrava bnplay"));
}

void SoundEngine::bnplay() {
  if (sound_.tooNew)
    return FailPlay(CHV_TEXT("Engine", "This sound requires an updated version of Chirrava."),
                    StartFailure::TooNew);
  if (hWaveOut) return;
  if (!loaded_) return FailPlay(CHV_TEXT("Engine", "No sound is loaded."), StartFailure::NotLoaded);
  std::unique_ptr<WaveOutDevice> device;
  if (waveOut_.Open(device, 0, sound_.waveFormat, window_) != MMSYSERR_NOERROR || !device)
    return FailPlay(
        CHV_TEXT(
            "Engine",
            "Can't open wave device.\nIf present, may already be used by another application."),
        StartFailure::NoDevice);
  hWaveOut = std::move(device);
  volume(Volume(), 0);
  stream_.curRule = -1;
  ResetSlots();
  for (auto& header : stream_.dataHdr) nextdat(header);
  observer_.Started();
}

bool SoundEngine::StopDevice() {
  hWaveOut->BreakLoop();
  if (hWaveOut->Reset() != MMSYSERR_NOERROR)
    return Fail(CHV_TEXT("Engine", "Can't reset wav"), CHV_TEXT("Engine", "bnstop"));
  for (auto& h : stream_.dataHdr) hWaveOut->UnprepareHeader(h);
  for (auto& h : stream_.pauseHdr) hWaveOut->UnprepareHeader(h);
  if (hWaveOut->Close() != MMSYSERR_NOERROR)
    return Fail(CHV_TEXT("Engine", "Can't close wav"), CHV_TEXT("Engine", "bnstop"));
  hWaveOut.reset();
  return true;
}

void SoundEngine::bnstop() {
  if (hWaveOut && !StopDevice()) return;
  observer_.Stopped();
}

int SoundEngine::EvWomDone(uintptr_t device, WAVEHDR* header) {
  // Finishes that arrive after a stop, or from a device closed since, belong to no playback.
  if (!hWaveOut || !header || device != hWaveOut->HandleId()) return 0;
  hWaveOut->UnprepareHeader(*header);
  if (header->dwUser >= kSlots) return 0;  // a pause

  // The slot that plays next gets its level, boost and pan now, while this slot's pause plays.
  const int next = static_cast<int>((header->dwUser + 1) % kSlots);
  const int16_t v = Volume();
  const int16_t pan = MulDiv16(stream_.slotPan[next], v, 100);
  if (stream_.slotLevel[next] != -1)
    volume(Add16(MulDiv16(stream_.slotLevel[next], v, 100), stream_.slotBoost[next]), pan);
  else if (stream_.slotBoost[next] != 0)
    volume(Add16(MulDiv16(stream_.curLevel, v, 100), stream_.slotBoost[next]), pan);
  else if (stream_.slotPan[next] != 0)
    volume(-1, pan);
  nextdat(*header);
  return 0;
}

void SoundEngine::volume(int16_t level, int16_t pan) {
  if (level == -1) level = stream_.outLevel;
  level = Clamp16(level, 0, 127);
  stream_.outLevel = level;
  if (!hWaveOut) return;
  const auto right = static_cast<uint32_t>(Clamp16(Add16(level, pan), 0, 127));
  const auto left = static_cast<uint32_t>(Clamp16(Sub16(level, pan), 0, 127));
  const uint32_t value = (right * 512) << 16 | (left * 512);
  uint32_t id = 0;
  if (hWaveOut->GetID(id) != MMSYSERR_NOERROR) {
    Fail(CHV_TEXT("Engine",
                  "Can't get wave device id.\nAre your sound card drivers properly installed?"),
         CHV_TEXT("Engine", "volume"));
    return;
  }
  if (id == WAVE_MAPPER) id = 0;
  waveOut_.SetVolume(id, value);
}

void SoundEngine::EvDeviceLost(uintptr_t device) {
  if (!hWaveOut || device != hWaveOut->HandleId()) return;  // a device closed since
  // A lost device plays nothing and may refuse anything; its failures are this one loss, so
  // they are not reported again. Reset hands the descriptors back (their late MM_WOM_DONE
  // find hWaveOut null); whatever it could not return is released with the device.
  hWaveOut->Reset();
  for (auto& h : stream_.dataHdr) hWaveOut->UnprepareHeader(h);
  for (auto& h : stream_.pauseHdr) hWaveOut->UnprepareHeader(h);
  hWaveOut->Close();
  hWaveOut.reset();
  for (auto& h : stream_.dataHdr) h.dwFlags &= ~(WHDR_INQUEUE | WHDR_PREPARED);
  for (auto& h : stream_.pauseHdr) h.dwFlags &= ~(WHDR_INQUEUE | WHDR_PREPARED);
  // Stopped and reported before the box is shown: a box handles messages while it is open,
  // and a Play meanwhile (the media keys, the output back) starts another device, which the
  // report of this one must not latch as stopped once the box is closed.
  observer_.DeviceLost();
  boxes_.Show(CHV_TEXT("Engine",
                       "The sound output has gone away, so the sound was stopped.\n"
                       "Press Play when the sound output is back."),
              CHV_TEXT("Engine", "Chirrava bnplay"));
}

bool SoundEngine::HandleMessage(const Message& message) {
  if (message.message == MM_WOM_DONE) {
    EvWomDone(message.wParam, reinterpret_cast<WAVEHDR*>(message.lParam));
    return true;
  }
  if (message.message == UM_DEVICELOST) {
    EvDeviceLost(message.wParam);
    return true;
  }
  return false;
}

}  // namespace chv
