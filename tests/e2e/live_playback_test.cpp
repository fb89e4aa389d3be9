// End to end: chirrava-play and the engine play through the real live outputs (libpulse's
// stream and SDL2) into a sound server of the test's own, the PulseAudio daemon and PipeWire's
// PulseAudio service in turn (each case is skipped, not passed, where its server cannot
// start), whose null sink's monitor is recorded and compared with what the offline device
// renders for the same seed. Times are measured in the recording's frames: from where the
// stream was first heard in it (PulseAudio's monitor records only while something plays,
// PipeWire's all the time), so the recording's length less that frame when an action is taken
// is the frame of the stream then playing.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <thread>

#include "control/panel_engine.h"
#include "control/sound_panel.h"
#include "engine/engine_host.h"
#include "platform/clock/clock.h"
#include "platform/files/memory_sound_files.h"
#include "platform/wave/live/live_wave_out.h"
#include "platform/wave/volume_curve.h"
#include "settings/settings.h"
#include "tests/e2e/e2e_sound.h"
#include "tests/e2e/pcm_compare.h"
#include "tests/e2e/sound_server.h"
#include "tests/support/stop_at_once.h"

namespace chv::test::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

std::string Bin(const std::string& program) {
  return ExecutableDir() + "/" + program;
}

size_t Frames(double s) {
  return static_cast<size_t>(s * kE2eRate);
}
double Seconds(long frames) {
  return static_cast<double>(frames) / kE2eRate;
}

off_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// True when `pactl list short KIND` lists something (listed) or nothing (!listed) within the
// timeout.
bool WaitForListing(const SoundServer& daemon, const std::string& kind, bool listed,
                    const std::string& scratch, milliseconds timeout) {
  SpawnOptions o;
  o.env = daemon.ClientEnv();
  o.stdoutPath = scratch;
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (RunToEnd({"pactl", "list", "short", kind}, o, seconds(5)) == 0 &&
        ReadText(scratch).empty() != listed)
      return true;
    std::this_thread::sleep_for(milliseconds(50));
  }
  return false;
}
bool WaitForListed(const SoundServer& daemon, const std::string& kind, const std::string& scratch,
                   milliseconds timeout) {
  return WaitForListing(daemon, kind, true, scratch, timeout);
}

// Waits until the file holds at least `bytes`; false when it does not within the timeout.
bool WaitForSize(const std::string& path, off_t bytes, milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (FileSize(path) < bytes) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return true;
}

// The two live outputs, each pinned (CHIRRAVA_AUDIO) so that both are tested here.
struct Output {
  const char* name;
  const char* env;
  LiveChoice choice;
};
constexpr Output kOutputs[] = {{"Pulse", "pulse", LiveChoice::kPulse},
                               {"Sdl", "sdl", LiveChoice::kSdl}};
void PrintTo(const Output& o, std::ostream* os) {
  *os << o.name;
}

// The two kinds of server a desktop runs.
struct Server {
  const char* name;
  ServerKind kind;
};
constexpr Server kServers[] = {{"PulseAudio", ServerKind::kPulseAudio},
                               {"PipeWire", ServerKind::kPipeWire}};
void PrintTo(const Server& s, std::ostream* os) {
  *os << s.name;
}

// "PipeWire_Sdl", "PulseAudio_PulseKilled": the server, then what else the case is run with.
std::string CaseName(const Server& s) {
  return s.name;
}
std::string CaseName(const Output& o) {
  return o.name;
}
std::string CaseName(int signal) {
  return signal == SIGKILL ? "Killed" : signal == SIGTERM ? "Terminated" : "CtrlC";
}
template <typename Tuple>
std::string TupleName(const testing::TestParamInfo<Tuple>& p) {
  return std::apply(
      [](const Server& server, const auto&... rest) {
        std::string name = CaseName(server) + "_";
        ((name += CaseName(rest)), ...);
        return name;
      },
      p.param);
}
std::string ServerName(const testing::TestParamInfo<Server>& p) {
  return p.param.name;
}

// The first frame at or after `from` of a raw 16-bit stereo recording louder than `level`,
// once there is one: where the stream was first heard, if `from` is where the recording stood
// when it began.
std::optional<size_t> FirstLoudFrame(const std::string& path, size_t from, int level = 500) {
  Pcm pcm;
  if (!ReadRawStereo16(path, pcm)) return std::nullopt;
  for (size_t f = from; f < pcm.Frames(); ++f)
    if (std::abs(pcm.At(f, 0)) > level || std::abs(pcm.At(f, 1)) > level) return f;
  return std::nullopt;
}

// One past the last frame louder than `level` in [from, to), or `from` when there is none.
size_t SoundingUntil(const Pcm& pcm, size_t from, size_t to, int level) {
  const std::vector<Segment> s = FindSegments(pcm, from, to, level, Frames(0.01));
  return s.empty() ? from : s.back().end;
}

// The recording, `offset` frames later than the reference, holds the reference's buffers over
// its frames [from, to): each begins and ends where it should (a gap or an extra stretch of
// silence would move them by a whole callback at least, 128 frames), at its level and pan, and
// the samples agree, without a click.
void ExpectSameBuffers(const Pcm& rec, const Pcm& ref, long offset, size_t from, size_t to) {
  const int peak = Peak(ref, from, to);
  const int threshold = peak / 20;
  const size_t bridge = Frames(0.02);
  const std::vector<Segment> want = FindSegments(ref, from, to, threshold, bridge);
  std::vector<Segment> got = FindSegments(rec, from + offset, to + offset, threshold, bridge);
  for (Segment& s : got) {
    s.begin -= offset;
    s.end -= offset;
  }
  // Boundaries may move by a few frames where a fade crosses the threshold differently.
  constexpr long kTolerance = 24;
  ASSERT_EQ(got.size(), want.size()) << "a buffer is missing, split or added";
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("segment " + std::to_string(i) + " at " +
                 std::to_string(Seconds(static_cast<long>(want[i].begin))) + " s");
    EXPECT_LE(std::labs(static_cast<long>(got[i].begin) - static_cast<long>(want[i].begin)),
              kTolerance)
        << "begins at frame " << got[i].begin << " instead of " << want[i].begin;
    EXPECT_LE(std::labs(static_cast<long>(got[i].end) - static_cast<long>(want[i].end)), kTolerance)
        << "ends at frame " << got[i].end << " instead of " << want[i].end;
    EXPECT_NEAR(got[i].BalanceDb(), want[i].BalanceDb(), 0.5) << "pan";
    EXPECT_NEAR(20 * std::log10(got[i].rmsLeft / want[i].rmsLeft), 0.0, 0.5) << "level";
  }

  const Difference d = Compare(rec, ref, offset, from, to);
  EXPECT_GT(d.correlationLeft, 0.99);
  EXPECT_GT(d.correlationRight, 0.99);
  EXPECT_LE(d.largest, peak / 50) << "at " << Seconds(static_cast<long>(d.largestAt)) << " s";
  EXPECT_LE(d.largestStepRecording, d.largestStepReference + peak / 50) << "a click";
}

#define START_DAEMON_OR_SKIP(daemon)                                                      \
  do {                                                                                    \
    std::string whyNot;                                                                   \
    if (!(daemon).Start(whyNot))                                                          \
      GTEST_SKIP() << "SKIPPED: cannot start " << (daemon).Name() << " here: " << whyNot; \
  } while (0)

class LivePlayback : public testing::Test {
 protected:
  explicit LivePlayback(ServerKind kind = ServerKind::kPulseAudio)
      : server(MakeSoundServer(kind, kE2eRate)), daemon(*server) {}

  void SetUp() override {
    ASSERT_TRUE(work.Ok());
    sound = work.Path() + "/e2e.chv";
    ASSERT_TRUE(WriteBytes(sound, E2eSoundFile()));
  }

  std::vector<std::string> PlayArgs() const {
    return {Bin("chirrava-play"),      sound,      "--seed", "4242", "--tempo",
            std::to_string(kE2eTempo), "--volume", "100"};
  }

  TempDir work{"chirrava-e2e-work"};
  std::unique_ptr<SoundServer> server;
  SoundServer& daemon;
  std::string sound;
};

class EachOutput : public LivePlayback,
                   public testing::WithParamInterface<std::tuple<Server, Output>> {
 protected:
  EachOutput() : LivePlayback(std::get<0>(GetParam()).kind) {}
  static const Output& Out() { return std::get<1>(GetParam()); }
};

// What the sink receives is the offline rendering, frame for frame, only later: the same
// buffers in the same order, each at its level and pan, loops and pauses of the same length,
// nothing missing or added at the joins; and Ctrl+C fades out within 100 ms instead of
// cutting off.
TEST_P(EachOutput, SoundsLikeTheOfflineRendering) {
  START_DAEMON_OR_SKIP(daemon);
  const std::string refPath = work.Path() + "/reference.wav";
  const std::string recPath = work.Path() + "/recorded.raw";
  std::vector<std::string> render = PlayArgs();
  render.insert(render.end(), {"--render", refPath, "--seconds", "8"});
  SpawnOptions quiet;
  quiet.stdoutPath = work.Path() + "/render.log";
  ASSERT_EQ(RunToEnd(render, quiet, seconds(60)), 0);

  std::string why;
  Child recorder;
  ASSERT_TRUE(daemon.StartRecording(recPath, recorder, why)) << why;
  ASSERT_TRUE(WaitForListed(daemon, "source-outputs", work.Path() + "/list.txt", seconds(20)))
      << "parec never connected: " << ReadText(recPath + ".log");

  Child player;
  SpawnOptions live;
  live.env = daemon.ClientEnv();
  live.env["CHIRRAVA_AUDIO"] = Out().env;
  live.stderrPath = work.Path() + "/player.err";
  const size_t before = static_cast<size_t>(FileSize(recPath) / 4);
  ASSERT_TRUE(player.Start(PlayArgs(), live, why)) << why;
  // Stop inside the fifth tone (5.8 s to 6.6 s of the stream), as Ctrl+C would.
  std::optional<size_t> heard;
  const auto deadline = std::chrono::steady_clock::now() + seconds(60);
  while ((!heard || FileSize(recPath) < static_cast<off_t>((*heard + Frames(6.2)) * 4)) &&
         player.Running() && std::chrono::steady_clock::now() < deadline) {
    if (!heard) heard = FirstLoudFrame(recPath, before);
    std::this_thread::sleep_for(milliseconds(5));
  }
  ASSERT_TRUE(player.Running()) << "chirrava-play ended early: " << ReadText(live.stderrPath);
  const size_t interruptedAt = static_cast<size_t>(FileSize(recPath) / 4);
  player.Signal(SIGINT);
  ASSERT_TRUE(player.Wait(seconds(20))) << "chirrava-play did not stop on SIGINT";
  EXPECT_TRUE(player.Exited());
  EXPECT_EQ(player.ExitStatus(), 0) << ReadText(live.stderrPath);
  // The monitor passes on the fade-out after the player has gone: wait until the stream is
  // gone from the server and the recording holds another 0.3 s (silence, once the fade has
  // passed). Should the sink fall idle and the monitor stop first, go on with what is there.
  EXPECT_TRUE(WaitForListing(daemon, "sink-inputs", false, work.Path() + "/list.txt", seconds(20)));
  WaitForSize(recPath, FileSize(recPath) + static_cast<off_t>(Frames(0.3) * 4), seconds(2));
  recorder.Stop();

  Pcm ref, rec;
  uint32_t rate = 0;
  ASSERT_TRUE(ReadWavStereo16(refPath, ref, rate, why)) << why;
  ASSERT_EQ(rate, kE2eRate);
  ASSERT_TRUE(ReadRawStereo16(recPath, rec));
  double score = 0;
  const long offset = Align(rec, ref, static_cast<long>(Frames(3)), score);
  ASSERT_GT(score, 0.9) << "the recording does not resemble the rendering at any offset";

  // Compare everything before the stop: from the first recorded frame to 5.75 s.
  const size_t from = offset < 0 ? static_cast<size_t>(-offset) : 0;
  const size_t to = Frames(5.75);
  ASSERT_GE(static_cast<long>(rec.Frames()), static_cast<long>(to) + offset)
      << "recorded only " << Seconds(static_cast<long>(rec.Frames())) << " s";
  const int peak = Peak(ref, from, to);
  ASSERT_GT(peak, 2000);
  const int threshold = peak / 20;
  const size_t bridge = Frames(0.02);

  const std::vector<Segment> want = FindSegments(ref, from, to, threshold, bridge);
  // The sound must exercise what is checked: loops, a looped pause, pans both ways.
  ASSERT_GE(want.size(), 5u);
  double longest = 0, longestPause = 0, widestPan = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    longest = std::max(longest, Seconds(static_cast<long>(want[i].end - want[i].begin)));
    if (i > 0)
      longestPause =
          std::max(longestPause, Seconds(static_cast<long>(want[i].begin - want[i - 1].end)));
    widestPan = std::max(widestPan, std::abs(want[i].BalanceDb()));
  }
  ASSERT_GT(longest, 0.55) << "no looped buffer in the compared stretch";
  ASSERT_GT(longestPause, 1.9) << "no looped pause in the compared stretch";
  ASSERT_GT(widestPan, 3.0) << "no panned buffer in the compared stretch";

  ExpectSameBuffers(rec, ref, offset, from, to);

  // The stop: the player was stopped inside a tone, and the recording fades out from there
  // instead of jumping to silence.
  const std::vector<Segment> tail = FindSegments(rec, to + offset, rec.Frames(), threshold, bridge);
  ASSERT_FALSE(tail.empty());
  const double stoppedAt = Seconds(static_cast<long>(tail.back().end) - offset);
  ASSERT_GT(stoppedAt, 5.8) << "stopped in a pause: the fade-out is not tested";
  ASSERT_LT(stoppedAt, 6.6) << "stopped in a pause: the fade-out is not tested";
  // Only the steps count here: the fade is not in the rendering. A cut would jump by up to the
  // tone's amplitude, about four times its largest step.
  const Difference stop = Compare(rec, ref, 0, to + offset, rec.Frames());
  const int toneStep = Compare(ref, ref, 0, Frames(5.8), Frames(6.6)).largestStepReference;
  EXPECT_LE(stop.largestStepRecording, toneStep + peak / 50) << "Ctrl+C cut the sound off";
  const size_t silentFrom = SoundingUntil(rec, interruptedAt, rec.Frames(), 32);
  EXPECT_LE(silentFrom, interruptedAt + Frames(0.1))
      << "still sounding " << Seconds(static_cast<long>(silentFrom - interruptedAt))
      << " s after Ctrl+C";
}

INSTANTIATE_TEST_SUITE_P(Outputs, EachOutput,
                         testing::Combine(testing::ValuesIn(kServers), testing::ValuesIn(kOutputs)),
                         TupleName<EachOutput::ParamType>);

// The engine in this process on a real output, driven by a message loop like chirrava-play's.
class InProcess : public LivePlayback {
 protected:
  explicit InProcess(ServerKind kind) : LivePlayback(kind) {}

  class Boxes final : public MessageBoxes {
   public:
    void Show(const UiText& text, const UiText&, MessageIcon) override {
      shown.push_back(text.English());
    }
    std::vector<std::string> shown;
  };

  // After the daemon has started: the outputs read the environment it gives.
  void Start(LiveChoice choice) {
    daemon.ExportToThisProcess();
    // As chirrava-play does: SDL's buffer hint only where SDL is pinned. Each case runs in a
    // process of its own.
    SetLiveLatencyHint(choice);
    out = std::make_unique<LiveWaveOut>(choice);
    host = std::make_unique<EngineHost>(*out, files, clock, boxes, settings);
    engine = &host->engine;
  }

  void Drain() { finishes += static_cast<int>(host->Drain()); }

  // Records the server's monitor into recPath, from before anything plays: returns once the
  // server lists the recording.
  void StartRecording(Child& recorder) {
    std::string why;
    ASSERT_TRUE(daemon.StartRecording(recPath, recorder, why)) << why;
    ASSERT_TRUE(WaitForListed(daemon, "source-outputs", work.Path() + "/list.txt", seconds(20)));
  }
  // Frames recorded so far.
  size_t Recorded() const { return static_cast<size_t>(FileSize(recPath) / 4); }
  // Where the stream was first heard in the recording, once it has been: its first frame
  // louder than a whisper, looked for from where the recording stood at Play (SetPlayed).
  std::optional<size_t> Heard() {
    if (!heard_) heard_ = FirstLoudFrame(recPath, playedFrom_);
    return heard_;
  }
  // Call at Play: the recording's frames before belong to no stream.
  void SetPlayed() {
    playedFrom_ = Recorded();
    heard_.reset();
  }
  // Runs the loop until the stream has been heard for `s` seconds.
  bool RunUntilPlayed(double s, milliseconds timeout) {
    return RunUntil(
        [&] {
          const std::optional<size_t> h = Heard();
          return h && Recorded() >= *h + Frames(s);
        },
        timeout);
  }

  // Runs the loop until `done` holds or the time is up; counts the finishes handled.
  template <typename Pred>
  bool RunUntil(Pred done, milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      Drain();
      if (done()) return true;
      const auto left =
          std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      // Wakes for the device; and at least every 5 ms for a `done` that watches a file.
      pollfd p{out->WakeFd(), POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 5))) > 0) out->Pump();
    }
  }

  TSettings settings = DefaultSettings();
  MemorySoundFiles files{"e2e.chv", E2eSoundFile()};
  FixedClock clock{4242};
  Boxes boxes;
  std::unique_ptr<LiveWaveOut> out;
  std::unique_ptr<EngineHost> host;
  SoundEngine* engine = nullptr;
  int finishes = 0;  // of sound buffers
  const std::string recPath = work.Path() + "/recorded.raw";

 private:
  size_t playedFrom_ = 0;
  std::optional<size_t> heard_;
};

// When the server dies, the loss is reported once and the engine ends stopped, and Play works
// again once the server is back.
class ServerLoss : public InProcess,
                   public testing::WithParamInterface<std::tuple<Server, Output, int>> {
 protected:
  ServerLoss() : InProcess(std::get<0>(GetParam()).kind) {}
};

TEST_P(ServerLoss, IsReportedOnceAndPlayWorksAgain) {
  START_DAEMON_OR_SKIP(daemon);
  Start(std::get<1>(GetParam()).choice);
  settings.Volume = 100;
  settings.Tempo = 50;  // shorter pauses: more finishes per second
  ASSERT_TRUE(engine->initdat("e2e"));
  engine->bnplay();
  ASSERT_TRUE(engine->Playing()) << (boxes.shown.empty() ? out->LastError() : boxes.shown[0]);
  ASSERT_TRUE(RunUntil([&] { return finishes >= 6; }, seconds(30))) << "buffers never finished";
  ASSERT_TRUE(boxes.shown.empty());

  daemon.Kill(std::get<2>(GetParam()));
  ASSERT_TRUE(RunUntil([&] { return !engine->Playing(); }, seconds(30)))
      << "the loss of the server was not noticed";
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(host->reports.lost, 1);
  for (const auto* hdrs : {&engine->Stream().dataHdr, &engine->Stream().pauseHdr})
    for (const WAVEHDR& h : *hdrs) EXPECT_EQ(h.dwFlags & (WHDR_INQUEUE | WHDR_PREPARED), 0u);
  // Nothing more comes of it.
  RunUntil([] { return false; }, milliseconds(500));
  EXPECT_EQ(boxes.shown.size(), 1u);

  std::string why;
  ASSERT_TRUE(daemon.Start(why)) << why;
  const int before = finishes;
  engine->bnplay();
  ASSERT_TRUE(engine->Playing()) << out->LastError();
  EXPECT_TRUE(RunUntil([&] { return finishes >= before + 6; }, seconds(30)))
      << "playing again after the server came back: no buffer finished";
  EXPECT_EQ(boxes.shown.size(), 1u);
  engine->bnstop();
  RunUntil([] { return false; }, milliseconds(100));
  EXPECT_FALSE(engine->Playing());
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerLoss,
                         testing::Combine(testing::ValuesIn(kServers), testing::ValuesIn(kOutputs),
                                          testing::Values(SIGKILL, SIGTERM)),
                         TupleName<ServerLoss::ParamType>);

// A slider released while playing, as the panel handles it: Stop, the waiting messages twice,
// Play. The old sound is silent within 100 ms, the new one sounds within 150 ms at the new
// Volume, and neither end clicks.
class SliderRelease : public InProcess,
                      public testing::WithParamInterface<std::tuple<Server, Output>> {
 protected:
  SliderRelease() : InProcess(std::get<0>(GetParam()).kind) {}
};

TEST_P(SliderRelease, RestartsAtTheNewVolumeAtOnce) {
  START_DAEMON_OR_SKIP(daemon);
  Start(std::get<1>(GetParam()).choice);
  Child recorder;
  ASSERT_NO_FATAL_FAILURE(StartRecording(recorder));

  settings.Volume = 100;
  settings.Tempo = kE2eTempo;
  ASSERT_TRUE(engine->initdat("e2e"));
  SetPlayed();
  engine->bnplay();
  ASSERT_TRUE(engine->Playing()) << out->LastError();
  // Inside the first sound: a tone of 0.6 s, at the plain Volume, as every first sound is.
  ASSERT_TRUE(RunUntilPlayed(0.3, seconds(30)));
  const size_t heard = *Heard();
  const size_t releasedAt = Recorded();
  settings.Volume = 30;
  engine->bnstop();
  Drain();
  Drain();
  engine->bnplay();
  ASSERT_TRUE(engine->Playing()) << out->LastError();
  ASSERT_TRUE(RunUntil([&] { return Recorded() >= releasedAt + Frames(1.0); }, seconds(30)));
  engine->bnstop();
  RunUntil([] { return false; }, milliseconds(300));
  recorder.Stop();

  Pcm rec;
  ASSERT_TRUE(ReadRawStereo16(recPath, rec));
  ASSERT_GT(rec.Frames(), releasedAt + Frames(0.5));
  auto rms = [&](size_t from, size_t to) {
    double sum = 0;
    for (size_t f = from; f < to; ++f) sum += static_cast<double>(rec.At(f, 0)) * rec.At(f, 0);
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(to - from, 1)));
  };
  // The new sound may begin before the old one's fade has ended: they are told apart by level,
  // in windows of 5 ms. The old one has ended when the level falls below the geometric middle
  // of the two Volumes' levels; the new one has begun when it reaches half its own.
  const double old = rms(heard + Frames(0.05), releasedAt - Frames(0.05));
  const double ratio = ChannelGain(30 * 512) / ChannelGain(100 * 512);
  const size_t window = Frames(0.005);
  size_t oldEnd = releasedAt;
  while (oldEnd + window < rec.Frames() && rms(oldEnd, oldEnd + window) > old * std::sqrt(ratio))
    oldEnd += window;
  size_t newBegin = oldEnd;
  while (newBegin + window < rec.Frames() && rms(newBegin, newBegin + window) < old * ratio / 2)
    newBegin += window;
  EXPECT_LE(oldEnd, releasedAt + Frames(0.1))
      << "the old sound went on " << Seconds(static_cast<long>(oldEnd - releasedAt)) << " s";
  EXPECT_LE(newBegin, releasedAt + Frames(0.15))
      << "the new sound began " << Seconds(static_cast<long>(newBegin - releasedAt)) << " s";

  // The same tone at both Volumes, over stretches clear of its ends and of the fades.
  const double now = rms(newBegin + Frames(0.02), newBegin + Frames(0.18));
  EXPECT_NEAR(20 * std::log10(now / old), 20 * std::log10(ratio), 0.5)
      << "the new Volume is not what plays";

  // No click where the new sound starts. (The stop's own fade is checked at Ctrl+C above: so
  // early in a stream the null sink has rendered ahead of the play position, and its monitor
  // has passed that on before the rewrite takes it back, so the recording can show a splice
  // at the release that the sink itself no longer plays.)
  const int toneStep = Compare(rec, rec, 0, heard + Frames(0.05), releasedAt).largestStepRecording;
  const int peak = Peak(rec, heard, releasedAt);
  EXPECT_LE(Compare(rec, rec, 0, oldEnd, rec.Frames()).largestStepRecording, toneStep + peak / 50)
      << "a click at the start";
}

// The pulse output only: SDL plays where no server of that protocol answers, and its own
// reconnection to this daemon right after a close fails now and then on a loaded machine.
INSTANTIATE_TEST_SUITE_P(Outputs, SliderRelease,
                         testing::Combine(testing::ValuesIn(kServers),
                                          testing::Values(kOutputs[0])),
                         TupleName<SliderRelease::ParamType>);

// The engine's Stop right after its Play, round after round, on each live output
// (tests/support/stop_at_once.h): wherever the output is in its first mixing and its first
// requests from the server, every descriptor comes back and the device closes. Fewer rounds on
// SDL: each of its closes this early waits for the null sink's first block to pass.
class AtOnce : public InProcess, public testing::WithParamInterface<std::tuple<Server, Output>> {
 protected:
  AtOnce() : InProcess(std::get<0>(GetParam()).kind) {}
};

TEST_P(AtOnce, AStopRightAfterPlayClosesTheDevice) {
  START_DAEMON_OR_SKIP(daemon);
  const Output& output = std::get<1>(GetParam());
  Start(output.choice);
  const int rounds = output.choice == LiveChoice::kPulse ? 20 : 3;
  EXPECT_EQ(test::PlayAndStopAtOnce(*out, rounds), std::vector<std::string>{});
  EXPECT_STREQ(out->Used(), output.env);
}

INSTANTIATE_TEST_SUITE_P(Outputs, AtOnce,
                         testing::Combine(testing::ValuesIn(kServers), testing::ValuesIn(kOutputs)),
                         TupleName<AtOnce::ParamType>);

// The panel, its tick and the engine on a live output, as the desktop program joins them, with
// the time of day set by the test and the panel's messages handled as its event loop does:
// the posted ones first, then the output's wake descriptor.
class LivePanel : public InProcess, public testing::WithParamInterface<Server> {
 protected:
  LivePanel() : InProcess(GetParam().kind) {}

  class View final : public PanelView {
   public:
    void SetSliderPosition(int, int) override {}
    void SetValueText(int, const std::string&) override {}
    void SetSoundList(const std::vector<std::string>&) override {}
    void SelectSound(int) override {}
    std::string SelectedSound() const override { return "e2e"; }
    void RepaintButtons() override {}
    void ProcessWaitingMessages() override {}
    void FitFrame() override {}
    bool SetTimer(uint16_t, uint32_t) override { return true; }
    void KillTimer(uint16_t) override {}
  };
  class NoSaver final : public SaverProbe {
   public:
    bool IsSaverRunning() override { return false; }
  };

  void StartPanel() {
    daemon.ExportToThisProcess();
    out = std::make_unique<LiveWaveOut>(LiveChoice::kPulse);
    panelEngine = std::make_unique<PanelEngine>(
        panel,
        PanelEngineDeps{*out, queue, files, clock, random, boxes, allocator, settings, saver});
    ASSERT_TRUE(panelEngine->initdat("e2e"));
  }
  void Post(uint32_t message) { queue.PostMessage({message, 0, 0}); }
  // The event loop for `ms`: every message handled as it comes, the output pumped when woken.
  void Run(milliseconds ms) {
    const auto end = std::chrono::steady_clock::now() + ms;
    for (;;) {
      Message m;
      while (queue.Take(m)) panelEngine->HandleMessage(m);
      const auto left =
          std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      pollfd p{out->WakeFd(), POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) > 0) out->Pump();
    }
  }
  std::string Boxes() const {
    std::string all;
    for (const std::string& b : boxes.shown) all += "[" + b + "] ";
    return all;
  }

  View view;
  SoundPanel panel{view, settings};
  MessageQueue queue;
  Random random;
  BufferAllocator allocator;
  NoSaver saver;
  std::unique_ptr<LiveWaveOut> out;
  std::unique_ptr<PanelEngine> panelEngine;
};

// A start and a stop time in the same minute: the tick that starts the sound stops it again
// from inside its own bnplay. The sound ends silent with Play latched, and no box: at 07:30:05,
// ten times over, each with the timer settings applied afresh (no minute compared yet), as at
// start-up or after the Preferences sheet.
TEST_P(LivePanel, EqualStartAndStopTimesLeavePlayLatchedInSilence) {
  START_DAEMON_OR_SKIP(daemon);
  ASSERT_NO_FATAL_FAILURE(StartPanel());
  settings.TimerData.Enable = 1;
  settings.TimerData.FixedTimeOn = 1;
  settings.TimerData.StartText = "7:30";
  settings.TimerData.StopText = "7:30";
  clock.Set(7 * 3600 + 30 * 60 + 5);
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    panelEngine->ApplyTimerSettings();
    panelEngine->EvTimer(kTickTimerId);
    EXPECT_FALSE(panelEngine->Playing()) << "the sound plays on: " << Boxes();
    EXPECT_EQ(panel.Pressed(), kPlayButtonId);
    ASSERT_EQ(Boxes(), "");
    Run(milliseconds(20));
    EXPECT_FALSE(panelEngine->Playing());
  }
}

// Toggles that come back to back (media keys, a desktop's PlayPause calls) before anything
// else is handled: each start is stopped at once by the next toggle, and none shows a box.
TEST_P(LivePanel, ABurstOfTogglesShowsNoBox) {
  START_DAEMON_OR_SKIP(daemon);
  ASSERT_NO_FATAL_FAILURE(StartPanel());
  for (int burst = 0; burst < 5; ++burst) {
    for (int i = 0; i < 40; ++i) Post(UM_TOGGLEPLAY);
    Run(milliseconds(50));
    ASSERT_EQ(Boxes(), "") << "burst " << burst;
    EXPECT_FALSE(panelEngine->Playing());
    EXPECT_EQ(panel.Pressed(), kStopButtonId);
  }
  // One more starts it, and it plays on.
  Post(UM_TOGGLEPLAY);
  Run(milliseconds(300));
  EXPECT_TRUE(panelEngine->Playing());
  EXPECT_EQ(panel.Pressed(), kPlayButtonId);
  EXPECT_EQ(Boxes(), "");
}

INSTANTIATE_TEST_SUITE_P(Servers, LivePanel, testing::ValuesIn(kServers), ServerName);

// The fade that the tick asks for before the timer stops the sound, as it comes out of each
// live output: full level until its start, then a fall that reaches silence when asked, with
// no step on the way (the pulse output rewrites what the server holds, so the fall is heard
// when asked, not a buffer later), and back to the sound as it was once it is called off.
// Levels are measured against the offline rendering of the same stream, window by window.
class MasterFade : public InProcess,
                   public testing::WithParamInterface<std::tuple<Server, Output>> {
 protected:
  MasterFade() : InProcess(std::get<0>(GetParam()).kind) {}

  class Capture final : public FrameSink {
   public:
    void WriteFrames(const int16_t* stereo, uint32_t frames) override {
      pcm.samples.insert(pcm.samples.end(), stereo, stereo + 2 * size_t{frames});
    }
    Pcm pcm;
  };
};

TEST_P(MasterFade, FallsToSilenceWhenAskedAndRisesBackWhenCalledOff) {
  START_DAEMON_OR_SKIP(daemon);
  settings.Volume = 100;
  settings.Tempo = kE2eTempo;
  Capture reference;
  {
    OfflineWaveOut offline(&reference);
    EngineHost offlineHost(offline, files, clock, boxes, settings);
    ASSERT_TRUE(offlineHost.engine.initdat("e2e"));
    offlineHost.engine.bnplay();
    PlayOfflineFrames(offline, offlineHost.queue, offlineHost.engine, Frames(6));
    offlineHost.engine.bnstop();
  }
  const Pcm& ref = reference.pcm;

  Start(std::get<1>(GetParam()).choice);
  Child recorder;
  ASSERT_NO_FATAL_FAILURE(StartRecording(recorder));
  ASSERT_TRUE(engine->initdat("e2e"));
  SetPlayed();
  engine->bnplay();
  ASSERT_TRUE(engine->Playing()) << out->LastError();
  // The stream: tones at 0-0.6, 0.8-1.2 and 1.5-2.3 s, silence to 4.3 s, then again. The
  // fade (0.3 s at full level, then 1 s of fall) ends in the pause before the third tone, and
  // is called off in the long pause, so that neither end of it falls on a splice of a rewrite.
  ASSERT_TRUE(RunUntilPlayed(0.05, seconds(30)));
  const long heard = static_cast<long>(*Heard());
  const size_t askedAt = Recorded();
  ASSERT_EQ(out->SetMasterFade(300, 1000), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunUntilPlayed(2.8, seconds(30)));
  const size_t calledOffAt = Recorded();
  ASSERT_EQ(out->CancelMasterFade(), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunUntilPlayed(5.3, seconds(30)));
  engine->bnstop();
  RunUntil([] { return false; }, milliseconds(300));
  recorder.Stop();

  Pcm rec;
  ASSERT_TRUE(ReadRawStereo16(recPath, rec));
  ASSERT_GT(rec.Frames(), heard + Frames(5.3));
  const int peak = Peak(ref, 0, Frames(5));
  ASSERT_GT(peak, 2000);
  // The recording against the rendering: the tone that begins the second pass of the stream
  // (at 4.3 s), long after the fade was called off, begins in both at the same moment. (The
  // recording itself may begin a little after the stream.)
  const std::vector<Segment> refTones = FindSegments(ref, 0, ref.Frames(), peak / 20, Frames(0.02));
  const std::vector<Segment> recTones = FindSegments(rec, 0, rec.Frames(), peak / 20, Frames(0.02));
  auto firstFrom = [](const std::vector<Segment>& tones, size_t from) {
    for (const Segment& tone : tones)
      if (tone.begin >= from) return static_cast<long>(tone.begin);
    return -1L;
  };
  const long refSecondPass = firstFrom(refTones, Frames(4.0));
  ASSERT_GT(refSecondPass, 0);
  const long recSecondPass =
      firstFrom(recTones, static_cast<size_t>(refSecondPass + heard) - Frames(0.3));
  ASSERT_GT(recSecondPass, 0);
  const long offset = recSecondPass - refSecondPass;
  ASSERT_LE(std::labs(offset - heard), static_cast<long>(Frames(0.3)));
  // Moments of the request, in the rendering's frames.
  const double asked = Seconds(static_cast<long>(askedAt) - offset);
  const double fadeStart = asked + 0.3, fadeEnd = fadeStart + 1.0;
  const double calledOff = Seconds(static_cast<long>(calledOffAt) - offset);
  auto gain = [&](double t) {
    if (t <= fadeStart) return 1.0;
    if (t >= fadeEnd) return 0.0;
    return (fadeEnd - t) * (fadeEnd - t);
  };
  auto rms = [](const Pcm& p, long from, long to) {
    double sum = 0;
    for (long f = std::max(from, 0L); f < to && f < static_cast<long>(p.Frames()); ++f)
      for (int c = 0; c < 2; ++c) sum += static_cast<double>(p.At(f, c)) * p.At(f, c);
    return std::sqrt(sum / static_cast<double>(std::max(to - from, 1L)));
  };

  // Window by window over the tones, allowing the request's moment 0.1 s either way.
  constexpr double kSlack = 0.1;
  const long window = static_cast<long>(Frames(0.02));
  int measured = 0, silent = 0;
  auto insideATone = [&](long from, long to) {
    const long edge = static_cast<long>(Frames(0.03));
    for (const Segment& tone : refTones)
      if (from >= static_cast<long>(tone.begin) + edge && to <= static_cast<long>(tone.end) - edge)
        return true;
    return false;
  };
  for (long w = 0; w + window < static_cast<long>(Frames(5.2)); w += window) {
    // The recording may begin after the stream does: only what it holds is compared.
    if (!insideATone(w, w + window) || w + offset < window) continue;
    const double level = rms(ref, w, w + window);
    const double t0 = Seconds(w), t1 = Seconds(w + window);
    const double ratio = rms(rec, w + offset, w + offset + window) / level;
    SCOPED_TRACE("window at " + std::to_string(t0) + " s");
    if (t1 < fadeStart - kSlack || t0 > calledOff + 0.3 + kSlack) {
      EXPECT_NEAR(ratio, 1.0, 0.06) << "not at full level";
      ++measured;
    } else if (t0 > fadeEnd + kSlack && t1 < calledOff) {
      EXPECT_LE(
          Peak(rec, static_cast<size_t>(w + offset), static_cast<size_t>(w + offset + window)), 8)
          << "not silent after the fade";
      ++silent;
    } else if (t0 > fadeStart + kSlack && t1 < fadeEnd - kSlack) {
      EXPECT_LE(ratio, gain(t0 - kSlack) + 0.03) << "falling too late";
      EXPECT_GE(ratio, gain(t1 + kSlack) - 0.03) << "falling too early";
      ++measured;
    }
  }
  EXPECT_GT(measured, 40);
  EXPECT_GT(silent, 20) << "the third tone was not silenced";
  // No step anywhere beyond what the sound has itself.
  const int toneStep = Compare(ref, ref, 0, 0, Frames(5.2)).largestStepReference;
  EXPECT_LE(
      Compare(rec, rec, 0, static_cast<size_t>(heard), static_cast<size_t>(heard) + Frames(5.2))
          .largestStepRecording,
      toneStep + peak / 50)
      << "a step in the fade";
}

INSTANTIATE_TEST_SUITE_P(Outputs, MasterFade,
                         testing::Combine(testing::ValuesIn(kServers), testing::ValuesIn(kOutputs)),
                         TupleName<MasterFade::ParamType>);

// A user interface that stalls while the server's buffer drains: the pulse output must go on
// mixing without the finish's answer (or the server runs dry), and the volume that answer
// sets for the next buffer must still be heard from where it belongs: from that buffer on,
// as if nothing had stalled, or, where the stall outlasted what the server held of the old
// volume, from just past what had been played, ramped in without a step. The stalls are
// placed in the stream's frames, as the recording shows them.
class StalledUi : public InProcess, public testing::WithParamInterface<Server> {
 protected:
  StalledUi() : InProcess(GetParam().kind) {}

  class PcmSink final : public FrameSink {
   public:
    void WriteFrames(const int16_t* stereo, uint32_t frames) override {
      pcm.samples.insert(pcm.samples.end(), stereo, stereo + 2 * static_cast<size_t>(frames));
    }
    Pcm pcm;
  };

  struct Stall {
    int finish;       // the sound buffer whose finish stalls, counted from 1
    size_t answerAt;  // the stream frame up to which its answer waits
  };

  // The offline rendering of the same engine, settings and seed, and its buffers.
  void SetUp() override {
    InProcess::SetUp();
    settings.Volume = 100;
    settings.Tempo = kE2eTempo;
    PcmSink sink;
    OfflineWaveOut offline(&sink);
    MemorySoundFiles offlineFiles{"e2e.chv", E2eSoundFile()};
    FixedClock offlineClock{4242};
    Boxes offlineBoxes;
    EngineHost offlineHost(offline, offlineFiles, offlineClock, offlineBoxes, settings);
    ASSERT_TRUE(offlineHost.engine.initdat("e2e"));
    offlineHost.engine.bnplay();
    PlayOfflineFrames(offline, offlineHost.queue, offlineHost.engine, Frames(16));
    ref = sink.pcm;
    peak = Peak(ref, 0, ref.Frames());
    ASSERT_GT(peak, 2000);
    want = FindSegments(ref, 0, ref.Frames(), peak / 20, Frames(0.02));
  }

  // How much the volume of buffer k differs from that of the buffer before, in dB of level
  // or of pan: what a late volume would get wrong.
  double Change(size_t k) const {
    return std::max(std::abs(want[k].BalanceDb() - want[k - 1].BalanceDb()),
                    std::abs(20 * std::log10(want[k].rmsLeft / want[k - 1].rmsLeft)));
  }

  // Plays live through the pulse output until the stream has played `until`, the UI stalling
  // at each of `stalls`: nothing is answered or pumped then until the stream has played to
  // its answerAt. Then `rec` holds the recording and `offset` where the reference lies in it.
  void PlayStalled(const std::vector<Stall>& stalls, size_t until) {
    Start(LiveChoice::kPulse);
    Child recorder;
    ASSERT_NO_FATAL_FAILURE(StartRecording(recorder));
    ASSERT_TRUE(engine->initdat("e2e"));
    engine->bnplay();
    ASSERT_TRUE(engine->Playing()) << out->LastError();

    // The stream frame playing now: the recording's length less where the stream began in it
    // (found by the first buffer's beginning, once it has been heard).
    bool heard = false;
    long begun = 0;
    auto playing = [&] { return static_cast<long>(Recorded()) - begun; };
    int soundFinishes = 0;
    size_t next = 0;
    const auto deadline = std::chrono::steady_clock::now() + seconds(60);
    while (!heard || playing() < static_cast<long>(until)) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the stream does not advance";
      pollfd p{out->WakeFd(), POLLIN, 0};
      if (poll(&p, 1, 5) > 0) out->Pump();
      if (!heard && Recorded() > Frames(0.4)) {
        Pcm head;
        ASSERT_TRUE(ReadRawStereo16(recPath, head));
        const std::vector<Segment> first =
            FindSegments(head, 0, head.Frames(), peak / 20, Frames(0.02));
        heard = !first.empty();
        if (heard)
          begun = static_cast<long>(first.front().begin) - static_cast<long>(want.front().begin);
      }
      Message m;
      while (host->queue.Take(m)) {
        const bool ofSound = m.message == MM_WOM_DONE && m.lParam != 0 &&
                             reinterpret_cast<const WAVEHDR*>(m.lParam)->dwUser < kSlots;
        if (ofSound && ++soundFinishes == (next < stalls.size() ? stalls[next].finish : -1)) {
          ASSERT_TRUE(heard);
          while (playing() < static_cast<long>(stalls[next].answerAt)) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the stream stopped";
            std::this_thread::sleep_for(milliseconds(2));
          }
          ++next;
        }
        engine->HandleMessage(m);
      }
    }
    ASSERT_EQ(next, stalls.size());
    engine->bnstop();
    RunUntil([] { return false; }, milliseconds(300));
    recorder.Stop();
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown.front();

    ASSERT_TRUE(ReadRawStereo16(recPath, rec));
    // Aligned by what came before the first stall, which nothing can have changed.
    Pcm before;
    before.samples.assign(ref.samples.begin(),
                          ref.samples.begin() + 2 * static_cast<long>(Frames(3.5)));
    double score = 0;
    offset = Align(rec, before, static_cast<long>(Frames(3)), score);
    ASSERT_GT(score, 0.9) << "the recording does not resemble the rendering at any offset";
    ASSERT_GE(static_cast<long>(rec.Frames()), static_cast<long>(until) + offset);
  }

  Pcm ref;
  int peak = 0;
  std::vector<Segment> want;
  Pcm rec;
  long offset = 0;
};

// Stalls at the end of a buffer followed by a short pause, where the next buffer's volume
// differs from its own, each a few seconds after the last: the first answered 0.3 s before
// that end is heard, while the server still holds it, the second 0.03 s after it (the
// recording runs a few tens of ms behind what the sink plays), early in the pause. Both well
// after the mixer has had to go on without them: kStallMs after the finish, with less than
// half the buffer left in the server. Everything comes out as the offline rendering does.
TEST_P(StalledUi, VolumesAnsweredLateApplyFromTheirBuffer) {
  START_DAEMON_OR_SKIP(daemon);
  std::vector<Stall> stalls;
  for (size_t k = 1; k < want.size() && stalls.size() < 2; ++k) {
    const size_t end = want[k - 1].end;
    const double pause = Seconds(static_cast<long>(want[k].begin - end));
    const size_t after = stalls.empty() ? Frames(3.5) : stalls.back().answerAt + Frames(3.5);
    if (end < after || pause > 0.5 || pause < 0.15 || Change(k) < 2) continue;
    stalls.push_back(
        Stall{static_cast<int>(k), stalls.empty() ? end - Frames(0.3) : end + Frames(0.03)});
  }
  ASSERT_EQ(stalls.size(), 2u) << "the sound has no buffers to stall at";
  const size_t until = stalls.back().answerAt + Frames(1.5);
  ASSERT_LT(until, ref.Frames());
  PlayStalled(stalls, until);
  if (HasFatalFailure()) return;
  const size_t from = offset < 0 ? static_cast<size_t>(-offset) : 0;
  ExpectSameBuffers(rec, ref, offset, from, until - Frames(0.1));
}

// A stall that lasts into the next buffer: that buffer began at the old volume, and the new
// one must take over from just past what was played when the answer came, ramped in, never
// stepping; everything before and the rest of the stream are as the offline rendering.
TEST_P(StalledUi, AVolumeAnsweredInsideTheNextBufferRampsIn) {
  START_DAEMON_OR_SKIP(daemon);
  // The buffer with the largest change, so that a step between the two volumes shows.
  size_t k = 0;
  for (size_t i = 1; i < want.size() && want[i].end + Frames(1.6) < ref.Frames(); ++i) {
    const double pause = Seconds(static_cast<long>(want[i].begin - want[i - 1].end));
    if (want[i - 1].end >= Frames(3.5) && pause < 0.5 &&
        want[i].end - want[i].begin > Frames(0.35) && Change(i) >= 3 &&
        (k == 0 || Change(i) > Change(k)))
      k = i;
  }
  ASSERT_NE(k, 0u) << "the sound has no buffer to stall at";
  const size_t until = want[k].end + Frames(1.5);
  ASSERT_LT(until, ref.Frames());
  PlayStalled({Stall{static_cast<int>(k), want[k].begin + Frames(0.08)}}, until);
  if (HasFatalFailure()) return;

  const size_t from = offset < 0 ? static_cast<size_t>(-offset) : 0;
  ExpectSameBuffers(rec, ref, offset, from, want[k].begin - Frames(0.05));
  ExpectSameBuffers(rec, ref, offset, want[k].end + Frames(0.05), until - Frames(0.1));
  // Buffer k: the old volume at its start, the new one over its last 0.1 s.
  const std::vector<Segment> head = FindSegments(
      rec, want[k].begin + offset, want[k].begin + Frames(0.05) + offset, peak / 20, 0);
  const std::vector<Segment> tails = FindSegments(
      rec, want[k].end - Frames(0.12) + offset, want[k].end - Frames(0.02) + offset, peak / 20, 0);
  const std::vector<Segment> wantTails =
      FindSegments(ref, want[k].end - Frames(0.12), want[k].end - Frames(0.02), peak / 20, 0);
  ASSERT_TRUE(!head.empty() && !tails.empty() && !wantTails.empty())
      << "buffer " << k << " is silent";
  const Segment& tail = tails.front();
  const Segment& wantTail = wantTails.front();
  EXPECT_NEAR(tail.BalanceDb(), wantTail.BalanceDb(), 0.5) << "the new pan is not what plays";
  EXPECT_NEAR(20 * std::log10(tail.rmsLeft / wantTail.rmsLeft), 0.0, 0.5)
      << "the new level is not what plays";
  EXPECT_GT(std::max(std::abs(head.front().BalanceDb() - wantTail.BalanceDb()),
                     std::abs(20 * std::log10(head.front().rmsLeft / wantTail.rmsLeft))),
            2.0)
      << "the buffer began at the new volume: the stall did not outlast it";
  // From old to new without a step: no jump larger than the tone's own at the louder of the
  // two volumes, as a splice of the two anywhere but at the ramp would make.
  const Difference d = Compare(rec, ref, offset, want[k].begin, want[k].end);
  const int oldStep =
      Compare(rec, rec, 0, want[k].begin + offset, want[k].begin + Frames(0.05) + offset)
          .largestStepRecording;
  EXPECT_LE(d.largestStepRecording, std::max(oldStep, d.largestStepReference) + peak / 50)
      << "a click (a change of " << Change(k) << " dB)";
}

INSTANTIATE_TEST_SUITE_P(Servers, StalledUi, testing::ValuesIn(kServers), ServerName);

// The number of threads of a running process, from /proc.
int ThreadsOf(pid_t pid) {
  const std::string status = ReadText("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("\nThreads:");
  return at == std::string::npos ? 0 : std::atoi(status.c_str() + at + 9);
}

// A stopped server (SIGSTOP) answers nothing, and keeps every connection open. The player must
// still stop when told: the waits on the server are bounded (about 2.5 s for a stop, 5 s for
// an open, sdl_wave_out.h), so it ends well within the generous limit here.
class FrozenServer : public LivePlayback,
                     public testing::WithParamInterface<std::tuple<Server, Output, int>> {
 protected:
  FrozenServer() : LivePlayback(std::get<0>(GetParam()).kind) {}
  void TearDown() override { daemon.Freeze(false); }
  SpawnOptions PlayerOptions() {
    SpawnOptions o;
    o.env = daemon.ClientEnv();
    o.env["CHIRRAVA_AUDIO"] = std::get<1>(GetParam()).env;
    o.stderrPath = work.Path() + "/player.err";
    return o;
  }
};

TEST_P(FrozenServer, StopsThePlayerWhilePlaying) {
  START_DAEMON_OR_SKIP(daemon);
  const SpawnOptions o = PlayerOptions();
  Child player;
  std::string why;
  ASSERT_TRUE(player.Start(PlayArgs(), o, why)) << why;
  ASSERT_TRUE(WaitForListed(daemon, "sink-inputs", work.Path() + "/list.txt", seconds(30)))
      << "nothing plays: " << ReadText(o.stderrPath);
  daemon.Freeze(true);
  player.Signal(std::get<2>(GetParam()));
  ASSERT_TRUE(player.Wait(seconds(20))) << "the player hangs on the stopped server";
  EXPECT_TRUE(player.Exited());
  EXPECT_EQ(player.ExitStatus(), 0) << ReadText(o.stderrPath);
}

TEST_P(FrozenServer, StopsThePlayerWhileItOpensTheOutput) {
  START_DAEMON_OR_SKIP(daemon);
  daemon.Freeze(true);
  const SpawnOptions o = PlayerOptions();
  Child player;
  std::string why;
  ASSERT_TRUE(player.Start(PlayArgs(), o, why)) << why;
  // The player reaches the server from a helper thread: once there is one, it is waiting on
  // the stopped server.
  for (int i = 0; i < 2000 && player.Running() && ThreadsOf(player.Pid()) < 2; ++i)
    std::this_thread::sleep_for(milliseconds(10));
  ASSERT_TRUE(player.Running()) << ReadText(o.stderrPath);
  player.Signal(std::get<2>(GetParam()));
  ASSERT_TRUE(player.Wait(seconds(20))) << "the player hangs on the stopped server";
  EXPECT_TRUE(player.Exited());
  EXPECT_EQ(player.ExitStatus(), 0) << ReadText(o.stderrPath);
  // The user asked to stop: no failure to open is reported.
  EXPECT_EQ(ReadText(o.stderrPath), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, FrozenServer,
                         testing::Combine(testing::ValuesIn(kServers), testing::ValuesIn(kOutputs),
                                          testing::Values(SIGINT, SIGTERM)),
                         TupleName<FrozenServer::ParamType>);

// Without any server the player says what the engine says and gives up at once.
TEST_F(LivePlayback, WithoutAServerTheOpenFailureIsReported) {
  SpawnOptions o;
  o.env = daemon.ClientEnv();  // the daemon is not started: nobody listens there
  o.stderrPath = work.Path() + "/player.err";
  EXPECT_EQ(RunToEnd(PlayArgs(), o, seconds(60)), 3);
  EXPECT_NE(ReadText(o.stderrPath)
                .find("Can't open wave device. If present, may already be used "
                      "by another application."),
            std::string::npos)
      << ReadText(o.stderrPath);
}

// `make run` is a newcomer's first command: it plays when it can and renders when it cannot,
// and ends with status 0 either way.
class MakeRun : public LivePlayback {
 protected:
  explicit MakeRun(ServerKind kind = ServerKind::kPulseAudio) : LivePlayback(kind) {}

  std::vector<std::string> RunArgs() const {
    return {std::string(CHIRRAVA_SOURCE_DIR) + "/scripts/run.sh", ExecutableDir() + "/.."};
  }
};

TEST_F(MakeRun, RendersAFileWhenNothingCanPlay) {
  SpawnOptions o;
  o.env = daemon.ClientEnv();  // no daemon: nothing can play
  o.stdoutPath = work.Path() + "/run.out";
  o.stderrPath = work.Path() + "/run.err";
  ASSERT_EQ(RunToEnd(RunArgs(), o, seconds(120)), 0) << ReadText(o.stderrPath);
  const std::string said = ReadText(o.stdoutPath);
  EXPECT_NE(said.find("No sound output could be opened"), std::string::npos) << said;
  const std::string listen = "Listen with: play ";
  const size_t at = said.find(listen);
  ASSERT_NE(at, std::string::npos) << said;
  const std::string file =
      said.substr(at + listen.size(), said.find(' ', at + listen.size()) - at - listen.size());
  Pcm pcm;
  uint32_t rate = 0;
  std::string why;
  ASSERT_TRUE(ReadWavStereo16(file, pcm, rate, why)) << why;
  EXPECT_EQ(pcm.Frames(), size_t{30} * rate);
  EXPECT_GT(Peak(pcm, 0, pcm.Frames()), 0) << "the rendering is silent";
}

class MakeRunOnEachServer : public MakeRun, public testing::WithParamInterface<Server> {
 protected:
  MakeRunOnEachServer() : MakeRun(GetParam().kind) {}
};

TEST_P(MakeRunOnEachServer, PlaysUntilCtrlC) {
  START_DAEMON_OR_SKIP(daemon);
  SpawnOptions o;
  o.env = daemon.ClientEnv();
  o.stdoutPath = work.Path() + "/run.out";
  o.stderrPath = work.Path() + "/run.err";
  o.ownProcessGroup = true;  // Ctrl+C reaches the script and the player, as in a terminal
  Child run;
  std::string why;
  ASSERT_TRUE(run.Start(RunArgs(), o, why)) << why;
  ASSERT_TRUE(WaitForListed(daemon, "sink-inputs", work.Path() + "/list.txt", seconds(30)))
      << "nothing plays: " << ReadText(o.stdoutPath) << ReadText(o.stderrPath);
  run.SignalGroup(SIGINT);
  ASSERT_TRUE(run.Wait(seconds(20)));
  EXPECT_TRUE(run.Exited());
  EXPECT_EQ(run.ExitStatus(), 0) << ReadText(o.stderrPath);
  EXPECT_NE(ReadText(o.stdoutPath).find("Playing"), std::string::npos);
  EXPECT_EQ(ReadText(o.stdoutPath).find("rendered"), std::string::npos) << "rendered as well";
}

INSTANTIATE_TEST_SUITE_P(Servers, MakeRunOnEachServer, testing::ValuesIn(kServers), ServerName);

}  // namespace
}  // namespace chv::test::e2e
