// The live device's contract (wave.h) on SDL's "dummy" driver, which runs the real audio
// thread and callback at the real pace but sends the sound nowhere: no server needed. What
// comes out is checked end to end in tests/e2e.
#include "platform/wave/sdl/sdl_wave_out.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/messages/message_queue.h"
#include "tests/support/stop_at_once.h"

namespace chv {
namespace {

using std::chrono::milliseconds;

constexpr uint32_t kRate = 11025;

class SdlDeviceContract : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    format = PCMWAVEFORMAT{WAVE_FORMAT_PCM, 1, kRate, kRate, 1, 8};
    ASSERT_EQ(out.Open(device, 0, format, queue), MMSYSERR_NOERROR) << out.LastError();
  }

  void TearDown() override {
    if (!device) return;
    device->Reset();
    EXPECT_EQ(device->Close(), MMSYSERR_NOERROR);
  }

  // A prepared descriptor of `ms` milliseconds of a quiet tone, played `loops` times.
  WAVEHDR& Header(size_t slot, uint32_t ms, uint32_t loops = 1) {
    buffers[slot].assign(kRate * ms / 1000, 0x90);
    WAVEHDR& h = headers[slot];
    h = WAVEHDR{};
    h.lpData = buffers[slot].data();
    h.dwBufferLength = static_cast<uint32_t>(buffers[slot].size());
    h.dwUser = slot;
    h.dwLoops = loops;
    if (loops > 1) h.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    EXPECT_EQ(device->PrepareHeader(h), MMSYSERR_NOERROR);
    return h;
  }

  // Pumps the device as a UI loop does until `count` finishes have been posted, or the
  // (generous) time is up; returns the finished descriptors in the order posted.
  std::vector<WAVEHDR*> WaitForDone(size_t count, milliseconds timeout) {
    std::vector<WAVEHDR*> done;
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      Message m;
      while (queue.Take(m)) {
        EXPECT_EQ(m.message, MM_WOM_DONE);
        EXPECT_EQ(m.wParam, device->HandleId());
        done.push_back(reinterpret_cast<WAVEHDR*>(m.lParam));
      }
      const auto left =
          std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
      if (done.size() >= count || left.count() <= 0) return done;
      pollfd p{out.WakeFd(), POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) > 0) out.Pump();
    }
  }

  PCMWAVEFORMAT format{};
  MessageQueue queue;
  SdlWaveOut out;
  std::unique_ptr<WaveOutDevice> device;
  std::array<std::vector<uint8_t>, 16> buffers;
  std::array<WAVEHDR, 16> headers{};
};

TEST_F(SdlDeviceContract, EachDescriptorFinishesOnceInTheOrderQueued) {
  // Looped, plain, and one shorter than a frame: each finishes exactly once.
  ASSERT_EQ(device->Write(Header(0, 30, 3)), MMSYSERR_NOERROR);
  ASSERT_EQ(device->Write(Header(1, 20)), MMSYSERR_NOERROR);
  ASSERT_EQ(device->Write(Header(2, 0)), MMSYSERR_NOERROR);
  ASSERT_EQ(device->Write(Header(3, 40, 2)), MMSYSERR_NOERROR);
  const std::vector<WAVEHDR*> done = WaitForDone(4, milliseconds(20000));
  ASSERT_EQ(done.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(done[i], &headers[i]);
    EXPECT_EQ(headers[i].dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
  }
  EXPECT_TRUE(WaitForDone(1, milliseconds(200)).empty()) << "a descriptor finished twice";
  // Finished descriptors can be queued again.
  ASSERT_EQ(device->Write(headers[1]), MMSYSERR_NOERROR);
  EXPECT_EQ(WaitForDone(1, milliseconds(20000)).size(), 1u);
}

// Reset returns every descriptor at once, each with its notification, in queue order; after
// it the descriptors are the engine's again (they can be unprepared, the device closed).
TEST_F(SdlDeviceContract, ResetReturnsEveryDescriptorAtOnce) {
  for (size_t i = 0; i < 6; ++i) ASSERT_EQ(device->Write(Header(i, 2000)), MMSYSERR_NOERROR);
  EXPECT_EQ(device->UnprepareHeader(headers[0]), WAVERR_STILLPLAYING);
  EXPECT_EQ(device->Close(), WAVERR_STILLPLAYING);
  ASSERT_EQ(device->Reset(), MMSYSERR_NOERROR);
  ASSERT_EQ(queue.Size(), 6u) << "Reset returned before handing back every descriptor";
  const std::vector<WAVEHDR*> done = WaitForDone(6, milliseconds(0));
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(done[i], &headers[i]);
    EXPECT_EQ(headers[i].dwFlags & WHDR_INQUEUE, 0u);
    EXPECT_EQ(device->UnprepareHeader(headers[i]), MMSYSERR_NOERROR);
  }
  EXPECT_EQ(device->Close(), MMSYSERR_NOERROR);
  EXPECT_EQ(device->Write(headers[0]), MMSYSERR_INVALHANDLE);
  device.reset();
}

TEST_F(SdlDeviceContract, BreakLoopEndsTheRepetitions) {
  // 2000 passes of 10 ms would take 20 s; broken, it ends with the pass it is in.
  ASSERT_EQ(device->Write(Header(0, 10, 2000)), MMSYSERR_NOERROR);
  ASSERT_EQ(device->Write(Header(1, 10)), MMSYSERR_NOERROR);
  EXPECT_TRUE(WaitForDone(1, milliseconds(100)).empty());
  ASSERT_EQ(device->BreakLoop(), MMSYSERR_NOERROR);
  const std::vector<WAVEHDR*> done = WaitForDone(2, milliseconds(10000));
  ASSERT_EQ(done.size(), 2u) << "the loop went on";
  EXPECT_EQ(done[0], &headers[0]);
  EXPECT_EQ(done[1], &headers[1]) << "the descriptor after the loop did not play";
}

TEST_F(SdlDeviceContract, OneDeviceAtATimeWithItsOwnHandle) {
  std::unique_ptr<WaveOutDevice> second;
  EXPECT_EQ(out.Open(second, 0, format, queue), MMSYSERR_ALLOCATED);
  EXPECT_EQ(out.SetVolume(3, 0), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(out.SetVolume(0, 0x80008000u), MMSYSERR_NOERROR);
  EXPECT_EQ(out.GetDevCaps(0), MMSYSERR_NOERROR);
  uint32_t id = 7;
  EXPECT_EQ(device->GetID(id), MMSYSERR_NOERROR);
  EXPECT_EQ(id, 0u);

  const uintptr_t first = device->HandleId();
  ASSERT_EQ(device->Close(), MMSYSERR_NOERROR);
  device.reset();
  PCMWAVEFORMAT bad = format;
  bad.wBitsPerSample = 12;
  EXPECT_EQ(out.Open(device, 0, bad, queue), WAVERR_BADFORMAT);
  ASSERT_EQ(out.Open(device, 0, format, queue), MMSYSERR_NOERROR);
  EXPECT_NE(device->HandleId(), first) << "a late message of the old device would pass";
}

TEST_F(SdlDeviceContract, RefusesMoreDescriptorsThanItCanHold) {
  size_t accepted = 0;
  for (size_t i = 0; i < headers.size(); ++i) {
    Header(i, 2000);
    if (device->Write(headers[i]) == MMSYSERR_NOERROR) ++accepted;
  }
  EXPECT_EQ(accepted, headers.size());
  // The mixer holds 32: write the same descriptors' copies until refused.
  std::array<WAVEHDR, 32> more{};
  size_t extra = 0;
  for (WAVEHDR& h : more) {
    h = headers[0];
    h.dwFlags = WHDR_PREPARED;
    if (device->Write(h) != MMSYSERR_NOERROR) break;
    ++extra;
  }
  EXPECT_EQ(accepted + extra, 32u);
  ASSERT_EQ(device->Reset(), MMSYSERR_NOERROR);
  EXPECT_EQ(queue.Size(), 32u);
}

// The engine's Stop right after its Play (tests/support/stop_at_once.h), before the audio
// thread has taken every descriptor: each comes back, and the device closes.
TEST(SdlWaveOut, AStopRightAfterPlayClosesTheDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlWaveOut out;
  EXPECT_EQ(test::PlayAndStopAtOnce(out, 5), std::vector<std::string>{});
}

}  // namespace
}  // namespace chv
