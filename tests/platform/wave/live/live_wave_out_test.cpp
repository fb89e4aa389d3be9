// Which live output plays, and how long an Open may take, with no sound server running: the
// private runtime folder holds nothing, or a socket that takes connections and never answers
// (a frozen server). SDL plays on its "dummy" driver. Real servers are in tests/e2e.
#include "platform/wave/live/live_wave_out.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/messages/message_queue.h"
#include "tests/support/stop_at_once.h"

namespace chv {
namespace {

constexpr PCMWAVEFORMAT kFormat{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8};

class NoServer : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/chirrava-live-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // Nothing may lead libpulse to a server of the caller's session.
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    for (const char* name : {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_CLIENTCONFIG",
                             "PULSE_COOKIE", "DISPLAY", "WAYLAND_DISPLAY"})
      unsetenv(name);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    if (listener >= 0) close(listener);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // A server socket where libpulse looks, which accepts connections and never says a word.
  void ListenSilently() {
    const std::string folder = dir + "/pulse";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = folder + "/native";
    ASSERT_LT(path.size(), sizeof a.sun_path);
    path.copy(a.sun_path, path.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 8), 0);
  }

  std::string dir;
  int listener = -1;
  MessageQueue queue;
};

struct ChoiceCase {
  const char* name;
  LiveChoice choice;
  MMRESULT result;
  const char* used;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

class ChoiceWithoutServer : public NoServer, public testing::WithParamInterface<ChoiceCase> {};

// Where nothing answers, SDL plays, unless the server's stream was asked for by name.
TEST_P(ChoiceWithoutServer, FallsBackToSdlUnlessPulseIsRequired) {
  LiveWaveOut out(GetParam().choice);
  std::unique_ptr<WaveOutDevice> device;
  EXPECT_EQ(out.Open(device, 0, kFormat, queue), GetParam().result) << out.LastError();
  EXPECT_STREQ(out.Used(), GetParam().used);
  EXPECT_EQ(device != nullptr, GetParam().result == MMSYSERR_NOERROR);
  if (GetParam().result != MMSYSERR_NOERROR) {
    EXPECT_FALSE(out.LastError().empty());
  }
  if (device) {
    EXPECT_EQ(device->Close(), MMSYSERR_NOERROR);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ChoiceWithoutServer,
    testing::Values(ChoiceCase{"Auto", LiveChoice::kAuto, MMSYSERR_NOERROR, "sdl"},
                    ChoiceCase{"Sdl", LiveChoice::kSdl, MMSYSERR_NOERROR, "sdl"},
                    ChoiceCase{"Pulse", LiveChoice::kPulse, MMSYSERR_NODRIVER, ""}),
    [](const testing::TestParamInfo<ChoiceCase>& p) { return std::string(p.param.name); });

// A server that takes the connection and then never answers: Open gives up after its bound
// instead of hanging the caller, and does not try SDL, which would find the same server.
TEST_F(NoServer, AServerThatNeverAnswersFailsTheOpen) {
  ListenSilently();
  LiveWaveOut out(LiveChoice::kAuto);
  std::unique_ptr<WaveOutDevice> device;
  EXPECT_EQ(out.Open(device, 0, kFormat, queue), MMSYSERR_ALLOCATED);
  EXPECT_EQ(device, nullptr);
  EXPECT_STREQ(out.Used(), "");
  EXPECT_NE(out.LastError().find("did not answer"), std::string::npos) << out.LastError();
}

// The engine's Stop right after its Play through the chooser (tests/support/stop_at_once.h):
// every descriptor back from whichever output it chose, and the device closed.
TEST_F(NoServer, AStopRightAfterPlayClosesTheDevice) {
  LiveWaveOut out(LiveChoice::kAuto);
  EXPECT_EQ(test::PlayAndStopAtOnce(out, 3), std::vector<std::string>{});
  EXPECT_STREQ(out.Used(), "sdl");
}

}  // namespace
}  // namespace chv
