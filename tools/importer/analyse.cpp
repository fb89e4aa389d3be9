// Reading a recording once, block by block, and measuring it on the way: nothing of it is kept
// but the measures of its hops, so an hour costs the same memory as a minute.
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/files/sound_files.h"
#include "tools/importer/importer.h"
#include "tools/soundreport/closeness.h"

namespace chv::importer {

namespace {

constexpr size_t kBlockFrames = 16384;
// Three equal values in a row at full scale are taken for clipping, and a recording clips when
// more than this share of its frames do (a stray peak does not refuse a recording).
constexpr int kClipRun = 3;
constexpr double kMaxClippedShare = 1e-4;
constexpr double kSilentDb = -60;  // the loudest hop of a silent recording lies below this

struct Closer {
  void operator()(SNDFILE* f) const { sf_close(f); }
};

std::string FormatName(const SF_INFO& info) {
  const int major = info.format & SF_FORMAT_TYPEMASK, sub = info.format & SF_FORMAT_SUBMASK;
  switch (major) {
    case SF_FORMAT_OGG:
      return sub == SF_FORMAT_OPUS ? "Opus" : "Ogg Vorbis";
    case SF_FORMAT_MPEG:
      return "MP3";
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
      return "WAV";
    case SF_FORMAT_FLAC:
      return "FLAC";
    default:
      break;
  }
  SF_FORMAT_INFO fi{};
  fi.format = major;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &fi, sizeof fi) == 0 && fi.name) return fi.name;
  return "audio";
}

// The level at or above which a value is at full scale: the largest value of the file's
// integer width, or (decoded and floating-point files) just under 1.
double FullScale(const SF_INFO& info) {
  switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      return 127.0 / 128.0;
    case SF_FORMAT_PCM_16:
      return 32767.0 / 32768.0;
    case SF_FORMAT_PCM_24:
      return 8388607.0 / 8388608.0;
    default:
      return 0.9999;
  }
}

std::string Duration(double seconds) {
  char text[48];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%d h %d min", static_cast<int>(seconds / 3600),
                  static_cast<int>(std::fmod(seconds, 3600) / 60));
  else if (seconds >= 120)
    std::snprintf(text, sizeof text, "%d min %d s", static_cast<int>(seconds / 60),
                  static_cast<int>(std::fmod(seconds, 60)));
  else
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  const auto k = static_cast<size_t>(q * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

// Half the spread between the 10th and 90th percentiles of the balance of every 100 ms with
// sound in it, as the sound report measures a sound's width.
double StereoWidth(const FeatureStream& f) {
  using report::Frame;
  const size_t per = std::max<size_t>(1, static_cast<size_t>(0.1 / f.HopSeconds()));
  std::vector<double> balances;
  const std::vector<Frame>& frames = f.Frames();
  for (size_t i = 0; i + per <= frames.size(); i += per) {
    double l = 0, r = 0;
    for (size_t j = i; j < i + per; ++j) l += frames[j].left, r += frames[j].right;
    if ((l + r) / 2 / static_cast<double>(per) < 1e-6) continue;
    balances.push_back(std::clamp(10 * std::log10((r + 1e-12) / (l + 1e-12)), -40.0, 40.0));
  }
  if (balances.size() < 10) return 0;
  return (Percentile(balances, 0.9) - Percentile(balances, 0.1)) / 2;
}

void Classify(Analysis& a) {
  const CallScan& c = a.calls;
  const double contrast = c.topDb - c.floorDb;
  char why[200];
  const bool events = c.calls.size() >= 3 && contrast >= 15 && c.gapShare >= 0.3 &&
                      c.medianGapSeconds >= 0.15 && c.perMinute >= 3;
  if (events) {
    std::snprintf(why, sizeof why,
                  "%.0f calls a minute, %.0f dB above the quiet between them, which fills %.0f%% "
                  "of the time",
                  c.perMinute, contrast, 100 * c.gapShare);
  } else if (c.calls.size() < 3 || contrast < 15) {
    std::snprintf(why, sizeof why, "steady: its level moves within %.0f dB", contrast);
  } else {
    std::snprintf(why, sizeof why,
                  "steady: the quiet between louder moments fills %.0f%% of the time, mostly in "
                  "gaps of %.0f ms",
                  100 * c.gapShare, 1000 * c.medianGapSeconds);
  }
  a.found = events ? Kind::Events : Kind::Texture;
  a.reason = events ? Analysis::Reason::Calls
                    : (c.calls.size() < 3 || contrast < 15 ? Analysis::Reason::Level
                                                           : Analysis::Reason::Gaps);
  a.why = why;
}

}  // namespace

const char* KindName(Kind k) {
  return k == Kind::Events ? "events" : "texture";
}

std::optional<Kind> KindFromName(std::string_view name) {
  if (name == "texture") return Kind::Texture;
  if (name == "events") return Kind::Events;
  return std::nullopt;
}

bool Analyse(const std::string& path, const Control& control, Analysis& out, Failure& failure) {
  failure = Failure{path, "", false, true};
  auto fail = [&](std::string reason) {
    failure.reason = std::move(reason);
    return false;
  };
  out = Analysis{};
  out.path = path;
  std::string error;
  const int fd = OpenRegularFile(path, &error);
  if (fd < 0) return fail("cannot be read: " + error);
  struct stat st {};
  if (fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
    ::close(fd);
    char text[96];
    std::snprintf(text, sizeof text, "is %.1f GB; recordings over %.0f GB are not read",
                  static_cast<double>(st.st_size) / 1e9, static_cast<double>(kMaxFileBytes) / 1e9);
    return fail(text);
  }
  SF_INFO info{};
  std::unique_ptr<SNDFILE, Closer> file(sf_open_fd(fd, SFM_READ, &info, SF_TRUE));
  if (!file)
    return fail(std::string("is not audio that can be read (") + sf_strerror(nullptr) + ")");
  if (info.samplerate < static_cast<int>(kMinRate) || info.samplerate > static_cast<int>(kMaxRate))
    return fail("has a rate of " + std::to_string(info.samplerate) + " Hz; it must lie in " +
                std::to_string(kMinRate) + " to " + std::to_string(kMaxRate) + " Hz");
  if (info.channels < 1 || info.channels > 64)
    return fail("has " + std::to_string(info.channels) + " channels; at most 64 are read");
  out.rate = static_cast<uint32_t>(info.samplerate);
  out.channels = static_cast<uint16_t>(info.channels);
  out.format = FormatName(info);
  // WAV and its kin: libsndfile takes the length from the file's size when the header claims
  // more data than there are, and notes it in its log.
  char log[4096] = {};
  sf_command(file.get(), SFC_GET_LOG_INFO, log, sizeof log);
  if (std::string_view(log).find("should be") != std::string_view::npos ||
      std::string_view(log).find("too long") != std::string_view::npos ||
      std::string_view(log).find("runs past end") != std::string_view::npos)
    return fail("is truncated: its header promises more audio than the file holds");
  const bool lengthKnown = info.frames > 0 && info.frames < SF_COUNT_MAX;
  const double headerSeconds = lengthKnown ? static_cast<double>(info.frames) / out.rate : 0;
  // The header's length decides before anything is decoded.
  if (lengthKnown && headerSeconds > kMaxSeconds)
    return fail("lasts " + Duration(headerSeconds) + "; at most an hour is read");
  if (lengthKnown && headerSeconds < kMinSeconds)
    return fail("lasts " + Duration(headerSeconds) + "; at least 5 s are needed");

  report::RecordingFeed feed(out.rate, out.channels);

  const auto maxFrames = static_cast<uint64_t>(kMaxSeconds * out.rate);
  const double fullScale = FullScale(info);
  std::vector<float> block(kBlockFrames * out.channels);
  std::vector<int> run(out.channels, 0);
  uint64_t read = 0, clipped = 0;
  double peak = 0;
  control.Report(0, "reading");
  for (;;) {
    if (control.Cancelled()) {
      failure.cancelled = true;
      failure.badInput = false;
      return fail("cancelled");
    }
    const sf_count_t got = sf_readf_float(file.get(), block.data(), kBlockFrames);
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i) {
      const float* frame = block.data() + static_cast<size_t>(i) * out.channels;
      for (uint16_t c = 0; c < out.channels; ++c) {
        const double m = std::fabs(frame[c]);
        peak = std::max(peak, m);
        if (m >= fullScale) {
          if (++run[c] == kClipRun)
            clipped += kClipRun;
          else if (run[c] > kClipRun)
            ++clipped;
        } else {
          run[c] = 0;
        }
      }
    }
    feed.Add(block.data(), static_cast<size_t>(got));
    read += static_cast<uint64_t>(got);
    if (read > maxFrames) return fail("lasts over an hour; at most an hour is read");
    if (lengthKnown)
      control.Report(0.8 * static_cast<double>(read) / static_cast<double>(info.frames), "reading");
  }
  if (sf_error(file.get()) != SF_ERR_NO_ERROR)
    return fail("is truncated or damaged: it cannot be read past " +
                Duration(static_cast<double>(read) / out.rate) + " (" + sf_strerror(file.get()) +
                ")");
  // A decoder may deliver a little less than a header estimates (padding); more missing than
  // a tenth of a second and a thousandth of the length means the file was cut short.
  if (lengthKnown && read + out.rate / 10 + static_cast<uint64_t>(info.frames) / 1000 <
                         static_cast<uint64_t>(info.frames))
    return fail("is truncated: its header promises " + Duration(headerSeconds) + ", it holds " +
                Duration(static_cast<double>(read) / out.rate));
  out.frames = read;
  out.seconds = static_cast<double>(read) / out.rate;
  if (out.seconds < kMinSeconds)
    return fail("lasts " + Duration(out.seconds) + "; at least 5 s are needed");
  out.features = feed.Take();
  out.peakDb = 20 * std::log10(std::max(peak, 1e-9));
  double loudest = 0;
  for (const report::Frame& f : out.features->Frames())
    loudest = std::max(loudest, double{f.energy});
  const double loudestDb = 10 * std::log10(std::max(loudest, 1e-14));
  if (loudestDb < kSilentDb) {
    char text[96];
    std::snprintf(text, sizeof text, "is silent (its loudest moment is %.0f dBFS)", loudestDb);
    return fail(text);
  }
  if (static_cast<double>(clipped) > kMaxClippedShare * static_cast<double>(read)) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "clips: %.2f%% of its frames are cut off at full scale; every sample taken "
                  "from it would crackle (record it again at a lower level)",
                  100.0 * static_cast<double>(clipped) / static_cast<double>(read));
    return fail(text);
  }
  control.Report(0.8, "measuring");

  // The bandwidth: where 99.5% of the power lies below.
  const std::vector<double>& fine = out.features->FinePowers();
  double total = 0;
  for (size_t k = 1; k < fine.size(); ++k) total += fine[k];
  double below = 0;
  out.bandwidthHz = out.features->Rate() / 2.0;
  for (size_t k = 1; k < fine.size(); ++k) {
    below += fine[k];
    if (below >= 0.995 * total) {
      out.bandwidthHz = out.features->BinHz() * static_cast<double>(k);
      break;
    }
  }
  out.widthDb = out.channels == 2 ? StereoWidth(*out.features) : 0;
  out.calls = report::FindCalls(*out.features);
  Classify(out);
  control.Report(0.85, "measured");
  return true;
}

}  // namespace chv::importer
