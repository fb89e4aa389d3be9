/*
 * Synthesises nature sounds and a clock from named recipes and numeric parameters, ending in a
 * centred mono signal at a chosen peak. A table ties each recipe's name, parameter list and
 * function together; WithDefaults turns it into a full Params, and Generate seeds one Rng, runs
 * the function, removes the offset and sets the level. Parameters are looked up by string, so a
 * name in the table has to match the key its function reads. The functions share that Rng and fork
 * it for voices, drops or notes, which makes the order of draws part of the result.
 */
#include "tools/synth/generators.h"

#include <algorithm>
#include <cmath>

namespace chv::synth {

// A repeated name overwrites its earlier value, so each name is held once and the last Set wins.
// Nothing is checked against a parameter's limits here.
void Params::Set(std::string_view name, double value) {
  for (auto& [n, v] : values_) {
    if (n == name) {
      v = value;
      return;
    }
  }
  values_.emplace_back(std::string(name), value);
}

// A name that was never set reads as 0.0 without any error. A generator's parameters therefore
// have to come through WithDefaults, or levels drop to zero and divisors such as toothRate become
// zero too.
double Params::operator[](std::string_view name) const {
  for (const auto& [n, v] : values_)
    if (n == name) return v;
  return 0.0;
}

// Rounds to the nearest whole number, halves away from zero, rather than cutting off: 3.5 counts
// as 4.
int Params::Int(std::string_view name) const {
  return static_cast<int>(std::lround((*this)[name]));
}

namespace {

// Decibels to an amplitude factor: 0 gives 1, -20 gives 0.1 and -6 about 0.5.
double Db(double db) {
  return std::pow(10.0, db / 20.0);
}

// Rounds to whole frames: 15 ms at 22050 Hz is 330.75, so 331. Negative lengths and NaN fail the
// test below and give 0, which avoids casting them to an unsigned type.
size_t Frames(double ms, double rate) {
  const double n = std::round(ms * rate / 1000.0);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

// Writes into a sample as if it were a ring: what runs past the end continues at the start,
// so a sample that is played again and again has no seam.
void RingAdd(Signal& s, long at, double v) {
  const long n = static_cast<long>(s.size());
  if (n == 0) return;
  // The remainder takes the sign of `at`, so positions before the start need one more turn: with n
  // = 100, -3 stays -3 and then becomes 97. Positions several lengths away fold in as well.
  long i = at % n;
  if (i < 0) i += n;
  s[static_cast<size_t>(i)] += v;
}

// Harmonics above this fraction of the rate would fold back as aliases.
bool BelowNyquist(double hz, double rate) {
  return hz < 0.45 * rate;
}

// One tonal pulse: a sine sweeping from f0 to f1 (exponentially) under a raised-cosine
// envelope with the given rise and fall fractions, added at `at`.
void TonePulse(Signal& s, double rate, long at, double ms, double f0, double f1, double gain,
               double rise, double fall, double harmonic, bool ring, double phase = 0) {
  const size_t len = Frames(ms, rate);
  if (len < 2) return;
  const auto riseN = static_cast<size_t>(rise * static_cast<double>(len));
  const auto fallN = static_cast<size_t>(fall * static_cast<double>(len));
  for (size_t i = 0; i < len; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(len);
    // Equal steps in time give equal pitch ratios: a sweep from 2000 to 4000 passes 2828 halfway.
    // Both ends have to be above zero.
    const double f = f0 * std::pow(f1 / f0, x);
    // Adding up the frequency frame by frame keeps the wave continuous while the pitch moves;
    // sin(2 pi f t) with a changing f would sweep too far. The argument `phase` is the starting
    // angle and then this running sum.
    phase += 2 * kPi * f / rate;
    double v = std::sin(phase);
    // Tested on each frame, since a sweep can carry the harmonic over the limit halfway through.
    if (harmonic > 0 && BelowNyquist(2 * f, rate)) v += harmonic * std::sin(2 * phase);
    v *= gain * Window(i, len, riseN, fallN);
    // Ring pulses wrap around; others are cut at both ends. The signed test comes first, so frames
    // before the start are dropped, and for a negative `at` the unsigned sum then comes back to
    // the right index: -3 + 5 is 2.
    if (ring)
      RingAdd(s, at + static_cast<long>(i), v);
    else if (at + static_cast<long>(i) >= 0 && static_cast<size_t>(at) + i < s.size())
      s[static_cast<size_t>(at) + i] += v;
  }
}

// ---------------------------------------------------------------------------------------
// Insects

Signal Cricket(const Params& p, double rate, size_t frames, Rng& rng) {
  Signal s(frames);
  const int voices = std::max(1, p.Int("voices"));
  const int chirps = std::max(1, p.Int("chirps"));
  for (int v = 0; v < voices; ++v) {
    // Each voice draws from its own generator and takes one step from the shared one, so adding
    // voices or changing how often a voice draws leaves the random choices of the others alone.
    Rng r = rng.Fork();
    const bool lead = v == 0;
    const double carrier = p["carrier"] + (lead ? 0.0 : r.Uniform(-1, 1) * p["spread"]);
    // Voice 0 keeps the parameters as given at full level. With a distance of 12 the others lie
    // 4.2 to 12 dB lower, a factor of 0.62 down to 0.25.
    const double gain = lead ? 1.0 : Db(-r.Uniform(0.35, 1.0) * p["distance"]);
    const int syllables = std::max(
        2, p.Int("syllables") + (lead ? 0 : static_cast<int>(std::lround(r.Uniform(-1, 1)))));
    const double sylMs = p["syllableMs"] * (lead ? 1.0 : r.Uniform(0.85, 1.15));
    const double periodMs = p["periodMs"] * (lead ? 1.0 : r.Uniform(0.85, 1.15));
    // Every voice chirps a whole number of times per sample, so the sample loops seamlessly.
    const int n =
        lead ? chirps : std::max(1, chirps + static_cast<int>(std::lround(r.Uniform(-1, 1))));
    // Left fractional and rounded only where a pulse is placed, so rounding errors do not add up
    // across the chirps: 11025 frames in 2 chirps gives 5512.5.
    const double chirpFrames = static_cast<double>(frames) / n;
    const double first = lead ? p["offsetMs"] * rate / 1000.0 : r.Uniform(0, chirpFrames);
    const double jitter = p["jitter"];
    for (int c = 0; c < n; ++c) {
      // One unit of jitter means a deviation of 10 ms, so 0.3 moves chirps by about 3 ms. The
      // start may turn negative; RingAdd folds it back in.
      const double start = first + c * chirpFrames + jitter * r.Normal() * 0.01 * rate;
      for (int k = 0; k < syllables; ++k) {
        // The first wing strokes of a chirp are weaker; the last one fades.
        double a = 1.0;
        if (k == 0) a = 0.7;
        if (k == syllables - 1) a = 0.85;
        // A normal draw has no bounds, so the floor keeps a far outlier from silencing a syllable
        // or turning its sign.
        a *= std::max(0.3, 1.0 + jitter * 0.5 * r.Normal());
        // The error grows with k: this term leaves the first syllable on the chirp's start, while
        // at 0.3 jitter one 90 ms later strays by about 0.8 ms.
        const double at = start + k * periodMs * rate / 1000.0 * (1.0 + 0.03 * jitter * r.Normal());
        const double f = carrier * (1.0 + 0.004 * r.Normal());
        TonePulse(s, rate, std::lround(at), sylMs, f, f * (1.0 - p["glide"]), gain * a, 0.3, 0.4,
                  p["harmonic"], true, r.Uniform(0, 2 * kPi));
      }
    }
  }
  return s;
}

Signal Trill(const Params& p, double rate, size_t frames, Rng& rng) {
  Signal s(frames);
  const int voices = std::max(1, p.Int("voices"));
  const double seconds = static_cast<double>(frames) / rate;
  for (int v = 0; v < voices; ++v) {
    Rng r = rng.Fork();
    const bool lead = v == 0;
    const double carrier = p["carrier"] + (lead ? 0.0 : r.Uniform(-1, 1) * p["spread"]);
    const double gain = lead ? 1.0 : Db(-r.Uniform(0.35, 1.0) * p["distance"]);
    const double wantRate = p["pulseRate"] * (lead ? 1.0 : r.Uniform(0.9, 1.1));
    // A whole number of pulses per sample keeps the trill seamless when the sample repeats.
    const int pulses = std::max(1, static_cast<int>(std::lround(wantRate * seconds)));
    // The period follows from the rounded count, so the real pulse rate can differ a little from
    // the one asked for: 50.4 pulses become 50, spread to fill the sample.
    const double period = static_cast<double>(frames) / pulses;
    const double pulseMs = p["duty"] * period * 1000.0 / rate;
    const double offset = lead ? 0.0 : r.Uniform(0, period);
    const double burstMs = p["burstMs"];
    const double cycleMs = burstMs + p["gapMs"];
    for (int k = 0; k < pulses; ++k) {
      const double at = offset + k * period;
      const double tMs = at * 1000.0 / rate;
      // A pulse whose start lies in the gap is left out whole. With bursts of 200 ms and gaps of
      // 100, a pulse at 250 is skipped and one at 310 plays. The gaps repeat evenly across the
      // loop when the sample holds a whole number of cycles.
      if (burstMs > 0 && std::fmod(tMs, cycleMs) > burstMs) continue;
      // One sine period spans the sample, so the level meets itself at the seam. It runs between 1
      // - swell and 1, and v shifts each voice by a radian so that they do not swell together.
      const double swell =
          1.0 - p["swell"] * 0.5 * (1 + std::sin(2 * kPi * at / static_cast<double>(frames) + v));
      const double a = gain * swell * std::max(0.4, 1.0 + 0.08 * r.Normal());
      const double f = carrier * (1.0 + 0.003 * r.Normal());
      TonePulse(s, rate, std::lround(at), pulseMs, f, f * 0.99, a, 0.35, 0.45, p["harmonic"], true,
                r.Uniform(0, 2 * kPi));
    }
  }
  return s;
}

// Noise filtered to a band: a high pass at lo, a low pass at hi, each of fourth order.
struct BandFilter {
  // Each edge needs two separate sections, because a section carries its own history; running one
  // twice per frame would mix up the two stages.
  BandFilter(double rate, double lo, double hi)
      : h1(Biquad::HighPass(rate, lo)),
        h2(Biquad::HighPass(rate, lo)),
        l1(Biquad::LowPass(rate, hi)),
        l2(Biquad::LowPass(rate, hi)) {}
  double Process(double x) { return l2.Process(l1.Process(h2.Process(h1.Process(x)))); }
  Biquad h1, h2, l1, l2;
};

Signal Katydid(const Params& p, double rate, size_t frames, Rng& rng) {
  Signal s(frames);
  const int voices = std::max(1, p.Int("voices"));
  const int calls = std::max(1, p.Int("calls"));
  for (int v = 0; v < voices; ++v) {
    Rng r = rng.Fork();
    const bool lead = v == 0;
    const double gain = lead ? 1.0 : Db(-r.Uniform(0.35, 1.0) * p["distance"]);
    const int rasps =
        std::max(1, p.Int("rasps") + (lead ? 0 : static_cast<int>(std::lround(r.Uniform(-1, 1)))));
    const double callFrames = static_cast<double>(frames) / calls;
    const double first = lead ? p["offsetMs"] * rate / 1000.0 : r.Uniform(0, callFrames);
    // One factor moves both edges of the band, so another individual is pitched higher or lower as
    // a whole. At 22050 Hz the upper edge stops at 10363.5, where 10000 times 1.15 would have
    // given 11500.
    const double shift = lead ? 1.0 : r.Uniform(0.85, 1.15);
    BandFilter band(rate, p["lowHz"] * shift, std::min(p["highHz"] * shift, 0.47 * rate));
    // The raw strikes of a whole voice are laid out first and filtered afterwards, because rasps
    // that wrap past the end would reach the filter out of time order.
    Signal call(frames);
    for (int c = 0; c < calls; ++c) {
      double at = first + c * callFrames;
      for (int k = 0; k < rasps; ++k) {
        // The last rasp of a call ("did") is a little longer and stronger.
        const double raspMs = p["raspMs"] * (k == rasps - 1 ? 1.25 : 1.0) * r.Uniform(0.9, 1.1);
        const double level = (k == rasps - 1 ? 1.0 : 0.8) * r.Uniform(0.85, 1.0);
        const size_t len = Frames(raspMs, rate);
        const double tooth = rate / p["toothRate"];
        double phase = r.Uniform(0, 1);
        for (size_t i = 0; i < len; ++i) {
          phase += 1.0 / tooth;
          // The eighth power turns a half sine into a narrow spike: 1 in the middle of a strike's
          // period, but only 0.06 a quarter of the way in. Noise multiplied by it becomes separate
          // clicks.
          const double strike = std::pow(std::max(0.0, std::sin(kPi * std::fmod(phase, 1.0))), 8.0);
          const double env = Window(i, len, len / 3, len / 4);
          RingAdd(call, std::lround(at) + static_cast<long>(i), level * env * strike * r.Normal());
        }
        // Moves on by the rasp's drawn length plus a drawn gap, so a longer rasp pushes the next
        // one back instead of overlapping it.
        at += (raspMs + p["gapMs"] * r.Uniform(0.9, 1.1)) * rate / 1000.0;
      }
    }
    // Filtering twice around the ring keeps the start and the end continuous.
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < frames; ++i) {
        const double y = band.Process(call[i]);
        // The first pass only fills the filter's history, so at frame 0 of the second it already
        // remembers the end of the ring.
        if (pass == 1) s[i] += gain * y;
      }
  }
  return s;
}

// ---------------------------------------------------------------------------------------
// Frogs

Signal Peep(const Params& p, double rate, size_t frames, Rng& rng) {
  Signal s(frames);
  const int voices = std::max(1, p.Int("voices"));
  const int peeps = std::max(1, p.Int("peeps"));
  for (int v = 0; v < voices; ++v) {
    Rng r = rng.Fork();
    const bool lead = v == 0;
    // Start and end frequency are both multiplied by this, so every frog sweeps the same interval
    // at its own pitch.
    const double shift = lead ? 1.0 : 1.0 + r.Uniform(-1, 1) * p["spread"];
    const double gain = lead ? 1.0 : Db(-r.Uniform(0.35, 1.0) * p["distance"]);
    const double period = static_cast<double>(frames) / peeps;
    const double first = lead ? p["offsetMs"] * rate / 1000.0 : r.Uniform(0, period);
    for (int k = 0; k < peeps; ++k) {
      // Other frogs stray by about 20 ms; the factor 0 holds the lead to its exact grid, though
      // the draw still happens.
      const double at = first + k * period + 0.02 * rate * r.Normal() * (lead ? 0 : 1);
      const double ms = p["peepMs"] * r.Uniform(0.9, 1.1);
      TonePulse(s, rate, std::lround(at), ms, p["startHz"] * shift, p["endHz"] * shift,
                gain * r.Uniform(0.8, 1.0), 0.15, 0.35, p["harmonic"], true, r.Uniform(0, 2 * kPi));
    }
  }
  return s;
}

Signal Croak(const Params& p, double rate, size_t frames, Rng& rng) {
  // A buzzy source (a pulse train at the voice's fundamental, a little unsteady) shaped by the
  // throat's two resonances and chopped into the rapid pulses that make a croak rough.
  Signal s(frames);
  const int croaks = std::max(1, p.Int("croaks"));
  const double period = static_cast<double>(frames) / croaks;
  const size_t len = Frames(p["croakMs"], rate);
  // The filters live outside the loop over the croaks, so they keep their history from one croak
  // to the next. At the default 320 Hz, a q of 3 gives a resonance about 107 Hz wide.
  Biquad f1 = Biquad::BandPass(rate, p["formant1"], 3.0);
  Biquad f2 = Biquad::BandPass(rate, p["formant2"], 5.0);
  Biquad low = Biquad::LowPass(rate, std::min(700.0, 0.45 * rate));
  Biquad low2 = Biquad::LowPass(rate, std::min(1800.0, 0.45 * rate));
  for (int c = 0; c < croaks; ++c) {
    Rng r = rng.Fork();
    const long start = std::lround(p["offsetMs"] * rate / 1000.0 + c * period);
    const double f0 = p["f0"] * r.Uniform(0.95, 1.05);
    const double pulseRate = p["pulseRate"] * r.Uniform(0.92, 1.08);
    double phase = 0, pulsePhase = 0;
    double jitter = 1.0;
    Signal buzz(len);
    for (size_t i = 0; i < len; ++i) {
      const double x = static_cast<double>(i) / static_cast<double>(len);
      const double f = f0 * (1.0 + 0.08 * (1.0 - x)) * jitter;  // the pitch sinks a little
      phase += f / rate;
      double v = 0;
      // Counts in cycles, not radians. Subtracting 1 rather than resetting keeps the remainder, so
      // a period of 157.5 frames (140 Hz at 22050) averages out instead of being rounded up each
      // time.
      if (phase >= 1.0) {
        phase -= 1.0;
        v = 1.0;  // one glottal pulse
        jitter = 1.0 + p["roughness"] * 0.15 * r.Normal();
      }
      pulsePhase += pulseRate / rate;
      const double chop = std::pow(0.5 - 0.5 * std::cos(2 * kPi * pulsePhase), 1.5);
      // Roughness 0 leaves the buzz alone; at 0.6 the level swings between 0.4 and 1.
      const double am = 1.0 - p["roughness"] + p["roughness"] * chop;
      buzz[i] = v * am * Window(i, len, len / 6, len / 3);
    }
    for (size_t i = 0; i < len; ++i) {
      const double x = buzz[i];
      // The three filters work side by side on the same input and are summed; low2 then follows
      // them and takes the edge off the single-frame pulses.
      const double y =
          low2.Process(1.4 * f1.Process(x) + 0.8 * f2.Process(x) + 0.5 * low.Process(x));
      const long j = start + static_cast<long>(i);
      // A croak that runs past the sample's end is cut, not wrapped round.
      if (j >= 0 && static_cast<size_t>(j) < frames) s[static_cast<size_t>(j)] += y;
    }
  }
  return s;
}

// ---------------------------------------------------------------------------------------
// Water

// A drop: a faint impact, then the ringing bubble whose pitch rises as it closes.
void AddDrop(Signal& s, double rate, long at, double hz, double glide, double decayMs, double gain,
             double click, Rng& r) {
  // Five decay times: the ring has sunk to e^-5, under 1 percent, when it stops.
  const size_t len = Frames(decayMs * 5, rate);
  const double tau = decayMs * rate / 1000.0;
  double phase = 0;
  const size_t clickLen = Frames(1.0, rate);
  Biquad hp = Biquad::HighPass(rate, 2000);
  for (size_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i);
    // Climbs in a straight line for three decay times and then holds: 1200 Hz with a glide of 0.8
    // ends at 2160.
    const double f = hz * (1.0 + glide * std::min(1.0, t / (3 * tau)));
    // With a glide of zero or more the pitch never falls again, so once it is too high for the
    // rate the rest of the drop is given up.
    if (!BelowNyquist(f, rate)) break;
    phase += 2 * kPi * f / rate;
    double v = std::sin(phase) * std::exp(-t / tau) * Window(i, len, Frames(0.4, rate), 0);
    // The impact is one millisecond of high-passed noise fading in a straight line. Its draws
    // happen even at a click level of 0, so the level can change without disturbing later draws
    // from r.
    if (i < clickLen)
      v += click * hp.Process(r.Normal()) * (1.0 - t / static_cast<double>(clickLen));
    const long j = at + static_cast<long>(i);
    if (j >= 0 && static_cast<size_t>(j) < s.size()) s[static_cast<size_t>(j)] += gain * v;
  }
}

Signal Drip(const Params& p, double rate, size_t frames, Rng& rng) {
  Signal s(frames);
  const int drops = std::max(1, p.Int("drops"));
  const double period = p["periodMs"] * rate / 1000.0;
  double at = p["offsetMs"] * rate / 1000.0;
  for (int k = 0; k < drops; ++k) {
    Rng r = rng.Fork();
    const double hz = p["hz"] * (1.0 + p["spread"] * r.Uniform(-1, 1));
    AddDrop(s, rate, std::lround(at), hz, p["glide"], p["decayMs"] * r.Uniform(0.8, 1.2),
            r.Uniform(0.7, 1.0), p["click"], r);
    // A mean of 300 ms puts the next drop 210 to 390 ms later. Drops that land past the end of the
    // sample are lost, as AddDrop writes only inside it.
    at += period * r.Uniform(0.7, 1.3);
  }
  return s;
}

Signal Rain(const Params& p, double rate, size_t frames, Rng& rng) {
  Signal s(frames);
  // The bed: countless far drops, a pinkish hiss in a band, breathing slowly.
  PinkNoise pink;
  BandFilter band(rate, p["lowHz"], std::min(p["highHz"], 0.47 * rate));
  const Signal gust = SlowCurve(frames, rate, 0.35, 1.0 - p["gust"], 1.0, rng);
  for (int pass = 0; pass < 2; ++pass)  // settle the filters first: no fade-in at the start
    for (size_t i = 0; i < frames; ++i) {
      const double y = band.Process(pink.Process(rng.Normal()));
      if (pass == 1) s[i] += p["bed"] * 0.35 * gust[i] * y;
    }
  // Near drops on leaves and ground: short ticks of filtered noise, most small, a few large.
  const double dropsPerFrame = p["density"] / rate;
  for (size_t i = 0; i < frames; ++i) {
    if (!rng.Chance(dropsPerFrame)) continue;
    // All that shapes a drop comes from its own fork, so altering its sound leaves the arrival of
    // later ones untouched.
    Rng r = rng.Fork();
    // Cubing favours small drops: half of them stay below 0.125 and few come near 1.
    const double a = std::pow(r.Uniform(), 3.0);
    const double centre = r.Uniform(p["lowHz"] * 2, std::min(p["highHz"], 0.45 * rate));
    Biquad bp = Biquad::BandPass(rate, centre, r.Uniform(1.0, 3.0));
    const size_t len = Frames(r.Uniform(1.0, 4.0), rate);
    const double tau = static_cast<double>(len) / 3.0;
    for (size_t k = 0; k < len; ++k) {
      const double v = bp.Process(r.Normal()) * std::exp(-static_cast<double>(k) / tau);
      RingAdd(s, static_cast<long>(i + k), a * 0.9 * v);
    }
  }
  // Now and then a bigger drop rings into a puddle.
  const double dripsPerFrame = p["drips"] / rate;
  // A separate run over the frames for the puddle drops. These go through AddDrop and so stop at
  // the end of the sample, while the ticks above wrap round.
  for (size_t i = 0; i < frames; ++i) {
    if (!rng.Chance(dripsPerFrame)) continue;
    Rng r = rng.Fork();
    AddDrop(s, rate, static_cast<long>(i), r.Uniform(900, 2600), 0.7, r.Uniform(8, 20),
            r.Uniform(0.15, 0.4), 0.2, r);
  }
  return s;
}

Signal Brook(const Params& p, double rate, size_t frames, Rng& rng) {
  Signal s(frames);
  // The bed: low, fluttering rush of water over stones.
  PinkNoise pink;
  BandFilter band(rate, 120, std::min(p["bedHz"], 0.47 * rate));
  // A rate becomes a period: 5 Hz gives about 0.2 s between turning points. flutterHz has to be
  // above zero.
  const Signal flutter = SlowCurve(frames, rate, 1.0 / p["flutterHz"], 0.45, 1.0, rng);
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < frames; ++i) {
      const double y = band.Process(pink.Process(rng.Normal()));
      if (pass == 1) s[i] += p["bed"] * 0.5 * flutter[i] * y;
    }
  // The babble: many small bubbles, each a rising, quickly damped tone.
  const double perFrame = p["bubbles"] / rate;
  // Drawing evenly on a log scale gives each octave the same share of bubbles: between 350 and
  // 2200 Hz the middle lies at 877, not 1275. The 0.4 cap sits under the 0.45 limit in AddDrop, so
  // the highest bubble has a little room to rise.
  const double lo = std::log(p["lowHz"]);
  const double hi = std::log(std::min(p["highHz"], 0.4 * rate));
  const Signal busy = SlowCurve(frames, rate, 0.25, 0.3, 1.0, rng);
  for (size_t i = 0; i < frames; ++i) {
    // busy averages about 0.65, and times 1.5 that is close to 1, so the babble thickens and thins
    // while the mean stays near the `bubbles` asked for.
    if (!rng.Chance(perFrame * busy[i] * 1.5)) continue;
    Rng r = rng.Fork();
    const double hz = std::exp(r.Uniform(lo, hi));
    AddDrop(s, rate, static_cast<long>(i), hz, r.Uniform(0.3, 1.2),
            p["decayMs"] * r.Uniform(0.5, 1.5), 0.35 * std::pow(r.Uniform(), 1.5), 0.0, r);
  }
  return s;
}

// ---------------------------------------------------------------------------------------
// Fire

Signal Fire(const Params& p, double rate, size_t frames, Rng& rng) {
  Signal s(frames);
  // The roar: deep rumbling noise that flickers; the hiss: gas escaping from the wood.
  Biquad l1 = Biquad::LowPass(rate, p["roarHz"]), l2 = Biquad::LowPass(rate, p["roarHz"]);
  Biquad hh = Biquad::HighPass(rate, std::min(3000.0, 0.4 * rate));
  const Signal flicker = SlowCurve(frames, rate, 0.15, 0.35, 1.0, rng);
  const Signal breath = SlowCurve(frames, rate, 0.6, 0.2, 1.0, rng);
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < frames; ++i) {
      // Two low passes in a row make a steeper edge. Roar and hiss take separate noise, so the two
      // do not move together.
      const double roar = l2.Process(l1.Process(rng.Normal()));
      const double hiss = hh.Process(rng.Normal());
      if (pass == 1)
        s[i] += p["roar"] * 3.0 * flicker[i] * roar + p["hiss"] * 0.2 * breath[i] * hiss;
    }
  // Crackles: sharp snaps of the wood, often in quick little clusters.
  auto crackle = [&](long at, double a, Rng& r) {
    const double centre = r.Uniform(1500, std::min(6000.0, 0.45 * rate));
    Biquad bp = Biquad::BandPass(rate, centre, r.Uniform(0.8, 2.0));
    const size_t len = Frames(r.Uniform(0.6, 3.0), rate);
    const double tau = std::max(1.0, static_cast<double>(len) / 4.0);
    for (size_t k = 0; k < len; ++k) {
      // Two frames of fixed strength and random sign set the band pass ringing before the noise
      // takes over, so each snap has a hard front.
      const double kick = k < 2 ? (r.Chance(0.5) ? 3.0 : -3.0) : r.Normal();
      RingAdd(s, at + static_cast<long>(k),
              a * bp.Process(kick) * std::exp(-static_cast<double>(k) / tau));
    }
  };
  const double perFrame = p["crackles"] / rate;
  for (size_t i = 0; i < frames; ++i) {
    if (!rng.Chance(perFrame)) continue;
    Rng r = rng.Fork();
    double a = 0.2 + 0.8 * std::pow(r.Uniform(), 2.0);
    long at = static_cast<long>(i);
    crackle(at, a, r);
    // Each success adds a weaker snap 4 to 40 ms after the last. On average 0.5 adds one more, so
    // 25 crackles a second become about 50 snaps. The chance has to stay below 1, as the table's
    // limit of 0.95 does, because only a failed draw ends the loop.
    while (r.Chance(p["cluster"])) {
      at += static_cast<long>(r.Uniform(0.004, 0.04) * rate);
      a *= r.Uniform(0.4, 0.9);
      crackle(at, a, r);
    }
  }
  // Pops: a pocket of sap bursting, a louder snap with a hollow ring.
  const double popsPerFrame = p["pops"] / rate;
  for (size_t i = 0; i < frames; ++i) {
    if (!rng.Chance(popsPerFrame)) continue;
    Rng r = rng.Fork();
    crackle(static_cast<long>(i), 1.2, r);
    Biquad ring = Biquad::BandPass(rate, r.Uniform(500, 1200), 6.0);
    const size_t len = Frames(25, rate);
    for (size_t k = 0; k < len; ++k) {
      // A single impulse, so this tail is the filter's own ringing, which the envelope brings down
      // to about 2 percent by the end of the 25 ms.
      const double kick = k == 0 ? 20.0 : 0.0;
      RingAdd(s, static_cast<long>(i + k),
              0.8 * ring.Process(kick) *
                  std::exp(-static_cast<double>(k) / (static_cast<double>(len) / 4.0)));
    }
  }
  return s;
}

// ---------------------------------------------------------------------------------------
// Birds

Signal Bird(const Params& p, double rate, size_t frames, Rng& rng) {
  Signal s(frames);
  const int notes = std::max(1, p.Int("notes"));
  double at = p["offsetMs"] * rate / 1000.0;
  double step = 1.0;
  const double var = p["variation"];
  for (int k = 0; k < notes; ++k) {
    Rng r = rng.Fork();
    const double ms = p["noteMs"] * (1.0 + var * r.Uniform(-1, 1));
    // Pitch gets half the variation that lengths get: 0.1 means 5 percent up or down. step carries
    // the drift from note to note.
    const double pitch = step * (1.0 + 0.5 * var * r.Uniform(-1, 1));
    const double f0 = p["startHz"] * pitch, f1 = p["endHz"] * pitch;
    const size_t len = Frames(ms, rate);
    double phase = 0;
    for (size_t i = 0; i < len; ++i) {
      const double x = static_cast<double>(i) / static_cast<double>(len);
      // The bend shapes the sweep: 0 straight, above 0 fast at first, below 0 fast at the end.
      const double bent =
          p["bend"] >= 0 ? std::pow(x, 1.0 / (1.0 + p["bend"])) : std::pow(x, 1.0 - p["bend"]);
      // Bend 1 takes the square root, so a quarter into the note half the sweep is done; bend -1
      // squares instead, and only a sixteenth is. Splitting by sign keeps both exponents positive.
      double f = f0 * std::pow(f1 / f0, bent);
      f *= 1.0 +
           p["vibratoDepth"] * std::sin(2 * kPi * p["vibratoHz"] * static_cast<double>(i) / rate);
      // Unlike a drop, a note that climbs too high is not cut short but held just under the limit,
      // and the phase runs on without a jump.
      if (!BelowNyquist(f, rate)) f = 0.44 * rate;
      phase += 2 * kPi * f / rate;
      double v = std::sin(phase);
      if (BelowNyquist(2 * f, rate)) v += p["harmonic"] * std::sin(2 * phase + 0.5);
      v *= Window(i, len, len / 5, len / 3) * (1.0 - 0.2 * var * r.Uniform());
      const long j = std::lround(at) + static_cast<long>(i);
      if (j >= 0 && static_cast<size_t>(j) < frames) s[static_cast<size_t>(j)] += v;
    }
    at += (ms + p["gapMs"] * (1.0 + var * r.Uniform(-1, 1))) * rate / 1000.0;
    // Multiplies up over the phrase: a descend of -0.1 gives 1, 0.9, 0.81.
    step *= 1.0 + p["descend"];
  }
  return s;
}

// ---------------------------------------------------------------------------------------
// Air and sea

Signal Wind(const Params& p, double rate, size_t frames, Rng& rng) {
  Signal s(frames);
  PinkNoise pink;
  // With a depth of 0.6 the curve moves between 0.4 and 1; a depth of 1 lets the wind die away
  // almost to nothing.
  const Signal env = SlowCurve(frames, rate, p["gustMs"] / 1000.0, 1.0 - p["depth"], 1.0, rng);
  Biquad hp = Biquad::HighPass(rate, p["lowHz"]);
  Biquad lp = Biquad::LowPass(rate, p["highHz"]);
  Biquad whistle = Biquad::BandPass(rate, p["whistleHz"], 25.0);
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < frames; ++i) {
      // The band opens as a gust strengthens; every 32 frames is smooth enough.
      if (i % 32 == 0) {
        lp = Biquad::LowPass(rate, p["highHz"] * (0.5 + 0.5 * env[i]));
        whistle = Biquad::BandPass(rate, p["whistleHz"] * (0.9 + 0.2 * env[i]), 25.0);
      }
      const double n = pink.Process(rng.Normal());
      const double y = lp.Process(hp.Process(n)) + p["whistle"] * 4.0 * whistle.Process(n);
      // Squared, so lulls sink deeper than the curve: 0.4 becomes 0.16, about 16 dB down. Only the
      // second pass is stored; the first warms up the pink noise and the high pass.
      if (pass == 1) s[i] = env[i] * env[i] * y;
    }
  return s;
}

Signal Surf(const Params& p, double rate, size_t frames, Rng& rng) {
  // One stage of a wave: the envelope runs from `from` up to 1 at `peakAt` and down to `to`;
  // the water is brighter while it is loud (the breaking crest) and fizzes as it drains.
  Signal s(frames);
  PinkNoise pink;
  Biquad rumble = Biquad::LowPass(rate, 180);
  Biquad rumble2 = Biquad::LowPass(rate, 180);
  Biquad body = Biquad::LowPass(rate, 1000);
  Biquad fizz = Biquad::HighPass(rate, std::min(2500.0, 0.4 * rate));
  const double peakAt = p["peakAt"];
  const Signal wobble = SlowCurve(frames, rate, 0.2, 0.8, 1.0, rng);
  const auto n = static_cast<double>(frames);
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < frames; ++i) {
      // Stays below 1, since i stops at frames - 1. Both halves of the envelope give 1 at peakAt,
      // so they join without a step; from 0.3 with the peak at 0.5, a quarter of the way through
      // it stands at 0.65.
      const double x = static_cast<double>(i) / n;
      double env;
      if (x < peakAt)
        env = p["from"] + (1.0 - p["from"]) * (0.5 - 0.5 * std::cos(kPi * x / peakAt));
      else
        env =
            p["to"] + (1.0 - p["to"]) * (0.5 + 0.5 * std::cos(kPi * (x - peakAt) / (1.0 - peakAt)));
      if (i % 32 == 0)
        body = Biquad::LowPass(rate,
                               std::min(300.0 + 4000.0 * p["brightness"] * env * env, 0.45 * rate));
      const double w = rng.Normal();
      const double pk = pink.Process(w);
      const double low = rumble2.Process(rumble.Process(w)) * 6.0;
      const double mid = body.Process(pk);
      // As the fizz is also multiplied by env, it is strongest not at the crest but at an envelope
      // of 0.65: (0.3 + 0.35) * 0.65 is 0.42, against 0.3 at the crest. The rumble keeps at least
      // half its level throughout.
      const double drain = 1.0 - env;
      const double bubbles = fizz.Process(rng.Normal()) * (rng.Chance(0.3) ? 1.0 : 0.3);
      const double y = p["rumble"] * low * (0.5 + 0.5 * env) + env * mid * wobble[i] +
                       p["fizz"] * 0.25 * bubbles * (0.3 + drain) * env;
      if (pass == 1) s[i] = y;
    }
  return s;
}

// ---------------------------------------------------------------------------------------
// Clock

Signal Tick(const Params& p, double rate, size_t frames, Rng& rng) {
  // A tick and a tock per sample. Each is an escapement's impact (a very short burst) ringing
  // in the small metal parts and in the case.
  Signal s(frames);
  auto strike = [&](double atMs, double hz, double level) {
    // Forked from the shared generator on every call, so the order of the strikes is part of what
    // a seed produces.
    Rng r = rng.Fork();
    Biquad metal = Biquad::BandPass(rate, std::min(hz, 0.45 * rate), 14.0);
    Biquad metal2 = Biquad::BandPass(rate, std::min(hz * 2.3, 0.45 * rate), 10.0);
    Biquad wood = Biquad::BandPass(rate, p["bodyHz"], 4.0);
    // Six decay times, 30 ms at the default: the metal's envelope is then down to 0.25 percent,
    // and that of the case, which fades half as fast, to 5 percent.
    const size_t len = Frames(p["decayMs"] * 6, rate);
    const double tau = p["decayMs"] * rate / 1000.0;
    const long at = std::lround(atMs * rate / 1000.0);
    const size_t burst = Frames(0.6, rate);
    // A second, softer impact follows within a few milliseconds: the pallet landing.
    const long second = std::lround(p["doubleMs"] * rate / 1000.0);
    for (size_t i = 0; i < len; ++i) {
      // Outside the two short bursts the filters get zeros and only ring on.
      double kick = i < burst ? r.Normal() : 0.0;
      if (static_cast<long>(i) >= second &&
          static_cast<long>(i) < second + static_cast<long>(burst))
        kick += 0.5 * r.Normal();
      const double ring = std::exp(-static_cast<double>(i) / tau);
      const double v =
          (3.0 * metal.Process(kick) + 1.5 * metal2.Process(kick)) * ring +
          p["body"] * 3.0 * wood.Process(kick) * std::exp(-static_cast<double>(i) / (2 * tau));
      const long j = at + static_cast<long>(i);
      if (j >= 0 && static_cast<size_t>(j) < frames) s[static_cast<size_t>(j)] += level * v;
    }
  };
  const double beat = p["beatMs"];
  strike(p["offsetMs"], p["tickHz"], 1.0);
  // A beat of 500 and an imbalance of 0.02 put the tock 510 ms after the tick. In a looped sample
  // of 1000 ms the next tick follows 490 ms later, an uneven beat.
  strike(p["offsetMs"] + beat * (1.0 + p["imbalance"]), p["tockHz"], p["tockLevel"]);
  return s;
}

// The length entry that heads every generator's list. No generator function reads "ms": they are
// handed a frame count instead, so it takes effect only where that count is worked out.
ParamSpec Ms(double def) {
  return {"ms", def, 10, 60000, "length of the sample, milliseconds"};
}

// Each parameter is a key, a default, the lowest and highest value and a help text, and each entry
// ends with the function that makes the sound. WithDefaults and Generate do not apply the limits,
// yet the functions count on them, for example on cluster below 1 and flutterHz above 0. A new
// parameter needs the same spelling here and in its function.
std::vector<GeneratorSpec> MakeGenerators() {
  return {
      {"cricket",
       "field cricket chirps: short syllables of a nearly pure tone, a few to a chirp",
       {Ms(500),
        {"carrier", 4600, 1000, 10000, "carrier frequency, Hz"},
        {"glide", 0.03, 0, 0.3, "fraction the carrier falls during a syllable"},
        {"syllables", 4, 1, 12, "syllables per chirp"},
        {"syllableMs", 15, 2, 80, "length of a syllable, ms"},
        {"periodMs", 30, 4, 150, "syllable period, ms"},
        {"chirps", 1, 1, 20, "chirps of the lead voice per sample (they repeat seamlessly)"},
        {"offsetMs", 5, 0, 5000, "start of the lead voice's first chirp, ms"},
        {"jitter", 0.3, 0, 2, "irregularity of timing and strength"},
        {"harmonic", 0.05, 0, 1, "level of the second harmonic (left out above the band)"},
        {"voices", 1, 1, 12, "individuals mixed into the sample"},
        {"spread", 300, 0, 3000, "carrier spread of the other voices, Hz"},
        {"distance", 12, 0, 40, "the other voices are up to this many dB quieter"}},
       Cricket},
      {"trill",
       "tree cricket trill: an even train of tonal pulses",
       {Ms(1000),
        {"carrier", 2800, 500, 8000, "carrier frequency, Hz"},
        {"pulseRate", 50, 5, 200, "pulses per second"},
        {"duty", 0.55, 0.1, 0.95, "fraction of the pulse period that sounds"},
        {"burstMs", 0, 0, 5000, "length of a trill burst, ms (0: one continuous trill)"},
        {"gapMs", 0, 0, 5000, "silence between bursts, ms"},
        {"swell", 0.2, 0, 1, "slow rise and fall of the level across the sample"},
        {"harmonic", 0.03, 0, 1, "level of the second harmonic"},
        {"voices", 1, 1, 12, "individuals mixed into the sample"},
        {"spread", 150, 0, 2000, "carrier spread of the other voices, Hz"},
        {"distance", 10, 0, 40, "the other voices are up to this many dB quieter"}},
       Trill},
      {"katydid",
       "katydid calls: rasps of broadband tooth strikes high in the spectrum",
       {Ms(700),
        {"lowHz", 5000, 500, 20000, "lower edge of the band, Hz"},
        {"highHz", 10000, 1000, 24000, "upper edge of the band, Hz"},
        {"rasps", 3, 1, 8, "rasps per call"},
        {"raspMs", 45, 5, 500, "length of a rasp, ms"},
        {"gapMs", 110, 5, 1000, "silence between rasps, ms"},
        {"toothRate", 350, 20, 3000, "tooth strikes per second within a rasp"},
        {"calls", 1, 1, 10, "calls of the lead voice per sample"},
        {"offsetMs", 5, 0, 5000, "start of the first call, ms"},
        {"voices", 1, 1, 12, "individuals mixed into the sample"},
        {"distance", 12, 0, 40, "the other voices are up to this many dB quieter"}},
       Katydid},
      {"peep",
       "small tree frog peeps: short tones sweeping upwards",
       {Ms(1000),
        {"startHz", 2700, 300, 8000, "frequency at the start of a peep, Hz"},
        {"endHz", 3200, 300, 8000, "frequency at the end of a peep, Hz"},
        {"peepMs", 150, 10, 1000, "length of a peep, ms"},
        {"peeps", 1, 1, 30, "peeps of the lead voice per sample"},
        {"offsetMs", 5, 0, 5000, "start of the first peep, ms"},
        {"harmonic", 0.08, 0, 1, "level of the second harmonic"},
        {"voices", 1, 1, 12, "frogs mixed into the sample"},
        {"spread", 0.1, 0, 0.5, "pitch spread of the other voices, fraction"},
        {"distance", 12, 0, 40, "the other voices are up to this many dB quieter"}},
       Peep},
      {"croak",
       "large frog croaks: a low, pulsed, rough voice",
       {Ms(1000),
        {"f0", 140, 40, 600, "fundamental, Hz"},
        {"croakMs", 450, 30, 3000, "length of a croak, ms"},
        {"croaks", 1, 1, 10, "croaks per sample"},
        {"pulseRate", 28, 2, 120, "pulses per second that make it rough"},
        {"roughness", 0.6, 0, 1, "depth of the pulsing and unsteadiness of the pitch"},
        {"formant1", 320, 80, 3000, "first resonance, Hz"},
        {"formant2", 1100, 200, 5000, "second resonance, Hz"},
        {"offsetMs", 10, 0, 5000, "start of the first croak, ms"}},
       Croak},
      {"drip",
       "water drops: an impact and a ringing bubble that rises in pitch",
       {Ms(400),
        {"hz", 1200, 200, 6000, "bubble frequency, Hz"},
        {"glide", 0.8, 0, 4, "how far the pitch rises, fraction"},
        {"decayMs", 30, 2, 300, "decay time of the ring, ms"},
        {"drops", 1, 1, 50, "drops in the sample"},
        {"periodMs", 300, 10, 5000, "mean time between drops, ms"},
        {"spread", 0.15, 0, 1, "pitch spread between drops, fraction"},
        {"click", 0.3, 0, 2, "level of the impact"},
        {"offsetMs", 5, 0, 5000, "start of the first drop, ms"}},
       Drip},
      {"rain",
       "rain: a pinkish bed of far drops, near ticks on leaves, a few ringing drops",
       {Ms(1400),
        {"density", 350, 0, 5000, "near drops per second"},
        {"bed", 1.0, 0, 4, "level of the bed"},
        {"lowHz", 350, 50, 12000, "lower edge of the bed, Hz"},
        {"highHz", 4500, 500, 20000, "upper edge of the bed, Hz"},
        {"gust", 0.35, 0, 1, "depth of the slow breathing of the bed"},
        {"drips", 1.5, 0, 50, "ringing drops per second"}},
       Rain},
      {"brook",
       "a stream: a fluttering low rush and a babble of small bubbles",
       {Ms(1400),
        {"bubbles", 90, 0, 2000, "bubbles per second"},
        {"lowHz", 350, 50, 4000, "lowest bubble, Hz"},
        {"highHz", 2200, 200, 8000, "highest bubble, Hz"},
        {"decayMs", 10, 1, 100, "decay of a bubble, ms"},
        {"bed", 1.0, 0, 4, "level of the rushing bed"},
        {"bedHz", 1000, 100, 8000, "upper edge of the bed, Hz"},
        {"flutterHz", 5, 0.2, 40, "how fast the bed flutters, Hz"}},
       Brook},
      {"fire",
       "a wood fire: a flickering low roar, hiss, crackles in clusters and pops",
       {Ms(1400),
        {"roar", 0.5, 0, 4, "level of the roar"},
        {"roarHz", 250, 40, 2000, "upper edge of the roar, Hz"},
        {"hiss", 0.3, 0, 4, "level of the hiss"},
        {"crackles", 25, 0, 1000, "crackles per second"},
        {"cluster", 0.5, 0, 0.95, "chance that a crackle is followed by another"},
        {"pops", 0.7, 0, 50, "pops per second"}},
       Fire},
      {"bird",
       "a bird's phrase: whistled notes, each a sweep, perhaps trilled",
       {Ms(700),
        {"notes", 4, 1, 40, "notes in the phrase"},
        {"startHz", 3000, 200, 12000, "start of each note's sweep, Hz"},
        {"endHz", 4200, 200, 12000, "end of each note's sweep, Hz"},
        {"noteMs", 60, 5, 2000, "length of a note, ms"},
        {"gapMs", 40, 0, 2000, "silence between notes, ms"},
        {"bend", 0, -4, 4, "curve of the sweep (0 straight)"},
        {"vibratoHz", 0, 0, 200, "rate of a trill within each note, Hz"},
        {"vibratoDepth", 0, 0, 0.5, "depth of that trill, fraction of the pitch"},
        {"descend", 0, -0.3, 0.3, "pitch change from note to note, fraction"},
        {"harmonic", 0.05, 0, 1, "level of the second harmonic"},
        {"variation", 0.1, 0, 1, "random variation of notes"},
        {"offsetMs", 10, 0, 5000, "start of the first note, ms"}},
       Bird},
      {"wind",
       "wind: band-limited noise in slow gusts, with a faint whistle",
       {Ms(1400),
        {"lowHz", 120, 20, 4000, "lower edge, Hz"},
        {"highHz", 1200, 100, 20000, "upper edge at a gust's height, Hz"},
        {"gustMs", 600, 50, 20000, "mean length of a gust, ms"},
        {"depth", 0.6, 0, 1, "depth of the gusts"},
        {"whistle", 0.1, 0, 2, "level of the whistle"},
        {"whistleHz", 700, 100, 8000, "pitch of the whistle, Hz"}},
       Wind},
      {"surf",
       "one stage of a breaking wave: rumble, a crest that brightens, draining fizz",
       {Ms(1400),
        {"from", 0.3, 0, 1, "level at the start"},
        {"peakAt", 0.5, 0.01, 0.99, "where the level peaks, fraction of the sample"},
        {"to", 0.3, 0, 1, "level at the end"},
        {"brightness", 0.6, 0, 2, "how bright the crest is"},
        {"rumble", 0.5, 0, 4, "level of the low rumble"},
        {"fizz", 0.5, 0, 4, "level of the draining fizz"}},
       Surf},
      {"tick",
       "a clock's tick and tock: escapement impacts ringing in metal and case",
       {Ms(1000),
        {"tickHz", 2600, 300, 10000, "ring of the tick, Hz"},
        {"tockHz", 2000, 300, 10000, "ring of the tock, Hz"},
        {"bodyHz", 450, 50, 3000, "resonance of the case, Hz"},
        {"body", 0.5, 0, 4, "level of the case's resonance"},
        {"decayMs", 5, 0.5, 100, "decay of the ring, ms"},
        {"doubleMs", 3, 0.5, 20, "delay of the second impact within a tick, ms"},
        {"beatMs", 500, 50, 5000, "time from tick to tock, ms"},
        {"imbalance", 0.02, -0.2, 0.2, "how much longer tick-to-tock is than half the sample"},
        {"tockLevel", 0.85, 0, 2, "level of the tock"},
        {"offsetMs", 1, 0, 5000, "time of the tick, ms"}},
       Tick},
  };
}

}  // namespace

const std::vector<GeneratorSpec>& Generators() {
  // Built on the first call and kept until the program ends. Pointers that FindGenerator returns
  // into this table therefore stay valid, and nothing depends on the order in which globals are
  // initialised.
  static const std::vector<GeneratorSpec> kGenerators = MakeGenerators();
  return kGenerators;
}

// Matches the whole name, case included; an unknown name gives a null pointer, which callers have
// to check.
const GeneratorSpec* FindGenerator(std::string_view name) {
  for (const GeneratorSpec& g : Generators())
    if (name == g.name) return &g;
  return nullptr;
}

// The pointer leads into spec.params, so it lasts only as long as spec itself; it is null when the
// name is unknown.
const ParamSpec* FindParam(const GeneratorSpec& spec, std::string_view name) {
  for (const ParamSpec& p : spec.params)
    if (name == p.name) return &p;
  return nullptr;
}

Params WithDefaults(const GeneratorSpec& spec,
                    const std::vector<std::pair<std::string, double>>& given) {
  Params p;
  for (const ParamSpec& ps : spec.params) p.Set(ps.name, ps.defaultValue);
  // Set after the defaults, so given values win, and among duplicates the last. An unknown name is
  // stored without complaint and has no effect, since no function asks for it; FindParam can tell
  // beforehand.
  for (const auto& [name, value] : given) p.Set(name, value);
  return p;
}

Signal Generate(const GeneratorSpec& spec, const Params& p, double rate, size_t frames,
                uint64_t seed, double peak) {
  Rng rng(seed);
  Signal s = spec.make(p, rate, frames, rng);
  s.resize(frames, 0.0);
  // The level is set last, because taking out the offset and drift changes the peak. Scaling
  // leaves the mean at zero, and a silent signal passes through both steps unchanged.
  RemoveDc(s, rate);
  Normalize(s, peak);
  return s;
}

}  // namespace chv::synth
