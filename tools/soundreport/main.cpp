// sound-report: measures shipped sounds from offline renderings and prints one table row per
// sound (Markdown), the header first with --header.
//   sound-report [--seconds S] [--seeds N] [--hour S] [--header] [--with-source]
//                [[--source RECORDING] FILE.chv]...
// A sound made from a recording (chvtool import) is measured against it too when --source
// names the recording before the sound, in a last column (--with-source gives the header that
// column, and rows without a recording a "-"): ten minutes' octave-band spectrum against the
// recording's, and for events the calls per minute of both.
// Each sound is rendered at Tempo 50 for S seconds (default 120) with seeds 1..N (default 3)
// at Volume 50, 100 and 127, and once for --hour seconds (default 3600, 0 leaves it out) at
// Volume 100 to see whether its spectrum drifts.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/chv_file.h"
#include "platform/files/sound_files.h"
#include "tools/soundreport/closeness.h"
#include "tools/soundreport/measures.h"

namespace chv::report {
namespace {

struct Options {
  double seconds = 120;
  int seeds = 3;
  double hour = 3600;
  bool header = false;
  bool withSource = false;  // the table has the column against the recording
  std::vector<std::string> files;
  std::vector<std::string> sources;  // per file, "" for none
};

constexpr const char* kHeader =
    "| sound | rate | LUFS at 50 | LRA | dBTP at 127 | zero frames | clicks at joins (inside), "
    "joins | repeats | first repeat | width at 50 | width at 100 | above 4 kHz | below 300 Hz | "
    "drift |";
constexpr const char* kRule = "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|";

std::string Name(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string n = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = n.rfind('.');
  return dot == std::string::npos ? n : n.substr(0, dot);
}

// 22050 as "22,050", as the README writes numbers.
std::string Thousands(uint32_t n) {
  std::string digits = std::to_string(n);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// The sound against its recording: the worst octave band that holds 5% of the power, in dB,
// and the calls per minute of both where the recording has calls.
bool AgainstRecording(const std::vector<uint8_t>& bytes, const std::string& source,
                      std::string& text) {
  std::unique_ptr<FeatureStream> recording;
  std::string error;
  if (!ReadRecordingFeatures(source, recording, error)) {
    std::fprintf(stderr, "sound-report: %s: %s\n", source.c_str(), error.c_str());
    return false;
  }
  Closeness c;
  if (!MeasureCloseness(bytes, *recording, c, error)) {
    std::fprintf(stderr, "sound-report: %s: %s\n", source.c_str(), error.c_str());
    return false;
  }
  size_t counted = 0;
  for (bool b : c.spectrum.counted) counted += b ? 1 : 0;
  char out[160];
  std::snprintf(out, sizeof out, "octave bands within ±%.1f dB (%zu of %zu)", c.spectrum.worstDb,
                counted, c.spectrum.bands.size());
  text = out;
  if (c.recordingCallsPerMinute > 0) {
    std::snprintf(out, sizeof out, ", %.0f calls a minute (recording %.0f)", c.soundCallsPerMinute,
                  c.recordingCallsPerMinute);
    text += out;
  }
  return true;
}

bool Report(const std::string& path, const std::string& source, const Options& o) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(path, kMaxSoundFileBytes, bytes, &error)) {
    std::fprintf(stderr, "sound-report: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  ChvFile file;
  ChvFault fault;
  if (!ParseChv(bytes, file, fault)) {
    std::fprintf(stderr, "sound-report: %s: %s\n", path.c_str(), fault.text.English().c_str());
    return false;
  }
  const uint32_t rate = file.format.nSamplesPerSec;
  double lufs = 0, lra = 0, zero = 0, peak = -200;
  Clicks clicks;
  Repeats repeats;
  PanWidth width50, width100;
  BandShares bands;
  for (int seed = 1; seed <= o.seeds; ++seed) {
    for (int16_t volume : {int16_t{50}, int16_t{100}, int16_t{127}}) {
      Capture c;
      if (!RenderCapture(bytes, {50, volume, static_cast<uint32_t>(seed), o.seconds}, c, error)) {
        std::fprintf(stderr, "sound-report: %s: %s\n", path.c_str(), error.c_str());
        return false;
      }
      if (volume == 127) {
        peak = std::max(peak, MeasureLoudness(c).truePeak);
      } else if (volume == 100) {
        width100.Add(c);
      } else {
        const Loudness l = MeasureLoudness(c);
        lufs += l.integrated / o.seeds;
        lra += l.range / o.seeds;
        zero += ZeroShare(c) / o.seeds;
        const std::vector<float> mono = Mono(c);
        clicks += MeasureClicks(c, mono, static_cast<uint64_t>(seed));
        repeats += MeasureRepeats(mono, c.rate);
        width50.Add(c);
        if (seed == 1) {
          Spectrum sp(c.rate);
          sp.Add(mono.data(), mono.size());
          bands = sp.Shares();
        }
      }
    }
  }
  std::string drift = "-";
  if (o.hour > 600) {
    DriftWatch watch(rate, static_cast<uint64_t>(o.hour * rate));
    uint32_t played = 0;
    if (!Render(bytes, {50, 100, 1, o.hour}, watch, nullptr, played, error)) return false;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f dB", watch.DriftDb());
    drift = text;
  }
  std::string against = "-";
  if (!source.empty() && !AgainstRecording(bytes, source, against)) return false;
  char first[32] = "none";
  if (std::isfinite(repeats.firstRepeat))
    std::snprintf(first, sizeof first, "%.0f s", repeats.firstRepeat);
  std::printf(
      "| %s | %s | %.1f | %.1f | %.1f | %.0f%% | %.1f%% (%.1f%%), %zu | %.0f%% | %s | ±%.1f dB | "
      "±%.1f dB | %.1f dB | %.0f%% | %s |%s%s\n",
      Name(path).c_str(), Thousands(rate).c_str(), lufs, lra, peak, 100 * zero,
      100 * clicks.JoinRate(), 100 * clicks.PointRate(), clicks.joins, 100 * repeats.Share(), first,
      width50.Width(), width100.Width(), 10 * std::log10(std::max(bands.above4k, 1e-9)),
      100 * bands.below300, drift.c_str(), o.withSource ? " " : "",
      o.withSource ? (against + " |").c_str() : "");
  std::fflush(stdout);
  return true;
}

}  // namespace
}  // namespace chv::report

int main(int argc, char** argv) {
  chv::report::Options o;
  std::string source;  // the recording of the next file
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](double& out) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "sound-report: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      out = std::atof(argv[++i]);
    };
    if (a == "--seconds") {
      value(o.seconds);
    } else if (a == "--hour") {
      value(o.hour);
    } else if (a == "--seeds") {
      double v = 0;
      value(v);
      o.seeds = static_cast<int>(v);
    } else if (a == "--header") {
      o.header = true;
    } else if (a == "--with-source") {
      o.withSource = true;
    } else if (a == "--source") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "sound-report: --source needs a recording\n");
        return 2;
      }
      source = argv[++i];
      o.withSource = true;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "sound-report: unknown option %s\n", a.c_str());
      return 2;
    } else {
      o.files.push_back(a);
      o.sources.push_back(source);
      source.clear();
    }
  }
  if (o.header)
    std::printf("%s%s\n%s%s\n", chv::report::kHeader,
                o.withSource ? " against the recording |" : "", chv::report::kRule,
                o.withSource ? "---|" : "");
  bool ok = true;
  for (size_t i = 0; i < o.files.size(); ++i)
    ok = chv::report::Report(o.files[i], o.sources[i], o) && ok;
  return ok ? 0 : 1;
}
