// The device model on the virtual clock: descriptors play in order without gaps, loops and
// break-loop, reset and close rules, finish notifications, and the channel volumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/messages/message_queue.h"
#include "platform/wave/master_gain.h"
#include "platform/wave/offline/offline_wave_out.h"
#include "platform/wave/volume_curve.h"
#include "tests/support/stop_at_once.h"

namespace chv {
namespace {

class Capture final : public FrameSink {
 public:
  void WriteFrames(const int16_t* stereo, uint32_t frames) override {
    for (uint32_t i = 0; i < frames; ++i) {
      left.push_back(stereo[2 * i]);
      right.push_back(stereo[2 * i + 1]);
    }
  }
  std::vector<int16_t> left, right;
};

PCMWAVEFORMAT Format(uint16_t channels, uint16_t bits, uint32_t rate = 8000) {
  PCMWAVEFORMAT f;
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

class DeviceTest : public ::testing::Test {
 protected:
  void Open(const PCMWAVEFORMAT& f) {
    ASSERT_EQ(out.SetVolume(0, 0xFFFFFFFFu), MMSYSERR_NOERROR);
    ASSERT_EQ(out.Open(device, 0, f, queue), MMSYSERR_NOERROR);
  }
  WAVEHDR& Header(std::vector<uint8_t>& data, uintptr_t tag, uint32_t loops = 1) {
    headers.push_back(std::make_unique<WAVEHDR>());
    WAVEHDR& h = *headers.back();
    h.lpData = data.data();
    h.dwBufferLength = static_cast<uint32_t>(data.size());
    h.dwUser = tag;
    h.dwLoops = loops;
    if (loops > 1) h.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    return h;
  }
  void Queue(WAVEHDR& h) {
    ASSERT_EQ(device->PrepareHeader(h), MMSYSERR_NOERROR);
    ASSERT_EQ(device->Write(h), MMSYSERR_NOERROR);
  }
  std::vector<uintptr_t> FinishedTags() {
    std::vector<uintptr_t> tags;
    Message m;
    while (queue.Take(m)) {
      EXPECT_EQ(m.message, MM_WOM_DONE);
      EXPECT_EQ(m.wParam, device->HandleId());
      tags.push_back(reinterpret_cast<WAVEHDR*>(m.lParam)->dwUser);
    }
    return tags;
  }
  void PlayAll() {
    while (out.QueuedHeaders() > 0) out.Advance(1000);
  }

  Capture capture;
  OfflineWaveOut out{&capture};
  MessageQueue queue;
  std::unique_ptr<WaveOutDevice> device;
  std::vector<std::unique_ptr<WAVEHDR>> headers;
};

TEST_F(DeviceTest, PlaysInOrderWithoutGapsHonouringLoops) {
  Open(Format(1, 8));
  std::vector<uint8_t> a{0x81, 0x82, 0x83};
  std::vector<uint8_t> b{0x90};
  WAVEHDR& ha = Header(a, 0, 3);
  WAVEHDR& hb = Header(b, 4);
  Queue(ha);
  Queue(hb);
  PlayAll();
  const std::vector<int16_t> expected{256, 512, 768, 256, 512, 768, 256, 512, 768, 16 * 256};
  EXPECT_EQ(capture.left, expected);
  EXPECT_EQ(capture.right, expected);  // mono on both channels
  EXPECT_EQ(FinishedTags(), (std::vector<uintptr_t>{0, 4}));
  EXPECT_TRUE(ha.dwFlags & WHDR_DONE);
  EXPECT_FALSE(ha.dwFlags & WHDR_INQUEUE);
}

TEST_F(DeviceTest, LoopCountWithoutLoopMarksPlaysOnce) {
  Open(Format(1, 8));
  std::vector<uint8_t> a{0x81, 0x82};
  WAVEHDR& h = Header(a, 0);
  h.dwLoops = 5;  // no marks
  Queue(h);
  PlayAll();
  EXPECT_EQ(capture.left.size(), 2u);
}

TEST_F(DeviceTest, AdvanceStopsRightAfterEachFinish) {
  Open(Format(1, 8));
  std::vector<uint8_t> a(10, 0x80), b(10, 0x80);
  Queue(Header(a, 0));
  Queue(Header(b, 1));
  EXPECT_EQ(out.Advance(100), 10u);
  EXPECT_EQ(FinishedTags(), (std::vector<uintptr_t>{0}));
  EXPECT_EQ(out.Advance(100), 10u);
  EXPECT_EQ(FinishedTags(), (std::vector<uintptr_t>{1}));
  // An empty queue plays silence: time goes on.
  EXPECT_EQ(out.Advance(100), 100u);
  EXPECT_EQ(capture.left.back(), 0);
  EXPECT_EQ(out.FramesPlayed(), 120u);
}

TEST_F(DeviceTest, BreakLoopEndsTheRepeatsAfterThePassInProgress) {
  Open(Format(1, 8));
  std::vector<uint8_t> a(4, 0x90);
  Queue(Header(a, 0, 1000));
  out.Advance(6);  // a pass and a half
  ASSERT_EQ(device->BreakLoop(), MMSYSERR_NOERROR);
  PlayAll();
  EXPECT_EQ(capture.left.size(), 8u);
}

TEST_F(DeviceTest, ResetReturnsEveryQueuedHeaderAndCloseThenSucceeds) {
  Open(Format(2, 16));
  std::vector<uint8_t> a(400), b(400), c(400);
  WAVEHDR& ha = Header(a, 0);
  Queue(ha);
  Queue(Header(b, 1));
  Queue(Header(c, 5));
  out.Advance(10);
  EXPECT_EQ(device->UnprepareHeader(ha), WAVERR_STILLPLAYING);
  EXPECT_EQ(device->Close(), WAVERR_STILLPLAYING);
  EXPECT_EQ(device->Write(ha), WAVERR_STILLPLAYING);
  ASSERT_EQ(device->Reset(), MMSYSERR_NOERROR);
  EXPECT_EQ(FinishedTags(), (std::vector<uintptr_t>{0, 1, 5}));
  EXPECT_EQ(device->UnprepareHeader(ha), MMSYSERR_NOERROR);
  EXPECT_EQ(device->UnprepareHeader(ha), MMSYSERR_NOERROR);  // an unprepared one: harmless
  EXPECT_EQ(device->Write(ha), WAVERR_UNPREPARED);
  EXPECT_EQ(device->Close(), MMSYSERR_NOERROR);
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(device->Write(ha), MMSYSERR_INVALHANDLE);
  // A closed device's handle is never given to the next one.
  const uintptr_t old = device->HandleId();
  device.reset();
  Open(Format(1, 8));
  EXPECT_NE(device->HandleId(), old);
}

TEST_F(DeviceTest, OnlyPlayableFormatsOpenAndOnlyOneDeviceAtATime) {
  EXPECT_EQ(out.Open(device, 0, Format(3, 8), queue), WAVERR_BADFORMAT);
  EXPECT_EQ(out.Open(device, 0, Format(1, 12), queue), WAVERR_BADFORMAT);
  EXPECT_EQ(out.Open(device, 3, Format(1, 8), queue), MMSYSERR_BADDEVICEID);
  ASSERT_EQ(out.Open(device, WAVE_MAPPER, Format(1, 8), queue), MMSYSERR_NOERROR);
  std::unique_ptr<WaveOutDevice> second;
  EXPECT_EQ(out.Open(second, 0, Format(1, 8), queue), MMSYSERR_ALLOCATED);
  uint32_t id = 99;
  EXPECT_EQ(device->GetID(id), MMSYSERR_NOERROR);
  EXPECT_EQ(id, 0u);
}

TEST_F(DeviceTest, ChannelVolumesApplyPerChannelAndRampWithoutJumps) {
  Open(Format(2, 16));
  std::vector<uint8_t> data;
  for (int i = 0; i < 2000; ++i) {  // full-scale left, half-scale right, constant
    data.push_back(0xFF);
    data.push_back(0x7F);
    data.push_back(0x00);
    data.push_back(0x40);
  }
  Queue(Header(data, 0));
  out.Advance(500);
  EXPECT_EQ(capture.left.back(), 32767);
  EXPECT_EQ(capture.right.back(), 16384);
  // Left silent, right down 20 dB.
  const auto minus20 =
      static_cast<uint16_t>(std::lround(65535.0 * std::pow(10.0, -20.0 / 20.0 / kVolumeExponent)));
  out.SetVolume(0, static_cast<uint32_t>(minus20) << 16);
  PlayAll();
  EXPECT_EQ(capture.left.back(), 0);
  EXPECT_NEAR(capture.right.back(), 1638, 2);
  for (size_t i = 1; i < capture.left.size(); ++i)
    ASSERT_LE(std::abs(capture.left[i] - capture.left[i - 1]), 32767 / 32) << i;
}

// A ratio of two channel values is the same number of decibels at any Volume: the pan and the
// level steps the engine computes keep their width when the user turns the sound up.
TEST(VolumeCurve, ARatioOfValuesIsTheSameDecibelsEverywhereAndZeroIsSilence) {
  EXPECT_EQ(ChannelGain(0), 0.0);
  EXPECT_DOUBLE_EQ(ChannelGain(0xFFFF), 1.0);
  auto db = [](int a, int b) {
    return 20 * std::log10(ChannelGain(static_cast<uint16_t>(a)) /
                           ChannelGain(static_cast<uint16_t>(b)));
  };
  // Levels 60 and 40 (a pan of 10 on a level of 50) as Volume 25, 50 and 100 scale them.
  const double wide = 20 * kVolumeExponent * std::log10(1.5);
  for (const int v : {25, 50, 100})
    EXPECT_NEAR(db(60 * v / 100 * 512, 40 * v / 100 * 512), wide, 1e-9) << v;
  for (int level = 1; level < 127; ++level)
    ASSERT_NEAR(db(2 * level * 256, level * 256), 20 * kVolumeExponent * std::log10(2.0), 1e-9)
        << level;
  // The top of the engine's range is within a few tenths of a decibel of unity; the slider's
  // Volume 50 at the running level 100 is about 12 dB below it.
  EXPECT_NEAR(20 * std::log10(ChannelGain(127 * 512)), 0, 0.15);
  EXPECT_NEAR(20 * std::log10(ChannelGain(50 * 512)), -12.2, 0.1);
}

}  // namespace
}  // namespace chv

namespace chv {
namespace {

TEST_F(DeviceTest, EveryLayoutConvertsToStereoSixteenBits) {
  const struct {
    uint16_t channels, bits;
    std::vector<uint8_t> data;
    std::vector<int16_t> left, right;
  } cases[] = {
      {1, 8, {0x00, 0x80, 0xFF}, {-32768, 0, 32512}, {-32768, 0, 32512}},
      {2, 8, {0x00, 0xFF, 0x90, 0x70}, {-32768, 4096}, {32512, -4096}},
      {1,
       16,
       {0x01, 0x80, 0xFF, 0x7F, 0x34, 0x12},
       {-32767, 32767, 0x1234},
       {-32767, 32767, 0x1234}},
      {2, 16, {0x00, 0x80, 0xFF, 0x7F, 0x02, 0x00, 0xFE, 0xFF}, {-32768, 2}, {32767, -2}},
  };
  for (const auto& c : cases) {
    capture.left.clear();
    capture.right.clear();
    Open(Format(c.channels, c.bits));
    std::vector<uint8_t> data = c.data;
    // Long enough for the vectorised loops, plus a byte that is not a whole frame.
    std::vector<uint8_t> longer;
    for (int k = 0; k < 50; ++k) longer.insert(longer.end(), data.begin(), data.end());
    if (c.channels * c.bits > 8) longer.push_back(0x55);
    Queue(Header(longer, 0));
    PlayAll();
    ASSERT_EQ(capture.left.size(), 50 * c.left.size()) << c.channels << "/" << c.bits;
    for (size_t i = 0; i < capture.left.size(); ++i) {
      ASSERT_EQ(capture.left[i], c.left[i % c.left.size()]) << i;
      ASSERT_EQ(capture.right[i], c.right[i % c.right.size()]) << i;
    }
    EXPECT_EQ(FinishedTags(), (std::vector<uintptr_t>{0}));
    ASSERT_EQ(device->Close(), MMSYSERR_NOERROR);
    device.reset();
  }
}

}  // namespace
}  // namespace chv

namespace chv {
namespace {

// The engine's Stop right after its Play (tests/support/stop_at_once.h): every descriptor
// back, the device closed, no box.
TEST(OfflineWaveOut, AStopRightAfterPlayClosesTheDevice) {
  OfflineWaveOut out;
  EXPECT_EQ(test::PlayAndStopAtOnce(out, 3), std::vector<std::string>{});
  EXPECT_FALSE(out.IsOpen());
}

// Handle ids are the process's: the devices of two outputs (the chooser's libpulse and SDL
// outputs, say) never share one, so a late finish or loss report of one is never taken for
// the other's.
TEST(OfflineWaveOut, NoTwoDevicesOfAnyOutputsShareAHandle) {
  OfflineWaveOut first, second;
  MessageQueue queue;
  std::vector<uintptr_t> handles;
  for (int i = 0; i < 2; ++i) {
    for (OfflineWaveOut* out : {&first, &second}) {
      std::unique_ptr<WaveOutDevice> device;
      ASSERT_EQ(out->Open(device, 0, Format(1, 8), queue), MMSYSERR_NOERROR);
      handles.push_back(device->HandleId());
      ASSERT_EQ(device->Close(), MMSYSERR_NOERROR);
    }
  }
  std::sort(handles.begin(), handles.end());
  EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end());
}

TEST(OfflineWaveOut, TimeAloneFinishesDescriptorsWhenRenderingWould) {
  // The same queue played with and without a sink: every finish at the same frame.
  auto finishes = [](FrameSink* sink) {
    OfflineWaveOut out(sink);
    MessageQueue queue;
    std::unique_ptr<WaveOutDevice> device;
    EXPECT_EQ(out.Open(device, 0, Format(1, 8), queue), MMSYSERR_NOERROR);
    std::vector<uint8_t> a(7, 0x90), b(3, 0x70);
    WAVEHDR ha{a.data(), 7, 0, 0, WHDR_BEGINLOOP | WHDR_ENDLOOP, 1000};
    WAVEHDR hb{b.data(), 3, 0, 1, 0, 1};
    for (WAVEHDR* h : {&ha, &hb}) {
      device->PrepareHeader(*h);
      device->Write(*h);
    }
    std::vector<uint64_t> at;
    for (int i = 0; i < 10 && out.QueuedHeaders() > 0; ++i) {
      out.Advance(1000);
      Message m;
      while (queue.Take(m)) at.push_back(out.FramesPlayed());
    }
    return at;
  };
  Capture capture;
  const auto rendered = finishes(&capture);
  EXPECT_EQ(rendered, (std::vector<uint64_t>{7000, 7003}));
  EXPECT_EQ(finishes(nullptr), rendered);
}

// The longest loops a sound can ask for (a whole 16 KB sample, about 98,000 passes: half an
// hour and more) pass in a few steps when nothing is rendered, as in a trace.
TEST(OfflineWaveOut, LongLoopsPassInAFewStepsWithoutASink) {
  OfflineWaveOut out;
  MessageQueue queue;
  std::unique_ptr<WaveOutDevice> device;
  ASSERT_EQ(out.Open(device, 0, Format(1, 8), queue), MMSYSERR_NOERROR);
  std::vector<uint8_t> sample(16383, 0x90);
  WAVEHDR h{sample.data(), 16383, 0, 0, WHDR_BEGINLOOP | WHDR_ENDLOOP, 98301};
  device->PrepareHeader(h);
  device->Write(h);
  while (out.QueuedHeaders() > 0 && out.Steps() < 100) out.Advance(1u << 30);
  EXPECT_EQ(out.QueuedHeaders(), 0u);
  EXPECT_EQ(out.FramesPlayed(), uint64_t{16383} * 98301);
  EXPECT_LE(out.Steps(), 3u);
}

// A sink that lets the device render in place (as the WAV writer does), the other path to it.
class ClaimingCapture final : public FrameSink {
 public:
  void WriteFrames(const int16_t* stereo, uint32_t frames) override {
    frames_.insert(frames_.end(), stereo, stereo + 2 * size_t{frames});
  }
  int16_t* Claim(uint32_t frames) override {
    room_.resize(2 * size_t{frames});
    return room_.data();
  }
  void Commit(uint32_t frames) override { WriteFrames(room_.data(), frames); }
  std::vector<int16_t> frames_, room_;
};

// The same loud, varied sound rendered by two devices, one of them asked to fade after
// `askAt` frames: 16-bit stereo at 8000 Hz looping long enough for the whole render.
std::vector<int16_t> RenderFaded(bool claiming, bool fade, uint64_t askAt, uint32_t delayMs,
                                 uint32_t lengthMs, uint64_t total, bool cancelAtEnd = false) {
  Capture capture;
  ClaimingCapture claim;
  OfflineWaveOut out(claiming ? static_cast<FrameSink*>(&claim) : &capture);
  MessageQueue queue;
  std::unique_ptr<WaveOutDevice> device;
  EXPECT_EQ(out.SetMasterFade(0, 0), MMSYSERR_INVALHANDLE) << "nothing open";
  EXPECT_EQ(out.Open(device, 0, Format(2, 16), queue), MMSYSERR_NOERROR);
  std::vector<uint8_t> data;
  for (int i = 0; i < 997; ++i) {
    const auto v = static_cast<uint16_t>(i * 7919 % 50000 - 25000);
    for (int c = 0; c < 2; ++c) {
      data.push_back(static_cast<uint8_t>(v & 0xFF));
      data.push_back(static_cast<uint8_t>(v >> 8));
    }
  }
  WAVEHDR h{data.data(), static_cast<uint32_t>(data.size()), 0,
            0,           WHDR_BEGINLOOP | WHDR_ENDLOOP,      1000};
  device->PrepareHeader(h);
  device->Write(h);
  auto advanceTo = [&](uint64_t frame) {
    while (out.FramesPlayed() < frame)
      out.Advance(static_cast<uint32_t>(frame - out.FramesPlayed()));
  };
  advanceTo(askAt);
  if (fade) {
    EXPECT_EQ(out.SetMasterFade(delayMs, lengthMs), MMSYSERR_NOERROR);
  }
  advanceTo(total);
  if (cancelAtEnd) {
    EXPECT_EQ(out.CancelMasterFade(), MMSYSERR_NOERROR);
    advanceTo(total + 8000);
  }
  device->Reset();
  device->Close();
  if (!claiming) {
    std::vector<int16_t> frames;
    for (size_t i = 0; i < capture.left.size(); ++i) {
      frames.push_back(capture.left[i]);
      frames.push_back(capture.right[i]);
    }
    return frames;
  }
  return claim.frames_;
}

class OfflineFadeTest : public ::testing::TestWithParam<bool> {};

TEST_P(OfflineFadeTest, ReachesSilenceAtTheAskedFrameAndLeavesEverythingBeforeItsStartAlone) {
  const bool claiming = GetParam();
  // Asked at frame 1000: full level for 250 ms (2000 frames), then a 500 ms fall (4000).
  const std::vector<int16_t> plain = RenderFaded(claiming, false, 1000, 0, 0, 10000);
  const std::vector<int16_t> faded = RenderFaded(claiming, true, 1000, 250, 500, 10000);
  ASSERT_EQ(plain.size(), 2u * 10000);
  ASSERT_EQ(faded.size(), plain.size());
  EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 2 * 3000, faded.begin()));
  EXPECT_NE(faded[2 * 3100], plain[2 * 3100]) << "falling from its start";
  for (size_t i = 2 * 7000; i < faded.size(); ++i) ASSERT_EQ(faded[i], 0) << i / 2;
  EXPECT_TRUE(std::any_of(faded.begin() + 2 * 6900, faded.begin() + 2 * 6950, [](int16_t v) {
    return v != 0;
  })) << "not silent long before its end";
  // Never louder than the sound, and the envelope only falls.
  int prevPeak = 32768;
  for (size_t block = 3000; block < 7000; block += 500) {
    int peak = 0;
    for (size_t f = block; f < block + 500; ++f) {
      ASSERT_LE(std::abs(faded[2 * f]), std::abs(plain[2 * f]) + 1) << f;
      peak = std::max(peak, std::abs(int{faded[2 * f]}));
    }
    EXPECT_LT(peak, prevPeak) << block;
    prevPeak = peak;
  }
}

TEST_P(OfflineFadeTest, CalledOffItRisesBackToTheSoundAsItIs) {
  const bool claiming = GetParam();
  const std::vector<int16_t> plain = RenderFaded(claiming, false, 1000, 0, 0, 10000, true);
  const std::vector<int16_t> faded = RenderFaded(claiming, true, 1000, 0, 500, 10000, true);
  ASSERT_EQ(faded.size(), plain.size());
  // Silent at the cancel (frame 10000); back to the very same frames once the rise is over.
  EXPECT_EQ(faded[2 * 9999], 0);
  const size_t risen = 10000 + 8000 * MasterGain::kRiseMs / 1000;
  EXPECT_NE(faded[2 * (10000 + 1200)], 0);
  EXPECT_TRUE(std::equal(plain.begin() + 2 * risen, plain.end(), faded.begin() + 2 * risen));
}

INSTANTIATE_TEST_SUITE_P(Sinks, OfflineFadeTest, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "InPlace" : "Copied"; });

TEST(OfflineWaveOut, ANewDeviceStartsAtFullLevel) {
  Capture capture;
  OfflineWaveOut out(&capture);
  MessageQueue queue;
  for (int round = 0; round < 2; ++round) {
    std::unique_ptr<WaveOutDevice> device;
    ASSERT_EQ(out.Open(device, 0, Format(1, 8), queue), MMSYSERR_NOERROR);
    std::vector<uint8_t> a(100, 0xC0);
    WAVEHDR h{a.data(), 100, 0, 0, 0, 1};
    device->PrepareHeader(h);
    device->Write(h);
    if (round == 0) {
      ASSERT_EQ(out.SetMasterFade(0, 1), MMSYSERR_NOERROR);
    }
    while (out.QueuedHeaders() > 0) out.Advance(100);
    device->Close();
    EXPECT_EQ(capture.left.back(), round == 0 ? 0 : 64 * 256) << round;
  }
}

}  // namespace
}  // namespace chv
