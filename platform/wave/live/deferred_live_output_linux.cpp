#include "platform/wave/live/deferred_live_output.h"

#include <dlfcn.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/wave/sdl/sdl_wave_out.h"

namespace chv {

DeferredLiveOutput::DeferredLiveOutput(std::string modulePath)
    : modulePath_(std::move(modulePath)), epollFd_(epoll_create1(EPOLL_CLOEXEC)) {}

DeferredLiveOutput::~DeferredLiveOutput() {
  if (output_) module_->destroy(output_);
  if (epollFd_ >= 0) close(epollFd_);
}

std::string DeferredLiveOutput::DefaultModulePath() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return kLiveOutputModuleFile;
  std::string path(exe, static_cast<size_t>(n));
  path.resize(path.rfind('/') + 1);
  return path + CHIRRAVA_MODULES_FROM_BINDIR + "/" + kLiveOutputModuleFile;
}

void DeferredLiveOutput::SetLatencyHint() {
  const char* choice = std::getenv("CHIRRAVA_AUDIO");
  if (choice && std::strcmp(choice, "sdl") == 0)
    setenv("PULSE_LATENCY_MSEC", std::to_string(SdlWaveOut::kServerLatencyMs).c_str(), 0);
}

bool DeferredLiveOutput::Load() {
  if (output_) return true;
  if (epollFd_ < 0) {
    lastError_ = "cannot make the sound output's wake-up descriptor";
    return false;
  }
  if (!module_) {
    // Local: the module's libraries are its own business, not the program's symbols.
    void* handle = dlopen(modulePath_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      lastError_ = "cannot load the sound output: " + std::string(why ? why : modulePath_);
      return false;
    }
    using Entry = const LiveOutputModule* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kLiveOutputModuleEntry));
    const LiveOutputModule* module = entry ? entry() : nullptr;
    if (!module || module->version != kLiveOutputModuleVersion) {
      lastError_ = "the sound output " + modulePath_ + " is from another build of the program";
      dlclose(handle);
      return false;
    }
    module_ = module;
  }
  void* output = module_->create();
  epoll_event e{};
  e.events = EPOLLIN;
  const int wake = module_->wakeFd(output);
  e.data.fd = wake;
  if (wake < 0 || epoll_ctl(epollFd_, EPOLL_CTL_ADD, wake, &e) != 0) {
    module_->destroy(output);
    lastError_ = "cannot watch the sound output's wake-up descriptor";
    return false;
  }
  output_ = output;
  waveOut_ = module_->waveOut(output_);
  module_->setInterruptFd(output_, interruptFd_);
  if (volumeSet_) waveOut_->SetVolume(volumeDevice_, volume_);
  return true;
}

MMRESULT DeferredLiveOutput::Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                                  const PCMWAVEFORMAT& format, MessagePoster& notify) {
  if (!Load()) return MMSYSERR_NODRIVER;
  const MMRESULT r = waveOut_->Open(device, deviceId, format, notify);
  lastError_ = module_->lastError(output_);
  return r;
}

MMRESULT DeferredLiveOutput::SetVolume(uint32_t deviceId, uint32_t value) {
  if (waveOut_) return waveOut_->SetVolume(deviceId, value);
  volumeSet_ = true;
  volumeDevice_ = deviceId;
  volume_ = value;
  return MMSYSERR_NOERROR;
}

MMRESULT DeferredLiveOutput::GetDevCaps(uint32_t deviceId) {
  return waveOut_ ? waveOut_->GetDevCaps(deviceId) : MMSYSERR_NOERROR;
}

MMRESULT DeferredLiveOutput::SetMasterFade(uint32_t delayMs, uint32_t lengthMs) {
  return waveOut_ ? waveOut_->SetMasterFade(delayMs, lengthMs) : MMSYSERR_INVALHANDLE;
}

MMRESULT DeferredLiveOutput::CancelMasterFade() {
  return waveOut_ ? waveOut_->CancelMasterFade() : MMSYSERR_INVALHANDLE;
}

void DeferredLiveOutput::SetInterruptFd(int fd) {
  interruptFd_ = fd;
  if (output_) module_->setInterruptFd(output_, fd);
}

void DeferredLiveOutput::Pump() {
  if (!output_) return;
  // Level-triggered: reading the output's own descriptor is its Pump's job.
  module_->pump(output_);
}

}  // namespace chv
