#pragma once
// PipeWire with its PulseAudio service, as most desktops now run it, for the test alone
// (sound_server.h): pipewire, wireplumber and pipewire-pulse on a session bus of their own,
// with their own runtime folder, home and configuration, and a null sink made through the
// PulseAudio service, as the PulseAudio daemon's is.
//
// The graph runs at the sink's rate, so that nothing is resampled, with a quantum of the same
// length as a desktop's 1024 frames at 48 kHz (about 21 ms; the largest twice that). The
// session manager watches no devices (no cards, cameras or Bluetooth here) but does what it
// does on a desktop for streams: it links them, keeps the chosen default and suspends idle
// nodes.
#include <string>
#include <vector>

#include "tests/e2e/sound_server.h"
#include "tests/support/announcing_server.h"
#include "tests/support/processes.h"

namespace chv::test::e2e {

class PipeWireServer final : public SoundServer {
 public:
  explicit PipeWireServer(uint32_t sampleRate);
  ~PipeWireServer() override;

  const char* Name() const override { return "PipeWire"; }
  bool Start(std::string& why) override;
  // The whole stack goes, pipewire-pulse (which the clients talk to) first with `signal`.
  void Kill(int signal) override;
  bool Running() override { return pulse_.Running(); }
  // pipewire-pulse, which answers the clients, and pipewire, which plays.
  void Freeze(bool frozen) override;
  std::vector<pid_t> Pids() override;
  // The null sink runs, and its monitor records, whether or not anything plays.
  bool RecordsOnlyWhilePlaying() const override { return false; }

 private:
  // The environment of the servers themselves: the client's and the private bus.
  EnvChanges ServerEnv() const;
  bool WriteConfiguration(std::string& why) const;
  bool StartProcess(Child& child, const std::string& program, std::string& why);
  void StopAll(int signal);

  AnnouncingServer bus_;
  std::string busAddress_;
  Child pipewire_, wireplumber_, pulse_;
};

// Why PipeWire's stack cannot run here, or "" when it can be tried.
std::string PipeWireUnavailableReason();

}  // namespace chv::test::e2e
