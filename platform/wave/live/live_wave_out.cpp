#include "platform/wave/live/live_wave_out.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace chv {

LiveWaveOut::Choice LiveWaveOut::ChoiceFromEnvironment() {
  const char* v = std::getenv("CHIRRAVA_AUDIO");
  if (v && std::strcmp(v, "pulse") == 0) return Choice::kPulse;
  if (v && std::strcmp(v, "sdl") == 0) return Choice::kSdl;
  return Choice::kAuto;
}

void LiveWaveOut::SetLatencyHint() {
  if (ChoiceFromEnvironment() == Choice::kSdl) SdlWaveOut::SetLatencyHint();
}

LiveWaveOut::LiveWaveOut(Choice choice) : choice_(choice), epollFd_(epoll_create1(EPOLL_CLOEXEC)) {
  if (epollFd_ < 0) return;
  for (const int fd : {pulse_.WakeFd(), sdl_.WakeFd()}) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = fd;
    if (fd >= 0) epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &e);
  }
}

LiveWaveOut::~LiveWaveOut() {
  if (epollFd_ >= 0) close(epollFd_);
}

MMRESULT LiveWaveOut::Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                           const PCMWAVEFORMAT& format, MessagePoster& notify) {
  if (epollFd_ < 0) return MMSYSERR_NOMEM;
  if (choice_ != Choice::kSdl) {
    const MMRESULT r = pulse_.Open(device, deviceId, format, notify);
    if (r == MMSYSERR_NOERROR) {
      lastError_.clear();
      used_ = "pulse";
      return r;
    }
    lastError_ = pulse_.LastError();
    // Only where no server answers at all is another output worth trying: one that answers
    // but fails would fail SDL the same way, after another wait.
    if (r != MMSYSERR_NODRIVER || choice_ == Choice::kPulse) return r;
  }
  const MMRESULT r = sdl_.Open(device, deviceId, format, notify);
  if (r == MMSYSERR_NOERROR) {
    lastError_.clear();
    used_ = "sdl";
  } else {
    lastError_ = sdl_.LastError();
  }
  return r;
}

MMRESULT LiveWaveOut::SetVolume(uint32_t deviceId, uint32_t value) {
  // Each keeps the value for its next device; only the open one plays it.
  const MMRESULT r = pulse_.SetVolume(deviceId, value);
  return r != MMSYSERR_NOERROR ? r : sdl_.SetVolume(deviceId, value);
}

MMRESULT LiveWaveOut::GetDevCaps(uint32_t deviceId) {
  if (pulse_.GetDevCaps(deviceId) == MMSYSERR_NOERROR) return MMSYSERR_NOERROR;
  return sdl_.GetDevCaps(deviceId);
}

MMRESULT LiveWaveOut::SetMasterFade(uint32_t delayMs, uint32_t lengthMs) {
  const MMRESULT r = pulse_.SetMasterFade(delayMs, lengthMs);
  return r != MMSYSERR_INVALHANDLE ? r : sdl_.SetMasterFade(delayMs, lengthMs);
}

MMRESULT LiveWaveOut::CancelMasterFade() {
  const MMRESULT r = pulse_.CancelMasterFade();
  return r != MMSYSERR_INVALHANDLE ? r : sdl_.CancelMasterFade();
}

void LiveWaveOut::Pump() {
  pulse_.Pump();
  sdl_.Pump();
}

}  // namespace chv
