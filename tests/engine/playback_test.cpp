// Playback control: starting and stopping, keeping the queue full from finish notifications,
// per-buffer volume and pan, and what each device failure leaves behind.
#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace chv::test {
namespace {

using Op = OfflineWaveOut::Op;

// Packs the two channel values as the wave device's volume has them, left in the low word and
// right in the high one: Channels(1, 2) is 0x00020001. Each argument must fit in 16 bits, or left
// would spill into right.
uint32_t Channels(uint32_t left, uint32_t right) {
  return right << 16 | left;
}

// Start brings the engine to playing, FailOn breaks one device operation, and NextSoundDone stops
// just before a refill, so that a test can change state in between. Headers are told apart by
// dwUser: below kSlots it is a sound, otherwise a pause.
class PlaybackTest : public EngineTest {
 protected:
  void Start(std::vector<TRule> rules = {PlainRule()}) {
    ChvFile f = SimpleSound();
    f.rules = std::move(rules);
    ASSERT_TRUE(Load(f));
    engine.bnplay();
    ASSERT_TRUE(engine.Playing());
  }
  // Replaces the device's hook, so SetFaultHook(nullptr) ends the fault. The lambda copies its
  // arguments because the device calls it after FailOn has returned.
  void FailOn(Op failing, bool pausesOnly = false, bool soundsOnly = false) {
    device.SetFaultHook([=](Op op, const WAVEHDR* h) -> MMRESULT {
      if (op != failing) return MMSYSERR_NOERROR;
      // Only calls that carry a header can be narrowed to pauses or sounds; with a null header the
      // operation fails whatever the flags say.
      if (h && pausesOnly && h->dwUser < kSlots) return MMSYSERR_NOERROR;
      if (h && soundsOnly && h->dwUser >= kSlots) return MMSYSERR_NOERROR;
      return MMSYSERR_ERROR;
    });
  }
  // Plays until the next MM_WOM_DONE of a sound buffer is waiting, and returns it unhandled.
  Message NextSoundDone() {
    for (int guard = 0; guard < 1000; ++guard) {
      device.Advance(1u << 30);
      Message m;
      while (queue.Take(m)) {
        // Pause finishes met on the way go to the engine at once. The sound finish goes back to
        // the caller, who must pass it to HandleMessage if the slot is to be refilled.
        if (reinterpret_cast<WAVEHDR*>(m.lParam)->dwUser < kSlots) return m;
        engine.HandleMessage(m);
      }
    }
    ADD_FAILURE() << "no buffer finished";
    return {};
  }
};

TEST_F(PlaybackTest, PlayOpensTheDeviceAtThePlainVolumeAndQueuesFourSounds) {
  TRule r = PlainRule();
  r.setLevel = 10;  // the first sound plays at the plain Volume whatever its rule says
  r.panPct = 100;
  r.panMax = 50;
  r.pauseTempo = 5000;
  Start({r});
  // 25600 is 50 * 512 on both channels, so neither the rule's setLevel of 10 nor its pan has
  // reached the device.
  EXPECT_EQ(device.Volume(), Channels(25600, 25600));
  // Four sounds and the pauses of the first three.
  EXPECT_EQ(device.QueuedHeaders(), 7u);
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"Reset", "Tick"}));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PlaybackTest, PlayWhilePlayingDoesNothing) {
  Start();
  PlayBuffers(2);
  const int16_t rule = engine.Stream().curRule;
  const uint32_t state = random.State();
  panel.calls.clear();
  engine.bnplay();
  EXPECT_EQ(engine.Stream().curRule, rule);
  EXPECT_EQ(random.State(), state);
  EXPECT_TRUE(panel.calls.empty());
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PlaybackTest, StopWhileStoppedMakesNoDeviceCallButClearsTheSchedulerOnStop) {
  ASSERT_TRUE(Load(SimpleSound()));
  int deviceCalls = 0;
  device.SetFaultHook([&](Op op, const WAVEHDR*) {
    if (op != Op::GetDevCaps) ++deviceCalls;
    return MMSYSERR_NOERROR;
  });
  panel.pressed = kStopButtonId;
  engine.bnstop();
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"ResetCounters", "SetSleeping 0"}));
  panel.calls.clear();
  panel.pressed = kPlayButtonId;  // the scheduler paused the sound: its counters stay
  engine.bnstop();
  EXPECT_TRUE(panel.calls.empty());
  EXPECT_EQ(deviceCalls, 0);
}

TEST_F(PlaybackTest, StopClosesTheDeviceAndLateFinishesAreIgnored) {
  Start();
  PlayBuffers(3);
  engine.bnstop();
  EXPECT_FALSE(engine.Playing());
  EXPECT_FALSE(device.IsOpen());
  // Reset returned every queued buffer with its finish; handling them refills nothing.
  EXPECT_GE(queue.Size(), 4u);
  const uint32_t state = random.State();
  DrainMessages();
  EXPECT_EQ(random.State(), state);
  for (const auto& h : engine.Stream().dataHdr)
    EXPECT_FALSE(h.dwFlags & (WHDR_INQUEUE | WHDR_PREPARED));
}

TEST_F(PlaybackTest, FinishesOfAnEarlierDeviceDoNotRefillTheNewPlayback) {
  Start();
  engine.bnstop();
  // Playback starts again before the old finishes are handled.
  engine.bnplay();
  ASSERT_TRUE(engine.Playing());
  // Both baselines belong to the new playback and are read before the old finishes are handled. A
  // refill caused by one of those would add headers to a queue that is already full.
  const uint32_t state = random.State();
  const size_t queued = device.QueuedHeaders();
  DrainMessages();
  EXPECT_EQ(random.State(), state);
  EXPECT_EQ(device.QueuedHeaders(), queued);
  PlayBuffers(20);
  EXPECT_TRUE(engine.Playing());
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PlaybackTest, EveryFinishedSoundIsRefilledAndTheQueueStaysFull) {
  TRule r = PlainRule();
  r.pauseTempo = 3000;
  r.loopsPct = 50;
  r.loopsMax = 3;
  Start({r});
  for (int i = 0; i < 200; ++i) {
    PlayBuffers(1);
    // Seven headers are four sounds with the three pauses between them. The eighth is the pause
    // after a finished sound: it can still be playing when that sound's slot has been refilled.
    ASSERT_GE(device.QueuedHeaders(), 7u);
    ASSERT_LE(device.QueuedHeaders(), 8u);
  }
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PlaybackTest, PauseFinishOnlyUnpreparesIt) {
  TRule r = PlainRule();
  r.pauseTempo = 5000;
  Start({r});
  Message soundDone = NextSoundDone();
  engine.HandleMessage(soundDone);
  // Play slot 0's pause to its end.
  for (int guard = 0; guard < 100 && queue.Size() == 0; ++guard) device.Advance(1u << 30);
  Message m;
  ASSERT_TRUE(queue.Take(m));
  WAVEHDR* pause = reinterpret_cast<WAVEHDR*>(m.lParam);
  // A pause header carries its slot number plus 4, so slot 0's pause is 4.
  ASSERT_EQ(pause->dwUser, 4u);
  const uint32_t volume = device.Volume();
  const uint32_t state = random.State();
  const size_t queued = device.QueuedHeaders();
  engine.HandleMessage(m);
  EXPECT_FALSE(pause->dwFlags & WHDR_PREPARED);
  EXPECT_EQ(device.Volume(), volume);
  EXPECT_EQ(random.State(), state);
  EXPECT_EQ(device.QueuedHeaders(), queued);
}

// One row sets the stream fields of the slot after the finished one. A level of -1 sets no new
// level: a boost then adds to curLevel scaled by the Volume setting, and a pan alone works from
// outLevel.
struct VolumeCase {
  const char* name;
  int16_t volumeSetting;
  int16_t level, boost, pan, curLevel;
  uint32_t left, right;  // channel values after the finish before the slot plays
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// VolumeCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const VolumeCase& c, std::ostream* os) {
  *os << c.name;
}

class FinishVolume : public PlaybackTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(FinishVolume, SetsTheNextSlotsVolumeAndPan) {
  const VolumeCase& c = GetParam();
  settings.Volume = c.volumeSetting;
  Start();
  Stream().outLevel = 33;  // what a level of -1 keeps
  Message done = NextSoundDone();
  // Slot numbers wrap: after a finish of slot 3 the next is (3 + 1) % 4 = 0. The volume belongs to
  // the slot about to play, not to the one that the finish refills.
  const int next = static_cast<int>((reinterpret_cast<WAVEHDR*>(done.lParam)->dwUser + 1) % 4);
  Stream().slotLevel[next] = c.level;
  Stream().slotBoost[next] = c.boost;
  Stream().slotPan[next] = c.pan;
  Stream().curLevel = c.curLevel;
  device.SetVolume(0, Channels(1, 2));  // a marker: "left unchanged" keeps it
  engine.HandleMessage(done);
  EXPECT_EQ(device.Volume(), Channels(c.left, c.right));
}

// A device value is a level from 0 to 127 times 512. Level 100 at Volume 50 gives 50, so 25600.
// Level 120 with pan 20 gives 100 on the left and 140, cut to 127, on the right. The boost is
// added after scaling: 12 at Volume 0 stays 12, and 80 * 50 / 100 + 10 is 50. Pan -30 alone takes
// the outLevel of 33 to 33 + 30 = 63 on the left and 33 - 30 = 3 on the right.
INSTANTIATE_TEST_SUITE_P(
    Table, FinishVolume,
    ::testing::Values(VolumeCase{"LevelScaledByVolume", 50, 100, 0, 0, 100, 25600, 25600},
                      VolumeCase{"LevelAndPanClamped", 100, 120, 0, 20, 100, 51200, 65024},
                      VolumeCase{"NegativeLevelIsSilence", 100, -40, 0, 0, 100, 0, 0},
                      VolumeCase{"VolumeZeroSilentButForBoost", 0, 100, 12, 0, 100, 12 * 512,
                                 12 * 512},
                      VolumeCase{"BoostOnTheRunningLevel", 50, -1, 10, 0, 80, 50 * 512, 50 * 512},
                      VolumeCase{"PanAloneKeepsTheLevel", 100, -1, 0, -30, 100, 63 * 512, 3 * 512},
                      VolumeCase{"UntouchedSlotKeepsTheVolume", 50, -1, 0, 0, 100, 1, 2}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlaybackTest, VolumeKeepsItsLevelForMinusOneAndClamps) {
  Start();
  // The right channel would be 140 and is cut to 127, but the cut applies to that channel alone:
  // outLevel stays 120, which the next call with -1 uses for 120 * 512 = 61440.
  engine.volume(120, 20);
  EXPECT_EQ(device.Volume(), Channels(51200, 65024));
  EXPECT_EQ(engine.Stream().outLevel, 120);
  engine.volume(-1, 0);
  EXPECT_EQ(device.Volume(), Channels(61440, 61440));
  // A level above 127 is cut before it is stored, so outLevel holds 127 and not 500.
  engine.volume(500, 0);
  EXPECT_EQ(engine.Stream().outLevel, 127);
  EXPECT_EQ(device.Volume(), Channels(65024, 65024));
}

// bnplay itself has to move the latch back to Stop, with one repaint. The empty panel.calls shows
// that a failed open leaves the scheduler without its Reset and Tick.
TEST_F(PlaybackTest, FailedOpenLatchesStop) {
  ASSERT_TRUE(Load(SimpleSound()));
  FailOn(Op::Open);
  panel.pressed = kPlayButtonId;  // the Play button latched itself before its command
  engine.bnplay();
  EXPECT_FALSE(engine.Playing());
  EXPECT_EQ(panel.pressed, kStopButtonId);
  EXPECT_EQ(panel.repaints, 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            "Can't open wave device.\nIf present, may already be used by another application.");
  EXPECT_EQ(boxes.shown[0].caption, "Chirrava bnplay");
  EXPECT_TRUE(panel.calls.empty());
}

// A refill prepares and writes both a pause and a sound header, so the operation alone doesn't say
// which step fails; pausesOnly and soundsOnly pick the header.
struct QueueFailure {
  const char* name;
  Op op;
  bool pausesOnly, soundsOnly;
  const char* text;
};

void PrintTo(const QueueFailure& c, std::ostream* os) {
  *os << c.name;
}

class QueueFailures : public PlaybackTest, public ::testing::WithParamInterface<QueueFailure> {};

TEST_P(QueueFailures, ReportEachAndTheStreamGoesOn) {
  TRule r = PlainRule();
  r.pauseTempo = 5000;  // every slot has a pause to queue
  ChvFile f = SimpleSound();
  f.rules = {r};
  ASSERT_TRUE(Load(f));
  engine.bnplay();
  ASSERT_TRUE(engine.Playing());
  // Make the next refill fail, then let the device work again.
  const QueueFailure& c = GetParam();
  // The finish is fetched while the device still works, so the fault meets just the refill made by
  // HandleMessage.
  Message done = NextSoundDone();
  FailOn(c.op, c.pausesOnly, c.soundsOnly);
  engine.HandleMessage(done);
  device.SetFaultHook(nullptr);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, c.text);
  EXPECT_EQ(boxes.shown[0].caption, "nextdat");
  EXPECT_TRUE(engine.Playing());
  // The failed slot is lost; the other three keep playing.
  PlayBuffers(30);
  EXPECT_TRUE(engine.Playing());
  // Still the one box: a slot whose sound was not queued sends no further finish, so its refill is
  // not tried again.
  EXPECT_EQ(boxes.shown.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QueueFailures,
    ::testing::Values(
        QueueFailure{"PreparePause", Op::Prepare, true, false, "can't prepare pause wavhdr"},
        QueueFailure{"WritePause", Op::Write, true, false, "can't write pause wav data"},
        QueueFailure{"PrepareSound", Op::Prepare, false, true, "can't prepare wavhdr"},
        QueueFailure{"WriteSound", Op::Write, false, true, "can't write wav data"}),
    [](const auto& p) { return std::string(p.param.name); });

struct StopFailure {
  const char* name;
  Op op;
  const char* text;
};

void PrintTo(const StopFailure& c, std::ostream* os) {
  *os << c.name;
}

class StopFailures : public PlaybackTest, public ::testing::WithParamInterface<StopFailure> {};

// The scheduler is cleared only by a stop that gets the device closed. A failure in either step
// therefore leaves the engine playing, and bnstop can simply be called again.
TEST_P(StopFailures, KeepTheDeviceOpenAndTheSchedulerUntouched) {
  const StopFailure& c = GetParam();
  Start();
  FailOn(c.op);
  panel.pressed = kStopButtonId;
  engine.bnstop();
  EXPECT_TRUE(engine.Playing());
  EXPECT_TRUE(device.IsOpen());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, c.text);
  EXPECT_EQ(boxes.shown[0].caption, "bnstop");
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"Reset", "Tick"}));  // bnplay's only
  // The next stop that works closes the device and clears the scheduler.
  device.SetFaultHook(nullptr);
  engine.bnstop();
  EXPECT_FALSE(engine.Playing());
  EXPECT_EQ(panel.calls,
            (std::vector<std::string>{"Reset", "Tick", "ResetCounters", "SetSleeping 0"}));
}

INSTANTIATE_TEST_SUITE_P(Table, StopFailures,
                         ::testing::Values(StopFailure{"Reset", Op::Reset, "Can't reset wav"},
                                           StopFailure{"Close", Op::Close, "Can't close wav"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlaybackTest, VolumeWithoutADeviceIdReportsAndKeepsTheDeviceVolume) {
  Start();
  const uint32_t before = device.Volume();
  FailOn(Op::GetID);
  engine.volume(80, 0);
  // The new level is kept although the device never received it, so a later volume(-1, ...) would
  // work from 80.
  EXPECT_EQ(engine.Stream().outLevel, 80);
  EXPECT_EQ(device.Volume(), before);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            "Can't get wave device id.\nAre your sound card drivers properly installed?");
  EXPECT_EQ(boxes.shown[0].caption, "volume");
}

// Each report comes as the last step of its routine: after every device call and every box.
enum class Act {
  Play,
  PlayWhilePlaying,
  PlayUnloaded,
  PlayTooNew,
  PlayNoDevice,
  Stop,
  StopWhileStopped,
  StopResetFails,
  StopCloseFails,
  LoseDevice,
};

struct ReportCase {
  const char* name;
  Act act;
  std::vector<std::string> reports;  // as ReportLog writes them
  size_t boxes = 0;                  // shown in all: a report comes before its box
};

void PrintTo(const ReportCase& c, std::ostream* os) {
  *os << c.name;
}

class Reports : public PlaybackTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(Reports, ComeLastWithTheStateReached) {
  const ReportCase& c = GetParam();
  TRule r = PlainRule();
  r.pauseTempo = 5000;  // every slot has a pause: four sounds and three pauses start queued
  ChvFile f = SimpleSound();
  f.rules = {r};
  if (c.act == Act::PlayTooNew) {
    f.hasVers = true;
    f.version = 2;
  }
  if (c.act != Act::PlayUnloaded) {
    Load(f);
  }
  const bool startFirst = c.act == Act::PlayWhilePlaying || c.act == Act::Stop ||
                          c.act == Act::StopResetFails || c.act == Act::StopCloseFails ||
                          c.act == Act::LoseDevice;
  if (startFirst) {
    engine.bnplay();
    ASSERT_TRUE(engine.Playing());
    // Drops the Started entry of the preparing bnplay, so that the comparison below sees just the
    // act's own reports.
    reports.entries.clear();
  }
  switch (c.act) {
    case Act::Play:
    case Act::PlayWhilePlaying:
    case Act::PlayUnloaded:
    case Act::PlayTooNew:
      engine.bnplay();
      break;
    case Act::PlayNoDevice:
      FailOn(Op::Open);
      engine.bnplay();
      break;
    case Act::Stop:
    case Act::StopWhileStopped:
      engine.bnstop();
      break;
    case Act::StopResetFails:
      FailOn(Op::Reset);
      engine.bnstop();
      break;
    case Act::StopCloseFails:
      FailOn(Op::Close);
      engine.bnstop();
      break;
    case Act::LoseDevice:
      // The engine learns of the loss through the message queue, so the messages must be drained
      // before the report and the box can be checked.
      device.SimulateDeviceLoss();
      DrainMessages();
      break;
  }
  // The box count inside a report is that of its own moment, while c.boxes is the count at the
  // end: PlayNoDevice reports 0 boxes and ends with 1.
  EXPECT_EQ(reports.entries, c.reports);
  EXPECT_EQ(boxes.shown.size(), c.boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Reports,
    ::testing::Values(ReportCase{"Play", Act::Play, {"Started, device open, 7 queued, 0 boxes"}},
                      ReportCase{"PlayWhilePlaying", Act::PlayWhilePlaying, {}},
                      ReportCase{"PlayUnloaded",
                                 Act::PlayUnloaded,
                                 {"StartFailed NotLoaded, device closed, 0 queued, 0 boxes"},
                                 1},
                      ReportCase{"PlayTooNew",
                                 Act::PlayTooNew,
                                 {"StartFailed TooNew, device closed, 0 queued, 0 boxes"},
                                 1},
                      ReportCase{"PlayNoDevice",
                                 Act::PlayNoDevice,
                                 {"StartFailed NoDevice, device closed, 0 queued, 0 boxes"},
                                 1},
                      ReportCase{"Stop", Act::Stop, {"Stopped, device closed, 0 queued, 0 boxes"}},
                      ReportCase{"StopWhileStopped",
                                 Act::StopWhileStopped,
                                 {"Stopped, device closed, 0 queued, 0 boxes"}},
                      ReportCase{"StopResetFails", Act::StopResetFails, {}, 1},
                      ReportCase{"StopCloseFails", Act::StopCloseFails, {}, 1},
                      ReportCase{"LoseDevice",
                                 Act::LoseDevice,
                                 {"DeviceLost, device closed, 0 queued, 0 boxes"},
                                 1}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace chv::test
