// From an analysed recording to a sound: the samples chosen, the rules written, both put in a
// recipe, and the recipe built and made as loud as the shipped sounds. The sound is always the
// build of the recipe that is handed back, so `chvtool build` of that recipe makes it again.
#include <ebur128.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <sstream>

#include "engine/chv_file.h"
#include "platform/wave/volume_curve.h"
#include "tools/chvtool/convert.h"
#include "tools/chvtool/recipe.h"
#include "tools/importer/importer.h"
#include "tools/soundreport/measures.h"
#include "tools/soundreport/render.h"
#include "tools/synth/dsp.h"
#include "tools/truepeak/true_peak.h"

namespace chv::importer {

namespace {

using report::BandCentre;
using report::Call;
using report::Frame;
using report::kBands;
using Bands = std::array<double, kBands>;

constexpr size_t kMaxPicks = 10;
constexpr int kSampleBits = 8;  // excerpts need 8 bits, and they keep twice the material
// A sample's frames at the sound's rate; one below the capacity, so that rounding the window's
// milliseconds never asks for more.
constexpr size_t kSampleFrames = kSampleCapacity - 1;
constexpr uint32_t kRates[] = {8000, 11025, 16000, 22050, 32000, 44100};
constexpr double kResampleKeeps = 0.92;    // of the Nyquist frequency, by the converter's filter
constexpr double kTargetLufs = -30;        // at Volume 50, as the shipped sounds
constexpr double kSampleCeilingDb = -1.5;  // true peak of a sample at full level
constexpr double kMaxTruePeakDb = -1;      // at Volume 127
constexpr double kLoudnessSeconds = 180;
constexpr double kTextureFadeMs = 4, kCallFadeMs = 6;
constexpr double kCallLeadSeconds = 0.015;  // kept before a call's onset
constexpr double kCallTailSeconds = 0.06;   // kept after its tail has fallen to the quiet
// panMax as a share of the level, as the shipped sounds have it: about +-7 dB at any level.
constexpr double kTexturePan = 0.3, kCallPan = 0.35;
constexpr int16_t kTempo = 50;

double Db(double power) {
  return 10.0 * std::log10(std::max(power, 1e-20));
}

// A stretch of the recording that becomes one sample.
struct Pick {
  uint64_t from = 0, length = 0;  // in the recording's frames
  Bands bands{};                  // its power per band, summed over its hops
  double hops = 0;
  double levelDb = 0;    // its mean level, dB of full scale
  bool trimmed = false;  // a call longer than a sample holds
};

struct Plan {
  Kind kind = Kind::Texture;
  uint32_t rate = 0;
  std::vector<Pick> picks;
  double gainDb = 0;
  std::optional<double> limitDb;
  int level = 100;                   // setLevel of every rule
  int jitter = 0;                    // levelMax: a level draw either way
  int pan = 0;                       // panMax
  int pauseTempo = 0, pauseMax = 0;  // events
  double panShare = 0.3;      // panMax as a share of the level: the balance it gives is the same
  double phase = 0;           // degrees the texture's phase is turned
  bool clean = false;         // cleanCrossings
  double callsPerMinute = 0;  // the recording's
  double gapMedian = 0;
};

uint32_t ChooseRate(const Analysis& a) {
  for (uint32_t r : kRates)
    if (kResampleKeeps * r / 2 >= a.bandwidthHz) return std::min(r, a.rate);
  return std::min<uint32_t>(44100, a.rate);
}

uint32_t Factor(const Analysis& a) {
  return a.rate / a.features->Rate();
}

// The significant bands: from 125 Hz up to what the sound keeps, holding at least 2% of the
// recording's power there.
std::vector<int> Significant(const Bands& ref, double bandwidth) {
  double total = 0;
  for (int b = 1; b < kBands && BandCentre(b) <= bandwidth; ++b)
    total += ref[static_cast<size_t>(b)];
  std::vector<int> out;
  for (int b = 1; b < kBands && BandCentre(b) <= bandwidth; ++b)
    if (ref[static_cast<size_t>(b)] >= 0.02 * total) out.push_back(b);
  return out;
}

// How far the mean of the chosen stretches lies from the recording: the worst difference of
// the shapes in the significant bands, and the level.
double Mismatch(const Bands& mix, const Bands& ref, const std::vector<int>& bands) {
  double tm = 0, tr = 0;
  for (int b : bands) tm += mix[static_cast<size_t>(b)], tr += ref[static_cast<size_t>(b)];
  if (tm <= 0 || tr <= 0) return 1e9;
  double worst = 0, sum = 0;
  for (int b : bands) {
    const double d = Db(mix[static_cast<size_t>(b)] / tm) - Db(ref[static_cast<size_t>(b)] / tr);
    worst = std::max(worst, std::fabs(d));
    sum += d * d;
  }
  return worst + std::sqrt(sum / static_cast<double>(bands.size())) +
         0.5 * std::fabs(Db(tm) - Db(tr));
}

// Chooses one candidate from each group so that their mean matches `ref` (power per hop for
// textures, per call for events): first the candidate nearest its own group's mean, then each
// group's choice in turn replaced by whichever of its candidates brings the whole set nearer.
std::vector<size_t> Choose(const std::vector<std::vector<Pick>>& groups, const Bands& ref,
                           const std::vector<int>& bands, bool perHop) {
  auto power = [&](const Pick& p) {
    Bands b = p.bands;
    if (perHop)
      for (double& v : b) v /= std::max(1.0, p.hops);
    return b;
  };
  std::vector<size_t> chosen(groups.size(), 0);
  for (size_t g = 0; g < groups.size(); ++g) {
    Bands mean{};
    for (const Pick& p : groups[g]) {
      const Bands b = power(p);
      for (int k = 0; k < kBands; ++k) mean[k] += b[k] / static_cast<double>(groups[g].size());
    }
    double best = 1e18;
    for (size_t c = 0; c < groups[g].size(); ++c) {
      const double m = Mismatch(power(groups[g][c]), mean, bands);
      if (m < best) best = m, chosen[g] = c;
    }
  }
  auto mixOf = [&](const std::vector<size_t>& pick) {
    Bands mix{};
    for (size_t g = 0; g < groups.size(); ++g) {
      const Bands b = power(groups[g][pick[g]]);
      for (int k = 0; k < kBands; ++k) mix[k] += b[k] / static_cast<double>(groups.size());
    }
    return mix;
  };
  for (int pass = 0; pass < 3; ++pass) {
    bool changed = false;
    for (size_t g = 0; g < groups.size(); ++g) {
      std::vector<size_t> trial = chosen;
      double best = Mismatch(mixOf(chosen), ref, bands);
      for (size_t c = 0; c < groups[g].size(); ++c) {
        trial[g] = c;
        const double m = Mismatch(mixOf(trial), ref, bands);
        if (m < best - 1e-9) best = m, chosen[g] = c, changed = true;
      }
    }
    if (!changed) break;
  }
  return chosen;
}

// Sums of the hops' band powers, so that any stretch's sum is two lookups.
struct BandSums {
  explicit BandSums(const std::vector<Frame>& frames) : sums(frames.size() + 1) {
    for (size_t i = 0; i < frames.size(); ++i)
      for (int k = 0; k < kBands; ++k) sums[i + 1][k] = sums[i][k] + frames[i].bands[k];
    energy.resize(frames.size() + 1, 0.0);
    for (size_t i = 0; i < frames.size(); ++i) energy[i + 1] = energy[i] + frames[i].energy;
  }
  Bands Of(size_t from, size_t to) const {
    Bands b{};
    for (int k = 0; k < kBands; ++k) b[k] = sums[to][k] - sums[from][k];
    return b;
  }
  double LevelDb(size_t from, size_t to) const {
    return Db((energy[to] - energy[from]) / std::max<double>(1, static_cast<double>(to - from)));
  }
  std::vector<Bands> sums;
  std::vector<double> energy;
};

void PickTexture(const Analysis& a, Plan& plan) {
  const FeatureStream& f = *a.features;
  const size_t n = f.Frames().size();
  const uint64_t length =
      static_cast<uint64_t>(std::floor(static_cast<double>(kSampleFrames) * a.rate / plan.rate));
  const size_t hop = f.Hop() * Factor(a);
  const size_t w = std::max<size_t>(1, static_cast<size_t>(length / hop));
  const size_t count = std::clamp<size_t>(n / (w + w / 2), 1, kMaxPicks);
  const BandSums sums(f.Frames());
  std::vector<std::vector<Pick>> groups(count);
  const size_t span = n > w ? n - w : 0;
  for (size_t g = 0; g < count; ++g) {
    const size_t from = span * g / count, to = std::max(from + 1, span * (g + 1) / count);
    for (size_t s = from; s < to; s += std::max<size_t>(1, w / 4)) {
      Pick p;
      p.from = static_cast<uint64_t>(s) * hop;
      p.length = std::min<uint64_t>(length, a.frames - p.from);
      p.hops = static_cast<double>(std::min(w, n - s));
      p.bands = sums.Of(s, std::min(n, s + w));
      p.levelDb = sums.LevelDb(s, std::min(n, s + w));
      groups[g].push_back(p);
    }
  }
  const Bands ref = sums.Of(0, n);
  Bands refPerHop = ref;
  for (double& v : refPerHop) v /= static_cast<double>(n);
  const std::vector<size_t> chosen =
      Choose(groups, refPerHop, Significant(ref, kResampleKeeps * plan.rate / 2), true);
  for (size_t g = 0; g < count; ++g) plan.picks.push_back(groups[g][chosen[g]]);
}

void PickCalls(const Analysis& a, Plan& plan, std::vector<std::string>& warnings) {
  const FeatureStream& f = *a.features;
  const uint32_t factor = Factor(a);
  const uint64_t capacity =
      static_cast<uint64_t>(std::floor(static_cast<double>(kSampleFrames) * a.rate / plan.rate));
  const BandSums sums(f.Frames());
  const std::vector<Call>& calls = a.calls.calls;
  std::vector<Pick> all;
  size_t trimmed = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    const Call& c = calls[i];
    const auto lead = static_cast<uint64_t>(kCallLeadSeconds * a.rate);
    const auto tail = static_cast<uint64_t>(kCallTailSeconds * a.rate);
    const uint64_t start = c.start * factor;
    const uint64_t from = start > lead ? start - lead : 0;
    uint64_t end = std::min<uint64_t>(a.frames, c.end * factor + tail);
    if (i + 1 < calls.size()) end = std::min<uint64_t>(end, calls[i + 1].start * factor);
    if (end <= from + a.rate / 50) continue;  // under 20 ms: a click, not a call
    Pick p;
    p.from = from;
    p.length = end - from;
    if (p.length > capacity) {
      p.length = capacity;
      p.trimmed = true;
    }
    p.bands = sums.Of(c.firstFrame, c.endFrame);
    p.hops = static_cast<double>(c.endFrame - c.firstFrame);
    p.levelDb = sums.LevelDb(c.firstFrame, c.endFrame);
    all.push_back(p);
  }
  const size_t count = std::min(kMaxPicks, all.size());
  std::vector<std::vector<Pick>> groups(count);
  for (size_t i = 0; i < all.size(); ++i) groups[i * count / all.size()].push_back(all[i]);
  Bands ref{};
  for (const Pick& p : all)
    for (int k = 0; k < kBands; ++k) ref[k] += p.bands[k] / static_cast<double>(all.size());
  const Bands whole = sums.Of(0, f.Frames().size());
  const std::vector<size_t> chosen =
      Choose(groups, ref, Significant(whole, kResampleKeeps * plan.rate / 2), false);
  for (size_t g = 0; g < count; ++g) {
    plan.picks.push_back(groups[g][chosen[g]]);
    if (plan.picks.back().trimmed) ++trimmed;
  }
  if (trimmed > 0)
    warnings.push_back(std::to_string(trimmed) +
                       " of the calls chosen are longer than a sample holds (" +
                       std::to_string(kSampleFrames * 1000 / plan.rate) +
                       " ms at this rate) and were cut short with a fade");
}

// The mean pause, in ms, that a rule's pause fields give at Tempo 50: the player plays a pause
// up to 50 ms not at all, and one of a second or more in whole seconds.
double ExpectedPauseMs(int pauseTempo, int pauseMax) {
  double sum = 0;
  for (int p = 0; p < 100; ++p) {
    int ms = pauseTempo / (kTempo + 1);
    ms += pauseMax * (100 - p) / 100;
    if (ms <= 50) ms = 0;
    if (ms >= 1000) ms = ms / 1000 * 1000;
    sum += ms;
  }
  return sum / 100;
}

// The pauseMax whose mean pause comes nearest `ms` with the given pauseTempo.
int PauseMaxFor(double ms, int pauseTempo) {
  int lo = 0, hi = 32767;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (ExpectedPauseMs(pauseTempo, mid) < ms)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo > 0 && std::fabs(ExpectedPauseMs(pauseTempo, lo - 1) - ms) <
                    std::fabs(ExpectedPauseMs(pauseTempo, lo) - ms))
    --lo;
  return lo;
}

double SampleSeconds(const Pick& p, const Analysis& a, uint32_t rate) {
  return std::floor(static_cast<double>(p.length) * rate / a.rate) / rate;
}

void PlanPauses(const Analysis& a, Plan& plan, std::vector<std::string>& warnings) {
  plan.callsPerMinute = a.calls.perMinute;
  plan.gapMedian = a.calls.medianGapSeconds;
  double played = 0;
  for (const Pick& p : plan.picks) played += SampleSeconds(p, a, plan.rate);
  played /= static_cast<double>(plan.picks.size());
  const double cycle = 60.0 / std::max(0.1, a.calls.perMinute);
  const double pauseMs = 1000 * (cycle - played);
  if (pauseMs <= 0) {
    warnings.push_back(
        "the calls follow one another more closely than they last; they are "
        "played back to back");
    return;
  }
  // Tempo 0 makes the pauses about twice as long, Tempo 127 a little shorter; at Tempo 50 the
  // calls come as often as in the recording.
  plan.pauseTempo = static_cast<int>(std::min(32767.0, std::round(pauseMs)));
  plan.pauseMax = PauseMaxFor(pauseMs, plan.pauseTempo);
}

// TOML's basic string, with everything that could end it or a line escaped.
std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string Fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

std::string SampleName(const Plan& plan, size_t i) {
  return (plan.kind == Kind::Events ? "call-" : "part-") + std::to_string(i + 1);
}

std::string RecipeText(const Analysis& a, const Plan& plan, const std::string& ref,
                       const std::string& name) {
  std::ostringstream t;
  const size_t n = plan.picks.size();
  t << "# Made by chvtool import from " << Quoted(ref) << ": " << Fixed(a.seconds, 1) << " s, "
    << a.rate << " Hz, "
    << (a.channels == 1 ? std::string("mono") : std::to_string(a.channels) + " channels") << ", "
    << a.format << ".\n";
  t << "# " << (plan.kind == Kind::Events ? "Events" : "A texture") << ": " << a.why << ".\n";
  t << "# Every sample is a stretch of the recording (fromMs, lengthMs), so the recording must "
       "stay\n"
       "# where `wav` says. Change a stretch, a level or a chance and rebuild with\n"
       "#   chvtool build THIS.toml -o NAME.chv --force\n";
  t << "description = " << Quoted(name.empty() ? "Imported from a recording" : name) << "\n\n";
  t << "# 8 bits (excerpts need them, and they hold twice the material of 16); the rate keeps the\n"
       "# recording's bandwidth (99.5% of its power lies below "
    << Fixed(a.bandwidthHz, 0) << " Hz).\n";
  t << "[format]\nrate = " << plan.rate << "\nbits = " << kSampleBits << "\nchannels = 1\n\n";
  t << "# Taken from all over the recording so that together they have its spectrum and its\n"
       "# spread of levels. `gain` makes the loudest true peak "
    << Fixed(kSampleCeilingDb, 1) << " dBTP"
    << (plan.limitDb ? ", and `limit` takes the highest peaks down to it" : "") << ";\n"
    << (plan.phase != 0 ? "# `phase` turns the phase of every frequency (the sound stays; the "
                          "waveform's crossings,\n"
                          "# where excerpts are cut, then match better);\n"
                        : "")
    << "# the rules' levels then make the sound -30 LUFS at Volume 50.\n";
  const double fade = plan.kind == Kind::Events ? kCallFadeMs : kTextureFadeMs;
  for (size_t i = 0; i < n; ++i) {
    const Pick& p = plan.picks[i];
    t << "\n# " << Fixed(static_cast<double>(p.from) / a.rate, 2) << " s into the recording, "
      << Fixed(SampleSeconds(p, a, plan.rate), 2) << " s long, at " << Fixed(p.levelDb, 1)
      << " dBFS" << (p.trimmed ? " (the call was cut short to fit)" : "") << ".\n";
    t << "[[sample]]\nname = " << Quoted(SampleName(plan, i)) << "\nwav = " << Quoted(ref)
      << "\nfromMs = " << Fixed(static_cast<double>(p.from) * 1000.0 / a.rate, 4)
      << "\nlengthMs = " << Fixed(static_cast<double>(p.length) * 1000.0 / a.rate, 4)
      << "\ngain = " << Fixed(plan.gainDb, 2) << "\n";
    if (plan.limitDb) t << "limit = " << Fixed(*plan.limitDb, 2) << "\n";
    if (plan.phase != 0) t << "phase = " << Fixed(plan.phase, 0) << "\n";
    t << "fadeMs = " << Fixed(fade, 0) << "\n";
    if (plan.clean) t << "cleanCrossings = true\n";
  }
  t << "\n";
  if (plan.kind == Kind::Texture) {
    t << "# Every buffer is an excerpt of a stretch, cut at midpoint crossings, with no pause.\n"
         "# The chain stays on a stretch or moves to the one recorded before or after it, so the\n"
         "# sound wanders through the recording as it changed; each excerpt comes from another\n"
         "# place in front of the listener, a little louder or softer.\n";
  } else {
    t << "# Every buffer is one whole call, then a pause that pauseMax draws: "
      << Fixed(ExpectedPauseMs(plan.pauseTempo, plan.pauseMax) / 1000, 2)
      << " s on average at Tempo 50,\n# so that the calls come " << Fixed(plan.callsPerMinute, 0)
      << " times a minute as in the recording (where half the gaps are\n# shorter than "
      << Fixed(plan.gapMedian, 2)
      << " s). pauseTempo makes the pauses longer when Tempo is low. Each call comes\n"
         "# from another place, and the chain moves on to another call every time.\n";
  }
  for (size_t i = 0; i < n; ++i) {
    t << "\n[[rule]]\nlabel = " << Quoted(SampleName(plan, i))
      << "\nsampleNo = " << Quoted(SampleName(plan, i)) << "\n";
    if (plan.kind == Kind::Texture) t << "excerpt = 1\n";
    t << "setLevel = " << plan.level << "\n";
    if (plan.jitter > 0) t << "levelPct = 50\nlevelMax = " << plan.jitter << "\n";
    t << "panPct = 100\npanMax = " << plan.pan << "\n";
    if (plan.kind == Kind::Events && plan.pauseMax + plan.pauseTempo > 0)
      t << "pauseTempo = " << plan.pauseTempo << "\npausePct = 100\npauseMax = " << plan.pauseMax
        << "\n";
    size_t next[3];
    int pct[2];
    if (plan.kind == Kind::Texture) {
      next[0] = i;
      next[1] = (i + 1) % n;
      next[2] = (i + n - 1) % n;
      pct[0] = 40;
      pct[1] = 30;
    } else {
      // Offsets around the ring of calls: every call as often as every other.
      next[0] = (i + 1) % n;
      next[1] = (i + 2) % n;
      next[2] = (i + 3) % n;
      pct[0] = 34;
      pct[1] = 33;
    }
    t << "nextA = " << Quoted(SampleName(plan, next[0])) << "\npctA = " << pct[0]
      << "\nnextB = " << Quoted(SampleName(plan, next[1])) << "\npctB = " << pct[1]
      << "\nnextC = " << Quoted(SampleName(plan, next[2])) << "\n";
  }
  return t.str();
}

class LoudnessMeter final : public report::FrameConsumer {
 public:
  explicit LoudnessMeter(uint32_t rate) : state_(ebur128_init(2, rate, EBUR128_MODE_I)) {}
  ~LoudnessMeter() override {
    if (state_) ebur128_destroy(&state_);
  }
  LoudnessMeter(const LoudnessMeter&) = delete;
  LoudnessMeter& operator=(const LoudnessMeter&) = delete;
  void Frames(const int16_t* stereo, uint32_t frames) override {
    if (state_) ebur128_add_frames_short(state_, stereo, frames);
  }
  double Lufs() const {
    double l = -70;
    if (state_ && ebur128_loudness_global(state_, &l) != EBUR128_SUCCESS) return -70;
    return std::isfinite(l) ? l : -70;
  }

 private:
  ebur128_state* state_;
};

bool RenderedLufs(const std::vector<uint8_t>& sound, uint32_t rate, double& lufs,
                  std::string& error) {
  LoudnessMeter meter(rate);
  uint32_t played = 0;
  if (!report::Render(sound, {kTempo, 50, 1, kLoudnessSeconds}, meter, nullptr, played, error))
    return false;
  lufs = meter.Lufs();
  return true;
}

// The highest true peak of the samples at full level, as heard at 48 kHz. One that cannot be
// measured counts as full scale, so that it never passes for a quiet one.
double SamplesTruePeakDb(const ChvFile& file) {
  double worst = -120;
  for (const std::vector<uint8_t>& s : file.samples) {
    std::vector<double> mono;
    mono.reserve(s.size());
    for (size_t i = 0; i + 1 < s.size(); ++i)
      mono.push_back((s[i] - 128) / 128.0);  // the last byte is not played
    const double peak = truepeak::TruePeakAt48kDb(mono, file.format.nSamplesPerSec);
    worst = std::max(worst, std::isnan(peak) ? 0.0 : peak);
  }
  return worst;
}

// The gain of the louder channel at Volume 127 at the highest level and pan the rules draw.
double LoudestChannelDb(const Plan& plan) {
  const int level = std::min(100, plan.level + plan.jitter) * 127 / 100;
  const int pan = plan.pan * 127 / 100;
  const int value = std::clamp(level + pan, 0, 127) * 512;
  return 20 * std::log10(std::max(1e-9, ChannelGain(static_cast<uint16_t>(value))));
}

// Reads each stretch of the recording once, however often the recipe is built, and all of
// them in one pass through the file: the frames ReadAudioFile gives each, kept by the window
// they came from. (A file of a lossy format is read from its start for every stretch.)
class ReadCache {
 public:
  // Reads every stretch that building `text` asks for.
  bool Prefetch(const std::string& text, const std::string& dir, std::string& error) {
    std::vector<std::pair<std::string, tool::FrameWindow>> wanted;
    bool ok = true;
    const tool::AudioReader note = [&](const std::string& path, tool::Pcm& out, std::string& e,
                                       const tool::WindowChooser& choose) {
      const Length* l = LengthOf(path, e);
      if (!l) return ok = false;
      const tool::FrameWindow w = Clamp(choose(l->rate, l->frames), l->frames);
      wanted.emplace_back(path, w);
      out = tool::Pcm{l->rate, 1, 16, std::vector<int32_t>(w.count, 0)};
      return true;
    };
    tool::BuiltSound dry;
    tool::Diagnostics diags;
    tool::BuildRecipeText(text, "import.toml", dir, dry, diags, note);
    if (!ok) {
      error = diags.Text();
      return false;
    }
    for (const auto& [path, unused] : wanted) {
      (void)unused;
      std::vector<tool::FrameWindow> windows;
      for (const auto& [p, w] : wanted)
        if (p == path && !Find(path, w)) windows.push_back(w);
      if (windows.empty()) continue;
      std::vector<tool::Pcm> pcm;
      if (!tool::ReadAudioWindows(path, windows, pcm, error)) return false;
      for (size_t i = 0; i < windows.size(); ++i)
        entries_.push_back({path, windows[i].from, windows[i].count, std::move(pcm[i])});
    }
    return true;
  }

  bool Read(const std::string& path, tool::Pcm& out, std::string& error,
            const tool::WindowChooser& choose) {
    const Length* l = LengthOf(path, error);
    if (!l) return false;
    const tool::FrameWindow w = Clamp(choose(l->rate, l->frames), l->frames);
    if (const tool::Pcm* hit = Find(path, w)) {
      out = *hit;
      return true;
    }
    if (!tool::ReadAudioFile(path, out, error, choose)) return false;
    entries_.push_back({path, w.from, w.count, out});
    return true;
  }

 private:
  struct Length {
    std::string path;
    uint32_t rate = 0;
    size_t frames = 0;
  };
  struct Entry {
    std::string path;
    size_t from, count;
    tool::Pcm pcm;
  };
  static tool::FrameWindow Clamp(tool::FrameWindow w, size_t frames) {
    w.from = std::min(w.from, frames);
    w.count = std::min(w.count, frames - w.from);
    return w;
  }
  const Length* LengthOf(const std::string& path, std::string& error) {
    for (const Length& l : lengths_)
      if (l.path == path) return &l;
    Length l;
    l.path = path;
    if (!tool::ReadAudioLength(path, l.rate, l.frames, error)) return nullptr;
    lengths_.push_back(l);
    return &lengths_.back();
  }
  const tool::Pcm* Find(const std::string& path, const tool::FrameWindow& w) const {
    for (const Entry& e : entries_)
      if (e.path == path && e.from == w.from && e.count == w.count) return &e.pcm;
    return nullptr;
  }
  std::vector<Length> lengths_;
  std::vector<Entry> entries_;
};

// The share of excerpt joins the sound report's click test hears, for these 8-bit samples,
// cut by the player's own rules: an excerpt starts at the first upward crossing after a
// random byte and ends on a midpoint byte after the first upward crossing past a random
// length of at least 2,203 bytes; the next one starts in a sample of its own.
double SimulatedJoinClicks(const std::vector<std::vector<uint8_t>>& samples, uint32_t rate,
                           double scale) {
  constexpr int kTrials = 600;
  constexpr int32_t kExcerptMin = 2203;
  constexpr uint8_t kMid = 0x80;
  synth::Rng rng(12345);
  const auto context = static_cast<int32_t>(0.012 * rate) + 72;
  auto start = [&](const std::vector<uint8_t>& d) {
    const auto len = static_cast<int32_t>(d.size());
    const int32_t n = len - kExcerptMin;
    auto at = static_cast<int32_t>(rng.Uniform() * n) + 1;
    while (at < n && !(d[at] > kMid && d[at - 1] <= kMid)) ++at;
    return at;
  };
  size_t tested = 0, clicked = 0;
  std::vector<float> x;
  for (int t = 0; t < kTrials; ++t) {
    const auto pick = [&] {
      const auto k = static_cast<size_t>(rng.Uniform() * static_cast<double>(samples.size()));
      return std::min(k, samples.size() - 1);
    };
    const auto& a = samples[pick()];
    const auto& b = samples[pick()];
    if (a.size() < 2 * kExcerptMin || b.size() < 2 * kExcerptMin) continue;
    const auto len = static_cast<int32_t>(a.size());
    const int32_t s0 = start(a);
    const int32_t m = len - s0 - kExcerptMin;
    auto end = static_cast<int32_t>(rng.Uniform() * std::max(0, m)) + kExcerptMin;
    while (end < len - s0 && !(a[s0 + end] >= kMid && a[s0 + end - 1] < kMid)) ++end;
    const int32_t s1 = start(b);
    if (end < context || s1 + context > static_cast<int32_t>(b.size())) continue;
    x.clear();
    for (int32_t i = s0 + end - context; i < s0 + end; ++i)
      x.push_back(static_cast<float>(scale * (a[i] - 128.0) / 128.0));
    x.push_back(0.0f);
    for (int32_t i = s1; i < s1 + context; ++i)
      x.push_back(static_cast<float>(scale * (b[i] - 128.0) / 128.0));
    const int r = report::ClickAt(x, static_cast<size_t>(context) + 1, rate);
    if (r < 0) continue;
    ++tested;
    clicked += static_cast<size_t>(r);
  }
  return tested ? static_cast<double>(clicked) / static_cast<double>(tested) : 0;
}

// The turn of phase and the crossing treatment under which a texture's excerpts join most
// cleanly, tried on the samples of the first build made as loud as they will be.
void ChooseCutting(const ChvFile& probe, double gainDb, Plan& plan) {
  std::vector<std::vector<double>> signals;
  double power = 0, count = 0;
  const double g = std::pow(10.0, gainDb / 20.0);
  for (const std::vector<uint8_t>& d : probe.samples) {
    std::vector<double> v(d.size());
    for (size_t i = 0; i < d.size(); ++i) {
      v[i] = g * (d[i] - 128.0) / 128.0;
      power += v[i] * v[i];
    }
    count += static_cast<double>(d.size());
    signals.push_back(std::move(v));
  }
  // About as loud as they play at Volume 50.
  const double scale =
      std::pow(10.0, kTargetLufs / 20.0) / std::sqrt(std::max(1e-12, power / count));
  double best = 2;
  for (double phase : {0.0, 90.0, 180.0, 270.0}) {
    std::vector<std::vector<uint8_t>> turned;
    for (const std::vector<double>& v : signals) {
      std::vector<double> r = v;
      tool::RotatePhase(r, phase);
      std::vector<uint8_t> bytes(r.size());
      for (size_t i = 0; i < r.size(); ++i)
        bytes[i] = static_cast<uint8_t>(std::clamp(std::lround(128 + 128 * r[i]), 1L, 255L));
      turned.push_back(std::move(bytes));
    }
    for (bool clean : {false, true}) {
      std::vector<std::vector<uint8_t>> cut = turned;
      if (clean)
        for (auto& b : cut) tool::PutCrossingsOnTheMidpoint(b);
      const double clicks = SimulatedJoinClicks(cut, plan.rate, scale);
      // A turn or the crossing treatment has to earn its place.
      if (clicks < best - 0.002) {
        best = clicks;
        plan.phase = phase;
        plan.clean = clean;
      }
    }
  }
}

bool BuildText(const std::string& text, const BuildOptions& o, ReadCache& cache,
               tool::BuiltSound& sound, Failure& failure) {
  tool::Diagnostics diags;
  const tool::AudioReader reader = [&cache](const std::string& path, tool::Pcm& out,
                                            std::string& error, const tool::WindowChooser& w) {
    return cache.Read(path, out, error, w);
  };
  if (tool::BuildRecipeText(text, "import.toml", o.recipeDir, sound, diags, reader)) return true;
  failure.badInput = false;
  failure.reason = "the recipe made from it does not build: " + diags.Text();
  return false;
}

}  // namespace

bool Build(const Analysis& a, const BuildOptions& options, const Control& control, Result& out,
           Failure& failure) {
  failure = Failure{a.path, "", false, true};
  out = Result{};
  Plan plan;
  plan.kind = options.kind.value_or(a.found);
  plan.rate = ChooseRate(a);
  if (plan.kind == Kind::Events && a.calls.calls.empty()) {
    failure.reason = "holds no calls to make events of (" + a.why + ")";
    return false;
  }
  if (plan.kind == Kind::Texture) {
    PickTexture(a, plan);
    plan.panShare = kTexturePan;
  } else {
    PickCalls(a, plan, out.warnings);
    if (plan.picks.empty()) {
      failure.reason = "holds no calls long enough to keep";
      return false;
    }
    plan.panShare = kCallPan;
    PlanPauses(a, plan, out.warnings);
  }
  // A stereo recording's width: pans as wide as its image. A pan of x times the level puts
  // 30 log10((1 + x) / (1 - x)) dB between the channels (their gains go as the 1.5th power of
  // the value), and the width is taken at the 90th percentile of the draws, 0.8 of the widest.
  if (a.channels == 2 && a.widthDb > 0.5) {
    const double r = std::pow(10.0, a.widthDb / 30);
    plan.panShare = std::clamp((r - 1) / (r + 1) / 0.8, 0.05, 0.6);
  }
  const std::string ref = options.recordingRef.empty() ? a.path : options.recordingRef;
  auto cancelled = [&] {
    if (!control.Cancelled()) return false;
    failure.cancelled = true;
    failure.badInput = false;
    failure.reason = "cancelled";
    return true;
  };

  // A first build at unit gain and full level tells how loud the samples are and how high
  // they peak; the gain then takes the loudest true peak to the ceiling, the level brings the
  // loudness to the target, and where the level alone cannot (a peaky recording), more gain
  // and the limiter holding the peaks do.
  control.Report(0.86, "building");
  ReadCache cache;
  tool::BuiltSound sound;
  plan.jitter = 8;
  plan.pan = static_cast<int>(std::lround(100 * plan.panShare));
  {
    std::string error;
    if (!cache.Prefetch(RecipeText(a, plan, ref, options.name), options.recipeDir, error)) {
      failure.reason = "cannot be read again: " + error;
      return false;
    }
  }
  if (!BuildText(RecipeText(a, plan, ref, options.name), options, cache, sound, failure))
    return false;
  if (cancelled()) return false;
  double peak = SamplesTruePeakDb(sound.file);
  double lufs = 0;
  std::string error;
  auto measure = [&] {
    if (RenderedLufs(sound.bytes, plan.rate, lufs, error)) return true;
    failure.badInput = false;
    failure.reason = "the sound made from it does not play: " + error;
    return false;
  };
  if (plan.kind == Kind::Texture) {
    ChooseCutting(sound.file, kSampleCeilingDb - peak, plan);
    // A turned phase changes the peaks: measure again.
    if (plan.phase != 0 || plan.clean) {
      if (!BuildText(RecipeText(a, plan, ref, options.name), options, cache, sound, failure))
        return false;
      peak = SamplesTruePeakDb(sound.file);
    }
  }
  if (!measure()) return false;
  plan.gainDb = kSampleCeilingDb - peak;
  const double reach = lufs + plan.gainDb;  // at Volume 50 with every level at 100
  auto levelFor = [](int level, double missDb) {
    // A level's gain goes as its 1.5th power: 30 log10 of the ratio in dB.
    return std::clamp(static_cast<int>(std::lround(level * std::pow(10.0, missDb / 30.0))), 1, 100);
  };
  if (reach < kTargetLufs) {
    plan.gainDb += kTargetLufs - reach + 0.2;
    plan.limitDb = kSampleCeilingDb;
  } else {
    plan.level = levelFor(100, kTargetLufs - reach);
  }
  std::string built;
  for (int round = 0; round < 4; ++round) {
    plan.jitter = std::max(1, static_cast<int>(std::lround(plan.level * 0.08)));
    plan.pan = std::max(1, static_cast<int>(std::lround(plan.level * plan.panShare)));
    control.Report(0.9 + 0.02 * round, "making it as loud as the others");
    if (cancelled()) return false;
    built = RecipeText(a, plan, ref, options.name);
    if (!BuildText(built, options, cache, sound, failure)) return false;
    if (!measure()) return false;
    const double miss = kTargetLufs - lufs;
    if (std::fabs(miss) < 0.25) break;
    if (miss > 0 && plan.level >= 100) {
      plan.gainDb += miss + 0.1;
      plan.limitDb = kSampleCeilingDb;
      continue;
    }
    const int next = levelFor(plan.level, miss);
    if (next == plan.level) break;
    plan.level = next;
  }
  // The sound handed back is the build of the recipe handed back.
  out.recipe = RecipeText(a, plan, ref, options.name);
  if (out.recipe != built) {
    if (!BuildText(out.recipe, options, cache, sound, failure)) return false;
    if (!measure()) return false;
  }
  out.sound = sound.bytes;
  out.made.kind = plan.kind;
  out.made.rate = plan.rate;
  out.made.samples = plan.picks.size();
  out.made.loudness = lufs;
  // The first buffer of a playback plays at the plain Volume, whatever its rule's level.
  const double first = 20 * std::log10(ChannelGain(127 * 512));
  out.made.truePeak = SamplesTruePeakDb(sound.file) + std::max(first, LoudestChannelDb(plan));
  out.made.callsPerMinute = a.calls.perMinute;
  if (out.made.truePeak > kMaxTruePeakDb) {
    failure.badInput = false;
    failure.reason = "the sound would peak at " + Fixed(out.made.truePeak, 1) + " dBTP";
    return false;
  }
  if (std::fabs(lufs - kTargetLufs) > 1)
    out.warnings.push_back("the sound is " + Fixed(lufs, 1) + " LUFS at Volume 50, not -30");
  control.Report(1, "done");
  return true;
}

bool Import(const std::string& path, const BuildOptions& options, const Control& control,
            Result& out, Failure& failure) {
  Analysis a;
  if (!Analyse(path, control, a, failure)) return false;
  return Build(a, options, control, out, failure);
}

}  // namespace chv::importer
