// A source of a stream: at the stream's own rate it is the descriptor mixer, frame for frame;
// at another rate it is the descriptor mixer's frames through the resampler, however it is
// asked and stopped, and mixed again from a checkpoint it gives the same frames; a rise from
// silence is a ramp over its first frames.
#include "platform/wave/source_mixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <vector>

namespace chv {
namespace {

PCMWAVEFORMAT Format(uint16_t channels, uint16_t bits, uint32_t rate) {
  PCMWAVEFORMAT f;
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// Descriptors of a smooth, varied signal (a resampled one must not clip), one with loops.
class Queue {
 public:
  explicit Queue(const PCMWAVEFORMAT& f) {
    for (int d = 0; d < 5; ++d) {
      data_.push_back(std::make_unique<std::vector<uint8_t>>());
      std::vector<uint8_t>& bytes = *data_.back();
      const uint32_t frames = 300 + 211 * d;
      for (uint32_t i = 0; i < frames * f.nChannels; ++i) {
        const double v = 0.45 * std::sin(0.05 * i * (d + 1));
        if (f.wBitsPerSample == 8) {
          bytes.push_back(static_cast<uint8_t>(std::lround(128 + 127 * v)));
        } else {
          const auto s = static_cast<int16_t>(std::lround(32767 * v));
          bytes.push_back(static_cast<uint8_t>(s & 0xFF));
          bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
        }
      }
      auto h = std::make_unique<WAVEHDR>();
      h->lpData = bytes.data();
      h->dwBufferLength = static_cast<uint32_t>(bytes.size());
      h->dwLoops = d == 2 ? 3 : 1;
      if (d == 2) h->dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
      headers_.push_back(std::move(h));
    }
  }
  template <typename M>
  void PushAll(M& m) {
    for (auto& h : headers_) ASSERT_TRUE(m.Push(*h));
  }

 private:
  std::vector<std::unique_ptr<std::vector<uint8_t>>> data_;
  std::vector<std::unique_ptr<WAVEHDR>> headers_;
};

// Renders in pieces of `piece` frames, stopping at every finish, until `frames` are out.
template <typename M>
std::vector<int16_t> RenderAll(M& m, uint32_t frames, uint32_t piece, int* finishes = nullptr) {
  std::vector<int16_t> out;
  std::vector<int16_t> buf(2 * piece);
  while (out.size() / 2 < frames) {
    const uint32_t want = std::min<uint32_t>(piece, frames - static_cast<uint32_t>(out.size() / 2));
    const uint32_t n = m.Render(buf.data(), want, true, [&](WAVEHDR*) {
      if (finishes) ++*finishes;
    });
    out.insert(out.end(), buf.begin(), buf.begin() + 2 * n);
  }
  return out;
}

TEST(SourceMixer, AtTheStreamsRateItIsTheDescriptorMixer) {
  const PCMWAVEFORMAT f = Format(1, 8, 11025);
  Queue qa(f), qb(f);
  DescriptorMixer plain(f);
  SourceMixer source(f, 11025);
  qa.PushAll(plain);
  qb.PushAll(source);
  EXPECT_FALSE(source.Resamples());
  EXPECT_EQ(RenderAll(source, 4000, 97), RenderAll(plain, 4000, 97));
}

TEST(SourceMixer, AtAnotherRateItIsTheSoundsFramesThroughTheResampler) {
  struct Case {
    uint32_t soundRate, streamRate;
    uint16_t channels, bits;
  };
  for (const Case c :
       {Case{11025, 22050, 1, 8}, Case{22050, 11025, 2, 8}, Case{22050, 48000, 2, 16}}) {
    SCOPED_TRACE(std::to_string(c.soundRate) + " to " + std::to_string(c.streamRate));
    const PCMWAVEFORMAT f = Format(c.channels, c.bits, c.soundRate);
    // The reference: the sound's own frames, all of them, then resampled in one go.
    Queue qa(f);
    DescriptorMixer plain(f);
    qa.PushAll(plain);
    const uint64_t soundFrames = 300 + 511 + 3 * 722 + 933 + 1144;
    const std::vector<int16_t> own =
        RenderAll(plain, static_cast<uint32_t>(soundFrames) + 500, 1000);
    Resampler rs(c.soundRate, c.streamRate);
    std::vector<int16_t> want;
    int16_t frame[2];
    for (size_t i = 0; i < own.size() / 2; ++i) {
      while (rs.Ready() > 0) {
        rs.Produce(frame);
        want.insert(want.end(), frame, frame + 2);
      }
      rs.Push(&own[2 * i]);
    }
    const auto frames = static_cast<uint32_t>(soundFrames * c.streamRate / c.soundRate);
    want.resize(2 * size_t{frames});

    // Stopped at every finish and asked in odd pieces, it gives the same.
    for (uint32_t piece : {1u, 37u, 500u}) {
      Queue q(f);
      SourceMixer source(f, c.streamRate);
      q.PushAll(source);
      int finishes = 0;
      EXPECT_EQ(RenderAll(source, frames, piece, &finishes), want) << "pieces of " << piece;
      EXPECT_EQ(finishes, 5);
    }

    // Mixed again from a checkpoint taken half way, before the queue runs dry, with the
    // finishes in between not reported again.
    Queue q(f);
    SourceMixer source(f, c.streamRate);
    q.PushAll(source);
    std::vector<int16_t> first = RenderAll(source, frames / 2, 64);
    const SourceMixer::Checkpoint cp = source.TakeCheckpoint();
    int before = 0;
    const std::vector<int16_t> rest = RenderAll(source, frames * 3 / 10, 64, &before);
    ASSERT_GT(before, 0);
    ASSERT_TRUE(source.Rewind(cp));
    int again = 0;
    EXPECT_EQ(RenderAll(source, frames * 3 / 10, 300, &again), rest);
    EXPECT_EQ(again, 0);
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), want.begin()));
  }
}

TEST(SourceMixer, ARiseFromSilenceRampsItsFirstFramesAndLeavesTheRestAlone) {
  const PCMWAVEFORMAT f = Format(2, 16, 22050);
  for (uint32_t stream : {22050u, 44100u}) {
    SCOPED_TRACE(stream);
    Queue qa(f), qb(f);
    SourceMixer plain(f, stream), rising(f, stream);
    qa.PushAll(plain);
    qb.PushAll(rising);
    rising.RiseFromSilence();
    const std::vector<int16_t> a = RenderAll(plain, 1000, 23);
    const std::vector<int16_t> b = RenderAll(rising, 1000, 23);
    constexpr uint32_t kRamp = SourceMixer::kRampFrames;
    for (uint32_t i = 0; i < kRamp; ++i)
      for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(b[2 * i + ch], a[2 * i + ch] * static_cast<int>(i + 1) / static_cast<int>(kRamp))
            << "frame " << i;
    EXPECT_TRUE(std::equal(a.begin() + 2 * kRamp, a.end(), b.begin() + 2 * kRamp));
  }
}

}  // namespace
}  // namespace chv
