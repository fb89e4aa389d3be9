/*
 * Synthesises the test recordings sample by sample and writes them out through libsndfile. Each
 * maker seeds its own generator, adds its layers into buffers of doubles and converts them to
 * float at the end. The draws come from that one generator in a fixed order, so the same length
 * and seed give the same samples, and a draw added or moved changes what follows it. Rain, Drone
 * and Voices end by scaling to a set peak; Calls keeps its levels and notes when each call begins
 * and ends. Write takes a finished Recording and leaves it unchanged.
 */
#include "tests/tools/importer/test_recordings.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "tools/chvtool/convert.h"
#include "tools/synth/dsp.h"

namespace chv::testset {

namespace {

using synth::Biquad;
using synth::kPi;
using synth::Rng;

// Decibels to an amplitude factor, hence the 20: -20 gives 0.1 and -6 about 0.5.
double Db(double db) {
  return std::pow(10.0, db / 20.0);
}

size_t FramesOf(double seconds, uint32_t rate) {
  return static_cast<size_t>(seconds * rate);
}

void ScaleToPeak(std::vector<float>& s, double peakDb) {
  // The tiny floor keeps an empty or all-zero buffer from dividing by zero; it then stays silent.
  float peak = 1e-9f;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  const auto g = static_cast<float>(Db(peakDb) / peak);
  for (float& v : s) v *= g;
}

}  // namespace

Recording Rain(double seconds, uint64_t seed) {
  Recording r;
  r.rate = 44100;
  r.channels = 2;
  const size_t n = FramesOf(seconds, r.rate);
  Rng rng(seed);
  // The bed: pink noise between 200 Hz and 7 kHz, partly the same on both sides.
  std::vector<double> left(n), right(n);
  // Both sides share common and add their own noise at 0.7, so about two thirds of each side's bed
  // power, 1 / 1.49, is the same.
  synth::PinkNoise common, ownL, ownR;
  // The filters carry state from sample to sample, so each side needs its own pair.
  Biquad hpL = Biquad::HighPass(r.rate, 200), hpR = Biquad::HighPass(r.rate, 200);
  Biquad lpL = Biquad::LowPass(r.rate, 7000), lpR = Biquad::LowPass(r.rate, 7000);
  const synth::Signal intensity = synth::SlowCurve(n, r.rate, 8, 0.75, 1.3, rng);
  for (size_t i = 0; i < n; ++i) {
    const double c = common.Process(rng.Normal());
    left[i] = 0.05 * intensity[i] * lpL.Process(hpL.Process(c + 0.7 * ownL.Process(rng.Normal())));
    right[i] = 0.05 * intensity[i] * lpR.Process(hpR.Process(c + 0.7 * ownR.Process(rng.Normal())));
  }
  // Drops: a Poisson stream whose rate follows the intensity, each a burst of noise ringing
  // at its own pitch for a few milliseconds, from its own place.
  double t = 0;
  for (;;) {
    // Exponential waiting times with a mean of 1/380 s make the stream Poisson. Taking 1 - u keeps
    // a draw of 0 from reaching log(0).
    t += -std::log(1 - rng.Uniform()) / 380.0;
    const auto at = static_cast<size_t>(t * r.rate);
    if (at >= n) break;
    // Thins the stream: a drop stays with probability intensity / 1.3, which leaves about 219 a
    // second at 0.75 and 380 at 1.3. The 1.3 has to match the top of the curve above.
    if (rng.Uniform() * 1.3 > intensity[at]) continue;
    const double hz = rng.Uniform(1200, 6500);
    Biquad ring = Biquad::BandPass(r.rate, hz, rng.Uniform(1.5, 4));
    const double decay = rng.Uniform(0.002, 0.010) * r.rate;
    const double amp = Db(rng.Uniform(-34, -14));
    const double pan = rng.Uniform(0, 1);
    // After six decay times the burst is down by about 52 dB, so cutting it there leaves no
    // audible step.
    const auto len = static_cast<size_t>(6 * decay);
    for (size_t k = 0; k < len && at + k < n; ++k) {
      const double v = amp * std::exp(-static_cast<double>(k) / decay) * ring.Process(rng.Normal());
      // The squares of the two gains add up to 1, so a drop has the same power wherever it lies:
      // 0.707 on each side in the middle.
      left[at + k] += v * std::sqrt(1 - pan);
      right[at + k] += v * std::sqrt(pan);
    }
  }
  r.samples.resize(2 * n);
  for (size_t i = 0; i < n; ++i) {
    r.samples[2 * i] = static_cast<float>(left[i]);
    r.samples[2 * i + 1] = static_cast<float>(right[i]);
  }
  // One gain for both channels, which keeps the balance between them.
  ScaleToPeak(r.samples, -3);
  return r;
}

Recording Calls(double seconds, uint64_t seed) {
  Recording r;
  r.rate = 44100;
  const size_t n = FramesOf(seconds, r.rate);
  Rng rng(seed);
  std::vector<double> s(n);
  // A faint background, about 45 dB under the calls.
  synth::PinkNoise pink;
  Biquad lp = Biquad::LowPass(r.rate, 3000);
  for (size_t i = 0; i < n; ++i) s[i] = 0.0025 * lp.Process(pink.Process(rng.Normal()));
  // Three kinds of call: each a few notes sweeping within its own range.
  struct Species {
    double lo, hi;
    double noteMs;
  };
  const Species species[] = {{2200, 3200, 80}, {3200, 4400, 45}, {1800, 2600, 110}};
  double t = 0.4;
  // The longest call is four notes of 132 ms with 35 ms after each, 0.67 s, so even one begun at
  // the last moment ends half a second before the recording does.
  while (t < seconds - 1.2) {
    // The remainder keeps the index in range should the product ever reach 3.
    const Species& sp = species[static_cast<size_t>(rng.Uniform() * 3) % 3];
    const int notes = 2 + static_cast<int>(rng.Uniform() * 3);
    const double level = Db(rng.Uniform(-19, -9));
    double at = t;
    for (int k = 0; k < notes; ++k) {
      const double ms = sp.noteMs * rng.Uniform(0.8, 1.2);
      const double f0 = rng.Uniform(sp.lo, sp.hi), f1 = rng.Uniform(sp.lo, sp.hi);
      const auto len = static_cast<size_t>(ms / 1000 * r.rate);
      const auto from = static_cast<size_t>(at * r.rate);
      double phase = 0;
      const size_t rise = r.rate / 250, fall = r.rate / 60;
      // The tail runs on for 6 * 735 frames, 100 ms, longer than the 20 to 35 ms between notes, so
      // it overlaps the next note and is added to it.
      for (size_t i = 0; i < len + 6 * fall && from + i < n; ++i) {
        // Stops at 1, so the tail holds the pitch the note ended on.
        const double x = std::min(1.0, static_cast<double>(i) / static_cast<double>(len));
        // The phase is summed step by step; computing it from the current frequency times the time
        // would bend the sweep.
        phase += 2 * kPi * (f0 + (f1 - f0) * x) / r.rate;
        // The note, then its natural tail: a fast exponential decay.
        double env = i < rise ? static_cast<double>(i) / static_cast<double>(rise) : 1.0;
        if (i >= len) env = std::exp(-static_cast<double>(i - len) / static_cast<double>(fall));
        s[from + i] += level * env * (std::sin(phase) + 0.25 * std::sin(2 * phase));
      }
      at += ms / 1000 + rng.Uniform(0.02, 0.035);
    }
    r.onsets.push_back(t);
    // at already includes the short pause after the last note, so the end noted lies 20 to 35 ms
    // after that note stops, inside its tail.
    r.ends.push_back(at);
    // Gaps of at least a quarter of a second, most under a second.
    t = at + 0.25 + std::min(1.6, -std::log(1 - rng.Uniform()) * 0.55);
  }
  // Not scaled to a peak: the loudest note reaches at most 0.355 * 1.25, about 0.44, which leaves
  // room for overlapping tails and the background.
  r.samples.assign(s.begin(), s.end());
  return r;
}

Recording Drone(double seconds, uint64_t seed) {
  Recording r;
  r.rate = 48000;
  const size_t n = FramesOf(seconds, r.rate);
  Rng rng(seed);
  // Two machines humming a little apart (they beat), each speed wandering on its own, and
  // the rush of air through them.
  constexpr int kHarmonics = 10;
  // The fundamentals lie 0.9 Hz apart, so they swell and fade about once in 1.1 s, and harmonic k
  // beats k times as fast.
  const double base[2] = {98.0, 98.9};
  std::vector<synth::Signal> pitch, weights;
  for (int m = 0; m < 2; ++m)
    pitch.push_back(synth::SlowCurve(n, r.rate, 4 + m, -0.012, 0.012, rng));
  // One weight curve for each harmonic of each machine, stored machine by machine: harmonic 3 of
  // the second machine is at 10 + 3 - 1 = 12.
  for (int k = 0; k < 2 * kHarmonics; ++k)
    weights.push_back(synth::SlowCurve(n, r.rate, 2 + k * 0.4, 0.4, 1.6, rng));
  synth::PinkNoise pink;
  Biquad lp = Biquad::LowPass(r.rate, 2500), hp = Biquad::HighPass(r.rate, 60);
  std::vector<double> s(n);
  double phase[2] = {0, rng.Uniform(0, 1)};
  const double drift = rng.Uniform(0, 2 * kPi);
  for (size_t i = 0; i < n; ++i) {
    double v = 0;
    for (int m = 0; m < 2; ++m) {
      phase[m] += 2 * kPi * base[m] * (1 + pitch[static_cast<size_t>(m)][i]) / r.rate;
      for (int k = 1; k <= kHarmonics; ++k)
        v += 0.6 * weights[static_cast<size_t>(m * kHarmonics + k - 1)][i] / k *
             std::sin(k * phase[m]);
    }
    v += 0.9 * lp.Process(hp.Process(pink.Process(rng.Normal())));
    // The level drifts 3 dB either way over twenty seconds.
    const double level = Db(3 * std::sin(2 * kPi * static_cast<double>(i) / r.rate / 20 + drift));
    s[i] = level * v;
  }
  r.samples.assign(s.begin(), s.end());
  ScaleToPeak(r.samples, -6);
  return r;
}

Recording Voices(double seconds, uint64_t seed) {
  Recording r;
  r.rate = 44100;
  const size_t n = FramesOf(seconds, r.rate);
  Rng rng(seed);
  std::vector<double> s(n);
  // Room tone.
  synth::PinkNoise pink;
  Biquad lp = Biquad::LowPass(r.rate, 4000);
  for (size_t i = 0; i < n; ++i) s[i] = 0.006 * lp.Process(pink.Process(rng.Normal()));
  struct Vowel {
    double f1, f2, f3;
  };
  const Vowel vowels[] = {{730, 1090, 2440}, {270, 2290, 3010}, {530, 1840, 2480},
                          {570, 840, 2410},  {300, 870, 2240},  {660, 1720, 2410}};
  for (int talker = 0; talker < 4; ++talker) {
    const double base = rng.Uniform(95, 230);
    const double level = Db(rng.Uniform(-4, 0));
    double t = rng.Uniform(0, 1.5);
    // The end is tested here and again for each syllable, since a phrase of 4 to 12 syllables can
    // run into it.
    while (t < seconds - 0.5) {
      const int syllables = 4 + static_cast<int>(rng.Uniform() * 9);
      for (int k = 0; k < syllables && t < seconds - 0.5; ++k) {
        const double dur = rng.Uniform(0.12, 0.25);
        const Vowel& v = vowels[static_cast<size_t>(rng.Uniform() * 6) % 6];
        // New filters for each syllable, so no ringing of the last vowel carries over into the
        // next.
        Biquad f1 = Biquad::BandPass(r.rate, v.f1, 5), f2 = Biquad::BandPass(r.rate, v.f2, 8),
               f3 = Biquad::BandPass(r.rate, v.f3, 10);
        Biquad hiss = Biquad::HighPass(r.rate, 3000);
        const auto from = static_cast<size_t>(t * r.rate);
        const auto len = static_cast<size_t>(dur * r.rate);
        const double pitch0 = base * rng.Uniform(0.9, 1.15), pitch1 = base * rng.Uniform(0.85, 1.1);
        const bool consonant = rng.Chance(0.5);
        const auto burst = static_cast<size_t>(rng.Uniform(0.02, 0.04) * r.rate);
        double phase = 0;
        for (size_t i = 0; i < len && from + i < n; ++i) {
          const double x = static_cast<double>(i) / static_cast<double>(len);
          const double hz = pitch0 + (pitch1 - pitch0) * x;
          // Counted in cycles, not radians as in Calls and Drone, because the ramp below needs
          // only the fractional part.
          phase += hz / r.rate;
          // A glottal pulse train: a falling ramp each period.
          const double pulse = 1 - 2 * (phase - std::floor(phase));
          // Reaches zero at x = 1 / 1.1, so the last 9% of a syllable is silent: one of 0.2 s has
          // faded by 0.18 s.
          const double env = std::sin(kPi * std::min(1.0, x * 1.1));
          double y = env * (f1.Process(pulse) + 0.6 * f2.Process(pulse) + 0.3 * f3.Process(pulse));
          if (consonant && i < burst) y += 0.5 * hiss.Process(rng.Normal());
          s[from + i] += 0.1 * level * y;
        }
        t += dur + rng.Uniform(0.01, 0.06);
      }
      t += rng.Uniform(0.25, 0.9);  // the talker draws breath
    }
  }
  r.samples.assign(s.begin(), s.end());
  ScaleToPeak(r.samples, -4);
  return r;
}

const char* Extension(Format f) {
  switch (f) {
    case Format::Wav16:
    case Format::Wav24:
      return "wav";
    case Format::Flac:
      return "flac";
    case Format::Vorbis:
      return "ogg";
    case Format::Opus:
      return "opus";
    case Format::Mp3:
      return "mp3";
  }
  // Reached only by a value outside the enum.
  return "";
}

bool Write(const Recording& r, const std::string& path, Format f, std::string& error) {
  SF_INFO info{};
  info.channels = r.channels;
  info.samplerate = static_cast<int>(r.rate);
  // A copy, because the Opus branch replaces both the samples and their number while r stays as it
  // was.
  std::vector<float> samples = r.samples;
  switch (f) {
    case Format::Wav16:
      info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
      break;
    case Format::Wav24:
      info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
      break;
    case Format::Flac:
      info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
      break;
    case Format::Vorbis:
      info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
      break;
    case Format::Opus:
      info.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
      if (r.rate != 48000) {
        // Opus runs at 48 kHz only.
        const size_t frames = r.samples.size() / r.channels;
        std::vector<std::vector<double>> up(r.channels);
        for (uint16_t c = 0; c < r.channels; ++c) {
          std::vector<double> ch(frames);
          // Resample takes one channel at a time, so the frames are pulled apart here and
          // interleaved again below.
          for (size_t i = 0; i < frames; ++i) ch[i] = r.samples[i * r.channels + c];
          up[c] = tool::Resample(ch, r.rate, 48000);
        }
        samples.assign(up[0].size() * r.channels, 0.0f);
        for (size_t i = 0; i < up[0].size(); ++i)
          for (uint16_t c = 0; c < r.channels; ++c)
            samples[i * r.channels + c] = static_cast<float>(up[c][i]);
        // Has to change along with the samples, or the file would play at the wrong speed.
        info.samplerate = 48000;
      }
      break;
    case Format::Mp3:
      info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
      break;
  }
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    // No handle exists after a failed open, so the reason comes from the library's global error.
    error = path + ": " + sf_strerror(nullptr);
    return false;
  }
  // These settings have to reach the encoder before the first samples are written.
  if (f == Format::Mp3) {
    // A high constant bit rate: the codec's own losses are not what the tests look at.
    int mode = SF_BITRATE_MODE_CONSTANT;
    sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    double level = 0.0;  // the highest bit rate
    sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
  }
  // In blocks: libvorbis fails on one write of a whole minute.
  const auto frames = static_cast<sf_count_t>(samples.size() / r.channels);
  bool ok = true;
  for (sf_count_t at = 0; at < frames && ok; at += 4096) {
    const sf_count_t count = std::min<sf_count_t>(4096, frames - at);
    // The count is in frames but the pointer moves in samples, hence the factor. A minute at 44100
    // Hz goes out in 646 blocks, the last of 4080 frames.
    ok = sf_writef_float(file, samples.data() + at * r.channels, count) == count;
  }
  // Read before sf_close, which frees the handle that holds the message.
  if (!ok) error = path + ": " + sf_strerror(file);
  sf_close(file);
  return ok;
}

}  // namespace chv::testset
