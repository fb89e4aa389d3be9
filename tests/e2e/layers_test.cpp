// End to end: a mix through the real live outputs into the test's own PulseAudio daemon. The
// recording of the sink's monitor holds both sounds, each in its own band (the e2e sound's
// tones at 440 and 660 Hz, a layer's steady 2,205 Hz at another rate, resampled), the server
// lists one stream for the mix, and a layer switched on while the stream plays is heard at once
// and one switched off is gone at once, neither edge with a step.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/engine_host.h"
#include "platform/clock/clock.h"
#include "platform/files/memory_sound_files.h"
#include "platform/wave/layer_device.h"
#include "platform/wave/live/live_wave_out.h"
#include "settings/settings.h"
#include "tests/e2e/e2e_sound.h"
#include "tests/e2e/pcm_compare.h"
#include "tests/e2e/pulse_daemon.h"
#include "tests/support/chv_builder.h"

namespace chv::test::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr double kLayerHz = 2205;  // ten samples a period at the layer's own 22,050 Hz

size_t Frames(double s) {
  return static_cast<size_t>(s * kE2eRate);
}

off_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// A steady tone at 22,050 Hz that loops without a seam (a whole number of periods), as long
// as anyone listens.
std::vector<uint8_t> LayerSoundFile() {
  const TRule steady{.sampleNo = 0, .nextA = 0, .pctA = 100, .loopsFixed = 20};
  return Bytes(Sound(1, 22050, 8, {steady},
                     {Tone8(11021, kLayerHz, 60, 22050, [](size_t) { return 1.0; })}));
}

// The level of one frequency in a stretch of the recording (left and right summed), by the
// Goertzel recurrence, as an amplitude in sample units.
double Level(const Pcm& pcm, double hz, size_t from, size_t to) {
  to = std::min(to, pcm.Frames());
  if (to <= from) return 0;
  const double w = 2 * M_PI * hz / kE2eRate;
  const double c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t f = from; f < to; ++f) {
    const double x = (pcm.At(f, 0) + pcm.At(f, 1)) / 2.0;
    const double s0 = x + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(to - from);
}

bool WaitForListing(const PulseDaemon& daemon, const std::string& kind, size_t lines,
                    const std::string& scratch, milliseconds timeout) {
  SpawnOptions o;
  o.env = daemon.ClientEnv();
  o.stdoutPath = scratch;
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (RunToEnd({"pactl", "list", "short", kind}, o, seconds(5)) == 0) {
      const std::string text = ReadText(scratch);
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) == lines) return true;
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  return false;
}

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
std::string OutputName(const testing::TestParamInfo<Output>& p) {
  return p.param.name;
}

#define START_DAEMON_OR_SKIP(daemon)                                                \
  do {                                                                              \
    std::string whyNot;                                                             \
    if (!(daemon).Start(whyNot))                                                    \
      GTEST_SKIP() << "SKIPPED: cannot start a PulseAudio daemon here: " << whyNot; \
  } while (0)

class LayeredPlayback : public testing::TestWithParam<Output> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(work.Ok());
    ASSERT_TRUE(WriteBytes(work.Path() + "/e2e.chv", E2eSoundFile()));
    ASSERT_TRUE(WriteBytes(work.Path() + "/steady.chv", LayerSoundFile()));
  }
  TempDir work{"chirrava-e2e-layers"};
  PulseDaemon daemon{kE2eRate};
  const std::string recPath = work.Path() + "/recorded.raw";
};

// chirrava-play e2e.chv steady.chv@60: one stream, both sounds.
TEST_P(LayeredPlayback, TwoSoundsComeOutOfOneStreamEachInItsBand) {
  START_DAEMON_OR_SKIP(daemon);
  std::string why;
  Child recorder;
  ASSERT_TRUE(daemon.StartRecording(recPath, recorder, why)) << why;
  ASSERT_TRUE(WaitForListing(daemon, "source-outputs", 1, work.Path() + "/list.txt", seconds(20)));
  Child player;
  SpawnOptions live;
  live.env = daemon.ClientEnv();
  live.env["CHIRRAVA_AUDIO"] = GetParam().env;
  live.stderrPath = work.Path() + "/player.err";
  ASSERT_TRUE(player.Start({ExecutableDir() + "/chirrava-play", work.Path() + "/e2e.chv",
                            work.Path() + "/steady.chv@60", "--seed", "4242", "--tempo",
                            std::to_string(kE2eTempo), "--volume", "100"},
                           live, why))
      << why;
  // The mix is one entry of the server's, however many sounds it holds.
  EXPECT_TRUE(WaitForListing(daemon, "sink-inputs", 1, work.Path() + "/inputs.txt", seconds(20)))
      << ReadText(work.Path() + "/inputs.txt");
  const auto deadline = std::chrono::steady_clock::now() + seconds(60);
  while (FileSize(recPath) < static_cast<off_t>(Frames(4) * 4) && player.Running() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(5));
  ASSERT_TRUE(player.Running()) << ReadText(live.stderrPath);
  EXPECT_EQ(ReadText(work.Path() + "/inputs.txt").find('\n'),
            ReadText(work.Path() + "/inputs.txt").rfind('\n'))
      << "more than one stream";
  player.Signal(SIGINT);
  ASSERT_TRUE(player.Wait(seconds(20)));
  EXPECT_EQ(player.ExitStatus(), 0) << ReadText(live.stderrPath);
  recorder.Stop();

  Pcm rec;
  ASSERT_TRUE(ReadRawStereo16(recPath, rec));
  ASSERT_GT(rec.Frames(), Frames(3.5));
  // Over the first tones (0.05 to 2.2 s of the stream): the main sound's bands and the
  // layer's; a frequency of neither is only the noise of the two.
  const size_t from = Frames(0.3), to = Frames(2.2);
  const double main440 = Level(rec, 440, from, to), main660 = Level(rec, 660, from, to);
  const double layer = Level(rec, kLayerHz, from, to), neither = Level(rec, 1500, from, to);
  EXPECT_GT(std::max(main440, main660), 400) << "the main sound is not there";
  EXPECT_GT(layer, 1000) << "the layer is not there";
  EXPECT_LT(neither, layer / 30) << "a band of neither sound";
  // In the main sound's long pause the layer plays on alone.
  const double pause440 = Level(rec, 440, Frames(2.5), Frames(3.4));
  EXPECT_GT(Level(rec, kLayerHz, Frames(2.5), Frames(3.4)), 1000);
  EXPECT_LT(pause440, main440 / 10);
}

INSTANTIATE_TEST_SUITE_P(Outputs, LayeredPlayback, testing::ValuesIn(kOutputs), OutputName);

// A layer switched on while the main sound plays, and off again, in this process on the live
// output: heard from just past the play position, gone as soon, and no step at either edge.
class LayerSwitch : public LayeredPlayback {};

TEST_P(LayerSwitch, IsHeardAtOnceAndGoneAtOnceWithoutAStep) {
  START_DAEMON_OR_SKIP(daemon);
  daemon.ExportToThisProcess();
  SetLiveLatencyHint(GetParam().choice);
  LiveWaveOut out(GetParam().choice);
  LayerWaveOut a(out), b(out), c(out);
  MemorySoundFiles files;
  files.Files()["e2e.chv"] = E2eSoundFile();
  files.Files()["steady.chv"] = LayerSoundFile();
  FixedClock clock{4242};
  class Boxes final : public MessageBoxes {
   public:
    void Show(const UiText& text, const UiText&, MessageIcon) override {
      ADD_FAILURE() << text.English();
    }
  } boxes;
  TSettings settings = DefaultSettings();
  settings.Volume = 60;
  settings.Tempo = kE2eTempo;
  MixHost host(out, {&a, &b, &c}, files, clock, boxes, settings);
  auto run = [&](auto done, milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      host.Drain();
      if (done()) return true;
      const auto left =
          std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{out.WakeFd(), POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 5))) > 0) out.Pump();
    }
  };
  auto recorded = [&] { return static_cast<size_t>(FileSize(recPath) / 4); };
  std::string why;
  Child recorder;
  ASSERT_TRUE(daemon.StartRecording(recPath, recorder, why)) << why;
  ASSERT_TRUE(WaitForListing(daemon, "source-outputs", 1, work.Path() + "/list.txt", seconds(20)));

  ASSERT_TRUE(host.engine.initdat("e2e"));
  host.mix.bnplay();
  ASSERT_TRUE(host.engine.Playing()) << out.LastError();
  ASSERT_TRUE(run([&] { return recorded() >= Frames(1.0); }, seconds(30)));
  host.mix.Layer(0).SetVolume(70);
  const size_t onAt = recorded();
  ASSERT_TRUE(host.mix.SwitchOn(0, "steady"));
  ASSERT_TRUE(run([&] { return recorded() >= onAt + Frames(1.5); }, seconds(30)));
  const size_t offAt = recorded();
  host.mix.SwitchOff(0);
  ASSERT_TRUE(run([&] { return recorded() >= offAt + Frames(1.0); }, seconds(30)));
  host.mix.bnstop();
  run([] { return false; }, milliseconds(300));
  recorder.Stop();

  Pcm rec;
  ASSERT_TRUE(ReadRawStereo16(recPath, rec));
  ASSERT_GT(rec.Frames(), offAt + Frames(0.8));
  // The layer's band in windows of 20 ms: absent before, present from soon after the switch,
  // absent again soon after it went (the server's own latency and a splice 20 ms on).
  const size_t window = Frames(0.02);
  const double full = Level(rec, kLayerHz, onAt + Frames(0.4), offAt - Frames(0.1));
  ASSERT_GT(full, 500) << "the layer never sounded";
  auto sounding = [&](size_t at) { return Level(rec, kLayerHz, at, at + window) > full / 3; };
  size_t heard = onAt;
  while (heard < offAt && !sounding(heard)) heard += window;
  EXPECT_LE(heard, onAt + Frames(0.15)) << "heard only after " << (heard - onAt) << " frames";
  for (size_t at = onAt - Frames(0.5); at + window < onAt; at += window)
    EXPECT_FALSE(sounding(at)) << "before it was switched on";
  size_t gone = offAt;
  while (gone < rec.Frames() && sounding(gone)) gone += window;
  EXPECT_LE(gone, offAt + Frames(0.15)) << "still heard " << (gone - offAt) << " frames after";
  for (size_t at = offAt + Frames(0.3); at + window < rec.Frames() - Frames(0.3); at += window)
    EXPECT_FALSE(sounding(at)) << "after it was switched off";
  // No step at either edge beyond what the two sounds make: the layer's tone moves at most
  // 2 pi f A a frame at its level, the main sound's tones at theirs.
  const int peak = Peak(rec, 0, rec.Frames());
  const int toneStep = Compare(rec, rec, 0, onAt + Frames(0.4), offAt - Frames(0.1)).largestStepRecording;
  EXPECT_LE(Compare(rec, rec, 0, onAt - Frames(0.1), onAt + Frames(0.3)).largestStepRecording,
            toneStep + peak / 50)
      << "switched on with a step";
  EXPECT_LE(Compare(rec, rec, 0, offAt - Frames(0.1), offAt + Frames(0.3)).largestStepRecording,
            toneStep + peak / 50)
      << "switched off with a step";
}

INSTANTIATE_TEST_SUITE_P(Outputs, LayerSwitch, testing::ValuesIn(kOutputs), OutputName);

}  // namespace
}  // namespace chv::test::e2e
