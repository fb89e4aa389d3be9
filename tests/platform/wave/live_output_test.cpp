// The contract the live outputs share, on a stack of outputs of the test's own (an outer one
// standing for an inner one that opens the devices, as the loader stands for the chooser):
// whichever output of the stack is called, the volume, the master fade and Pump reach the one
// open device; the volume kept is the one the next device starts at; the wake descriptor,
// the interrupt descriptor and the reason of the last failed Open are one for the stack.
#include "platform/wave/live_output.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <tuple>
#include <vector>

#include "platform/messages/message_queue.h"
#include "platform/wave/master_gain.h"

namespace chv {
namespace {

constexpr PCMWAVEFORMAT kFormat{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8};

class Inner;

// A device that records what reaches it.
class FakeDevice final : public LiveDevice {
 public:
  FakeDevice(Inner& owner, MessagePoster& notify, uint32_t volume)
      : LiveDevice(notify, 0), volumes{volume}, owner_(owner) {}
  ~FakeDevice() override;

  MMRESULT BreakLoop() override { return MMSYSERR_NOERROR; }
  MMRESULT Reset() override { return MMSYSERR_NOERROR; }
  MMRESULT Close() override;
  void SetVolume(uint32_t value) override { volumes.push_back(value); }
  bool SetMasterFade(bool rise, uint32_t delayMs, uint32_t lengthMs) override {
    fades.emplace_back(rise, delayMs, lengthMs);
    return acceptFades;
  }
  void Pump() override { ++pumps; }

  std::vector<uint32_t> volumes;  // the one it started at, then each set
  std::vector<std::tuple<bool, uint32_t, uint32_t>> fades;
  bool acceptFades = true;
  int pumps = 0;

 protected:
  MMRESULT Submit(WAVEHDR&) override { return MMSYSERR_NOERROR; }

 private:
  Inner& owner_;
};

// The output that opens the devices, sharing the stack's state.
class Inner final : public LiveOutput {
 public:
  explicit Inner(LiveOutputState& shared) : LiveOutput(shared) {}
  MMRESULT Open(std::unique_ptr<WaveOutDevice>& device, uint32_t, const PCMWAVEFORMAT&,
                MessagePoster& notify) override {
    interruptFdSeen = State().interruptFd;
    if (State().device) return MMSYSERR_ALLOCATED;
    if (fail) {
      State().lastError = "no server here";
      return MMSYSERR_NODRIVER;
    }
    State().lastError.clear();
    auto created = std::make_unique<FakeDevice>(*this, notify, State().volume);
    open = created.get();
    Attach(open);
    device = std::move(created);
    return MMSYSERR_NOERROR;
  }
  MMRESULT GetDevCaps(uint32_t) override { return MMSYSERR_NOERROR; }
  void Gone(FakeDevice* d) {
    if (open == d) open = nullptr;
    Detach(d);
  }
  // The open device's own thread has something for the user-interface thread.
  void WakeFromTheAudioThread() { State().wake.Signal(); }

  FakeDevice* open = nullptr;
  bool fail = false;
  int interruptFdSeen = -2;
};

FakeDevice::~FakeDevice() {
  owner_.Gone(this);
}
MMRESULT FakeDevice::Close() {
  const MMRESULT r = MarkClosed();
  if (r == MMSYSERR_NOERROR) owner_.Gone(this);
  return r;
}

// The outermost output: makes the state, opens through the inner one.
class Outer final : public LiveOutput {
 public:
  Outer() : inner(State()) {}
  MMRESULT Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                const PCMWAVEFORMAT& format, MessagePoster& notify) override {
    return inner.Open(device, deviceId, format, notify);
  }
  MMRESULT GetDevCaps(uint32_t deviceId) override { return inner.GetDevCaps(deviceId); }
  Inner inner;
};

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

class LiveOutputStack : public testing::Test {
 protected:
  Outer outer;
  Inner& inner = outer.inner;
  MessageQueue queue;
};

TEST_F(LiveOutputStack, VolumeAndFadesReachTheOpenDeviceFromEitherOutput) {
  EXPECT_EQ(outer.SetMasterFade(0, 1000), MMSYSERR_INVALHANDLE) << "no device is open";
  EXPECT_EQ(inner.CancelMasterFade(), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(outer.SetVolume(0, 0x11112222u), MMSYSERR_NOERROR);  // kept for the device
  std::unique_ptr<WaveOutDevice> device;
  ASSERT_EQ(outer.Open(device, 0, kFormat, queue), MMSYSERR_NOERROR);
  FakeDevice* d = inner.open;
  ASSERT_EQ(d, device.get());
  EXPECT_EQ(outer.SetVolume(0, 0x33334444u), MMSYSERR_NOERROR);
  EXPECT_EQ(inner.SetVolume(WAVE_MAPPER, 0x55556666u), MMSYSERR_NOERROR);
  EXPECT_EQ(outer.SetVolume(3, 0x77778888u), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(d->volumes, (std::vector<uint32_t>{0x11112222u, 0x33334444u, 0x55556666u}));

  EXPECT_EQ(outer.SetMasterFade(200, 1000), MMSYSERR_NOERROR);
  EXPECT_EQ(inner.CancelMasterFade(), MMSYSERR_NOERROR);
  d->acceptFades = false;
  EXPECT_EQ(outer.SetMasterFade(0, 10), MMSYSERR_NOMEM) << "a request the device could not take";
  using Fade = std::tuple<bool, uint32_t, uint32_t>;
  EXPECT_EQ(d->fades, (std::vector<Fade>{
                          {false, 200, 1000}, {true, 0, MasterGain::kRiseMs}, {false, 0, 10}}));

  // One device at a time for the stack, whichever output is asked.
  std::unique_ptr<WaveOutDevice> second;
  EXPECT_EQ(inner.Open(second, 0, kFormat, queue), MMSYSERR_ALLOCATED);
  ASSERT_EQ(device->Close(), MMSYSERR_NOERROR);
  EXPECT_EQ(outer.SetMasterFade(0, 1000), MMSYSERR_INVALHANDLE) << "a closed device is gone";
  device.reset();
  ASSERT_EQ(outer.Open(device, 0, kFormat, queue), MMSYSERR_NOERROR);
  EXPECT_EQ(inner.open->volumes, std::vector<uint32_t>{0x55556666u}) << "the volume kept";
}

TEST_F(LiveOutputStack, PumpDrainsTheOneWakeDescriptorThenPumpsTheDevice) {
  EXPECT_EQ(outer.WakeFd(), inner.WakeFd());
  ASSERT_GE(outer.WakeFd(), 0);
  inner.WakeFromTheAudioThread();
  EXPECT_TRUE(Readable(outer.WakeFd()));
  outer.Pump();  // nothing open: only drained
  EXPECT_FALSE(Readable(outer.WakeFd()));

  std::unique_ptr<WaveOutDevice> device;
  ASSERT_EQ(outer.Open(device, 0, kFormat, queue), MMSYSERR_NOERROR);
  EXPECT_EQ(outer.WakeFd(), inner.WakeFd()) << "the same descriptor before and after an Open";
  inner.WakeFromTheAudioThread();
  outer.Pump();
  EXPECT_FALSE(Readable(outer.WakeFd()));
  EXPECT_EQ(inner.open->pumps, 1);
  inner.Pump();
  EXPECT_EQ(inner.open->pumps, 2);
  ASSERT_EQ(device->Close(), MMSYSERR_NOERROR);
}

TEST_F(LiveOutputStack, TheInterruptDescriptorAndTheLastErrorAreTheStacks) {
  outer.SetInterruptFd(7);
  inner.fail = true;
  std::unique_ptr<WaveOutDevice> device;
  EXPECT_EQ(outer.Open(device, 0, kFormat, queue), MMSYSERR_NODRIVER);
  EXPECT_EQ(inner.interruptFdSeen, 7);
  EXPECT_EQ(outer.LastError(), "no server here");
  inner.fail = false;
  ASSERT_EQ(outer.Open(device, 0, kFormat, queue), MMSYSERR_NOERROR);
  EXPECT_EQ(outer.LastError(), "");
  ASSERT_EQ(device->Close(), MMSYSERR_NOERROR);
}

}  // namespace
}  // namespace chv
