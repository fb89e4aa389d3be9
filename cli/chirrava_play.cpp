// chirrava-play: plays a sound from a terminal, renders it to a file (--render), or prints
// the device operations of its first buffers (--trace).
#include <poll.h>

#include <cstdio>
#include <memory>
#include <string>

#include "chirrava_version.h"
#include "cli/live_play.h"
#include "cli/play_options.h"
#include "cli/status_line.h"
#include "cli/terminal_panel.h"
#include "engine/engine_host.h"
#include "platform/ini/profile_files.h"
#include "platform/ini/profile_store.h"
#include "platform/process/file_size_signal.h"
#include "platform/wave/encoded/render_file.h"
#include "platform/wave/live/live_wave_out.h"
#include "platform/wave/live_choice.h"
#include "platform/wave/observed_wave_out.h"
#include "platform/wave/offline/offline_wave_out.h"
#include "platform/wave/sdl/alsa_quiet_linux.h"
#include "platform/wave/trace/wave_tracer.h"
#include "settings/settings.h"
#include "settings/settings_io.h"

namespace chv {

// The program's one settings record: main() hands it on, nothing else names it.
TSettings Settings;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitLoadFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoOutput = 3;    // no sound output could be opened
constexpr int kExitOutputLost = 4;  // the sound output went away while playing

// The player applies settings itself once it has them; it only needs the store and a place
// for warnings.
class PlaySettingsApp final : public SettingsApp {
 public:
  PlaySettingsApp(ProfileStore& store, MessageBoxes& boxes) : store_(store), boxes_(boxes) {}
  ProfileStore& Profile() override { return store_; }
  MessageBoxes& TaskBoxes() override { return boxes_; }

 private:
  ProfileStore& store_;
  MessageBoxes& boxes_;
};

// Volume, Tempo and Sound from a settings file. A file that cannot be read still gives the
// defaults, as at the desktop program's start; the note saves a user from a silent typo.
void ReadPlaySettings(const std::string& fileName) {
  PosixProfileFiles profileFiles;
  ProfileStore store(profileFiles);
  StderrMessageBoxes boxes("chirrava-play");
  PlaySettingsApp app(store, boxes);
  const std::string path = profileFiles.Resolve(fileName, false);
  std::string text;
  if (path.empty() || profileFiles.Read(path, text) != ProfileRead::Ok)
    std::fprintf(stderr, "chirrava-play: cannot read settings file %s; using the defaults\n",
                 path.empty() ? fileName.c_str() : path.c_str());
  ReadSettings(app, Settings, fileName);
}

struct Session {
  Session(std::unique_ptr<SoundFiles> soundFiles, std::unique_ptr<Clock> clockIn, WaveOut& out)
      : files(std::move(soundFiles)),
        clock(std::move(clockIn)),
        host(out, *files, *clock, boxes, Settings) {}

  std::unique_ptr<SoundFiles> files;
  std::unique_ptr<Clock> clock;
  PlayerBoxes boxes{"chirrava-play"};
  EngineHost host;
  SoundEngine& engine = host.engine;
};

int Render(Session& s, OfflineWaveOut& device, RenderFile& file, const PlayOptions& o,
           const std::string& soundName) {
  s.engine.bnplay();
  if (!s.engine.Playing()) return kExitLoadFailed;
  const uint64_t total = static_cast<uint64_t>(o.seconds * device.SampleRate() + 0.5);
  PlayOfflineFrames(device, s.host.queue, s.engine, total);
  s.engine.bnstop();
  s.host.Drain();
  std::string error;
  if (!file.Finish(error)) {
    std::fprintf(stderr, "chirrava-play: cannot write the rendering: %s\n", error.c_str());
    return kExitLoadFailed;
  }
  std::printf("chirrava-play: rendered %g s of %s to %s\n", o.seconds, soundName.c_str(),
              o.renderPath->c_str());
  return kExitOk;
}

int Live(Session& s, LiveOutput& device, int stopFd, const std::string& soundName) {
  if (stopFd < 0) {
    std::perror("chirrava-play: cannot take the stop signals");
    return kExitLoadFailed;
  }
  // Ctrl+C while the server is being reached ends the wait for it, and the failed Open it
  // leaves is not reported: the user asked to stop.
  device.SetInterruptFd(stopFd);
  s.boxes.QuietWhileStopping(stopFd);
  s.engine.bnplay();
  s.boxes.QuietWhileStopping(-1);
  if (!s.engine.Playing()) {
    if (s.host.reports.lastFailure != StartFailure::NoDevice) return kExitLoadFailed;
    pollfd stop{stopFd, POLLIN, 0};
    if (poll(&stop, 1, 0) == 1) return kExitOk;  // the user stopped it before it played
    if (!device.LastError().empty())
      std::fprintf(stderr, "chirrava-play: the sound output said: %s\n",
                   device.LastError().c_str());
    return kExitNoOutput;
  }
  StatusLine status = StatusLine::ForStdout();
  s.boxes.BreakBeforeEachBox(&status);
  status.Start(soundName, StatusLine::Clock::now());
  const LiveEnd end = RunLiveLoop(device, s.host.queue, s.engine, stopFd, status);
  // bnstop breaks the loop, resets and closes; the late notifications of the reset find the
  // engine stopped.
  s.engine.bnstop();
  s.host.Drain();
  status.Break();
  s.boxes.BreakBeforeEachBox(nullptr);
  return end == LiveEnd::kInterrupted ? kExitOk : kExitOutputLost;
}

int Trace(Session& s, OfflineWaveOut& device, const WaveTracer& trace, const PlayOptions& o) {
  s.engine.bnplay();
  // Without a sink the offline device only counts time, so long loops cost nothing.
  PlayOfflineFrames(device, s.host.queue, s.engine, UINT64_MAX,
                    [&] { return trace.SoundWrites() >= o.buffers; });
  std::fflush(stdout);
  return s.engine.Playing() ? kExitOk : kExitLoadFailed;
}

int Main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  PlayOptions o;
  std::string error;
  if (!ParsePlayOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "chirrava-play: %s\nTry 'chirrava-play --help'.\n", error.c_str());
    return kExitUsage;
  }
  if (o.help) {
    std::fputs(kPlayUsage, stdout);
    return kExitOk;
  }
  if (o.version) {
    std::printf("chirrava-play (Chirrava) %s\n%s", kChirravaVersion, kVersionNotice);
    return kExitOk;
  }

  Settings = DefaultSettings();
  if (o.settingsFile) ReadPlaySettings(*o.settingsFile);
  if (o.tempo) Settings.Tempo = *o.tempo;
  if (o.volume) Settings.Volume = *o.volume;
  if (!o.sound.empty()) Settings.Sound = o.sound;

  std::string soundName = Settings.Sound;
  std::unique_ptr<SoundFiles> files;
  // Only a sound given on the command line may be a path; a settings file names a sound,
  // which the search path opens only when it is a plain file name.
  if (!o.sound.empty() && IsSoundPath(soundName)) {
    files = std::make_unique<SingleSoundFile>(soundName);
    soundName = SoundNameOfPath(soundName);
  } else {
    files = std::make_unique<SearchPathSoundFiles>(DefaultSoundSearchPath());
  }
  std::unique_ptr<Clock> clock;
  if (o.seed)
    clock = std::make_unique<FixedClock>(*o.seed);
  else
    clock = std::make_unique<SystemClock>();

  const bool live = !o.renderPath && !o.trace;
  // Before the sound output starts its threads, so that they inherit the blocked signals and
  // no thread reads the environment while it changes.
  if (live) SetLiveLatencyHint();
  const int stopFd = live ? BlockStopSignals() : -1;
  // Where no server answers, libasound prints its own lines before our one message.
  if (live) QuietAlsaMessages();

  LiveWaveOut output;
  RenderFile file;
  OfflineWaveOut offline(nullptr);
  WaveTracer tracer(stdout, o.buffers);
  ObservedWaveOut trace(offline, tracer);
  WaveOut& out = live      ? static_cast<WaveOut&>(output)
                 : o.trace ? static_cast<WaveOut&>(trace)
                           : offline;
  Session s(std::move(files), std::move(clock), out);
  if (!s.engine.initdat(soundName)) {
    // A sound of a newer format loads nothing and says nothing: Play says why, as the
    // desktop program's Play button does.
    if (s.engine.TooNew()) s.engine.bnplay();
    return kExitLoadFailed;
  }
  if (live) return Live(s, output, stopFd, soundName);
  if (o.trace) return Trace(s, offline, tracer, o);

  const uint32_t rate = s.engine.WaveFormat().nSamplesPerSec;
  const uint64_t most = RenderFile::MaxFrames(o.renderFormat);
  if (o.seconds * rate + 0.5 > static_cast<double>(most)) {
    std::fprintf(stderr,
                 "chirrava-play: --seconds %g is more than a %s file can hold at %u Hz "
                 "(at most %llu s)\n",
                 o.seconds, RenderFormatName(o.renderFormat), rate,
                 static_cast<unsigned long long>(most / rate));
    return kExitUsage;
  }
  if (!file.Open(*o.renderPath, o.renderFormat, rate, error)) {
    std::fprintf(stderr, "chirrava-play: cannot write the rendering: %s\n", error.c_str());
    return kExitLoadFailed;
  }
  offline.SetFrameSink(&file);
  return Render(s, offline, file, o, soundName);
}

}  // namespace
}  // namespace chv

int main(int argc, char** argv) {
  return chv::Main(argc, argv);
}
