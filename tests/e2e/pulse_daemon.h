#pragma once
// A PulseAudio daemon of the test's own (sound_server.h): a null sink "chirrava_test" whose
// monitor can be recorded, and no other modules.
#include <chrono>
#include <string>

#include "tests/e2e/sound_server.h"
#include "tests/support/processes.h"

namespace chv::test::e2e {

class PulseDaemon final : public SoundServer {
 public:
  explicit PulseDaemon(uint32_t sampleRate);
  ~PulseDaemon() override;

  const char* Name() const override { return "PulseAudio"; }
  bool Start(std::string& why) override;
  void Kill(int signal) override;
  bool Running() override { return daemon_.Running(); }
  void Freeze(bool frozen) override;
  std::vector<pid_t> Pids() override { return {daemon_.Pid()}; }
  // The null sink runs only while a stream plays into it.
  bool RecordsOnlyWhilePlaying() const override { return true; }

 private:
  bool Answers() const;

  Child daemon_;
};

// Why a PulseAudio daemon cannot run here, or "" when one can be tried.
std::string PulseUnavailableReason();

}  // namespace chv::test::e2e
