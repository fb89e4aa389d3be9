// The desktop program's live output, loaded at the first Open: nothing is loaded before it;
// a module that is missing or is not one fails that Open as an output that cannot be opened,
// with the reason, and the next Open tries again; the real module plays and its finishes
// arrive through the descriptor that was there from the start. No sound server: SDL plays on
// its "dummy" driver, as in live_wave_out_test.
#include "platform/wave/live/deferred_live_output.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/messages/message_queue.h"
#include "tests/support/stop_at_once.h"

namespace chv {
namespace {

constexpr PCMWAVEFORMAT kFormat{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8};

class DeferredLiveOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/chirrava-deferred-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    for (const char* name : {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_CLIENTCONFIG",
                             "PULSE_COOKIE", "DISPLAY", "WAYLAND_DISPLAY", "CHIRRAVA_AUDIO"})
      unsetenv(name);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
  MessageQueue queue;
};

// Either way the program goes on as with an output that cannot be opened: the engine shows
// its "Can't open wave device" box, and Play can be pressed again.
TEST_F(DeferredLiveOutputTest, AModuleThatCannotBeLoadedFailsEachOpenWithItsReason) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // nullopt: no file
  };
  for (const Case& c : {Case{"missing", std::nullopt}, Case{"not a module", "not an ELF file"}}) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/chirrava-live.so";
    std::filesystem::remove(path);
    if (c.content) std::ofstream(path) << *c.content;
    DeferredLiveOutput out(path);
    EXPECT_GE(out.WakeFd(), 0);
    EXPECT_EQ(out.GetDevCaps(0), MMSYSERR_NOERROR);  // as the live output before an Open
    EXPECT_EQ(out.SetVolume(0, 0x80008000u), MMSYSERR_NOERROR);
    EXPECT_EQ(out.SetMasterFade(0, 1000), MMSYSERR_INVALHANDLE);  // no device is open
    EXPECT_EQ(out.CancelMasterFade(), MMSYSERR_INVALHANDLE);
    for (int attempt = 0; attempt < 2; ++attempt) {
      std::unique_ptr<WaveOutDevice> device;
      EXPECT_EQ(out.Open(device, 0, kFormat, queue), MMSYSERR_NODRIVER);
      EXPECT_EQ(device, nullptr);
      EXPECT_FALSE(out.Loaded());
      EXPECT_NE(out.LastError().find("cannot load the sound output"), std::string::npos)
          << out.LastError();
      EXPECT_NE(out.LastError().find(path), std::string::npos) << out.LastError();
    }
  }
}

TEST_F(DeferredLiveOutputTest, TheModuleLoadsAtTheFirstOpenAndItsFinishesWakeTheCaller) {
  DeferredLiveOutput out(CHIRRAVA_LIVE_MODULE);
  const int wake = out.WakeFd();
  ASSERT_GE(wake, 0);
  EXPECT_FALSE(out.Loaded());
  out.Pump();  // nothing loaded: nothing to do
  std::unique_ptr<WaveOutDevice> device;
  ASSERT_EQ(out.Open(device, 0, kFormat, queue), MMSYSERR_NOERROR) << out.LastError();
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(out.Loaded());
  EXPECT_EQ(out.LastError(), "");
  EXPECT_EQ(out.WakeFd(), wake);
  // The open device's fade is the loaded output's.
  EXPECT_EQ(out.SetMasterFade(0, 1000), MMSYSERR_NOERROR);
  EXPECT_EQ(out.CancelMasterFade(), MMSYSERR_NOERROR);

  std::vector<uint8_t> samples(1102, 0x80);  // 0.1 s of silence
  WAVEHDR header;
  header.lpData = samples.data();
  header.dwBufferLength = static_cast<uint32_t>(samples.size());
  ASSERT_EQ(device->PrepareHeader(header), MMSYSERR_NOERROR);
  ASSERT_EQ(device->Write(header), MMSYSERR_NOERROR);
  // Its finish is delivered by Pump, once the descriptor from before the load says so.
  Message done{};
  for (int i = 0; i < 100 && !queue.Take(done); ++i) {
    pollfd p{wake, POLLIN, 0};
    if (poll(&p, 1, 100) == 1) out.Pump();
  }
  EXPECT_EQ(done.message, MM_WOM_DONE);
  EXPECT_EQ(done.wParam, device->HandleId());
  EXPECT_EQ(device->UnprepareHeader(header), MMSYSERR_NOERROR);
  EXPECT_EQ(device->Close(), MMSYSERR_NOERROR);
}

// The engine's Stop right after its Play through the loader, the first Open loading the
// module (tests/support/stop_at_once.h): every descriptor back, and the device closed.
TEST_F(DeferredLiveOutputTest, AStopRightAfterPlayClosesTheDevice) {
  DeferredLiveOutput out(CHIRRAVA_LIVE_MODULE);
  EXPECT_EQ(test::PlayAndStopAtOnce(out, 3), std::vector<std::string>{});
  EXPECT_TRUE(out.Loaded());
}

}  // namespace
}  // namespace chv
