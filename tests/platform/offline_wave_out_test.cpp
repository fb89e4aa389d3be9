// The device model on the virtual clock: descriptors play in order without gaps, loops and
// break-loop, reset and close rules, finish notifications, and the channel volumes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/post/message_queue.h"
#include "platform/wave/offline_wave_out.h"
#include "platform/wave/volume_curve.h"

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

}  // namespace
}  // namespace chv
