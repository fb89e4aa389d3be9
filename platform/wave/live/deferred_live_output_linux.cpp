/*
 * Locates the output module relative to the running executable, loads it with dlopen on the first
 * Open and passes calls on to the output it creates. Each Open goes through Load, which resumes
 * after whatever step already succeeded.
 */
#include "platform/wave/live/deferred_live_output.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace chv {

DeferredLiveOutput::DeferredLiveOutput(std::string modulePath)
    : modulePath_(std::move(modulePath)) {}

DeferredLiveOutput::~DeferredLiveOutput() = default;

std::string DeferredLiveOutput::DefaultModulePath() {
  char exe[PATH_MAX];
  // readlink writes no terminator, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return kLiveOutputModuleFile;
  std::string path(exe, static_cast<size_t>(n));
  // Keeps the folder and its slash: /opt/x/bin/app becomes /opt/x/bin/. Without a slash, npos + 1
  // wraps to 0 and the path becomes empty.
  path.resize(path.rfind('/') + 1);
  return path + CHIRRAVA_MODULES_FROM_BINDIR + "/" + kLiveOutputModuleFile;
}

bool DeferredLiveOutput::Load() {
  if (output_) return true;
  std::string& error = State().lastError;
  if (!State().wake.Valid()) {
    error = "cannot make the sound output's wake-up descriptor";
    return false;
  }
  if (!module_) {
    // Local: the module's libraries are its own business, not the program's symbols.
    void* handle = dlopen(modulePath_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      // Reading dlerror clears it, so it is called once and the result kept.
      const char* why = dlerror();
      error = "cannot load the sound output: " + std::string(why ? why : modulePath_);
      return false;
    }
    using Entry = const LiveOutputModule* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kLiveOutputModuleEntry));
    const LiveOutputModule* module = entry ? entry() : nullptr;
    if (!module || module->version != kLiveOutputModuleVersion) {
      error = "the sound output " + modulePath_ + " is from another build of the program";
      dlclose(handle);
      return false;
    }
    // Stored only after the version matches; the handle itself is dropped, so nothing here can
    // unload an accepted module.
    module_ = module;
  }
  output_.reset(module_->create(State()));
  return true;
}

MMRESULT DeferredLiveOutput::Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                                  const PCMWAVEFORMAT& format, MessagePoster& notify) {
  if (!Load()) return MMSYSERR_NODRIVER;
  return output_->Open(device, deviceId, format, notify);
}

MMRESULT DeferredLiveOutput::GetDevCaps(uint32_t deviceId) {
  return output_ ? output_->GetDevCaps(deviceId) : MMSYSERR_NOERROR;
}

}  // namespace chv
