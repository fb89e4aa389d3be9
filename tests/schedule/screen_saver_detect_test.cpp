// The detector's states and the candidate tests that probes apply to the windows they find.
#include "schedule/screen_saver_detect.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace chv {
namespace {

// Checks a screen saver detector at four levels: the state that Poll derives from a run of probe
// answers, the verdict on one window, the verdict on a whole screen snapshot, and the test of a
// program path's ending. Only the first level builds a detector, fed by a scripted probe whose
// answer is set before every poll. The others call static functions on hand-built data, so no real
// screen is needed. Window and snapshot cases share one screen size and a small child window.
class ScriptedProbe final : public SaverProbe {
 public:
  bool IsSaverRunning() override { return running; }
  bool running = false;
};

struct PollCase {
  // Becomes part of the test's name, so it must be unique within its table and hold only letters,
  // digits or underscores.
  const char* name;
  std::vector<bool> running;  // the probe's answer at each poll
  // One state per entry in running; the vectors are compared whole, so a differing length fails
  // too.
  std::vector<int16_t> states;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the type's namespace.
void PrintTo(const PollCase& c, std::ostream* os) {
  *os << c.name;
}

class PollTest : public ::testing::TestWithParam<PollCase> {};

TEST_P(PollTest, ReportsEachChangeOnce) {
  ScriptedProbe probe;
  TScreenSaverDetect detect(probe);
  std::vector<int16_t> states;
  for (bool r : GetParam().running) {
    probe.running = r;
    states.push_back(detect.Poll());
  }
  EXPECT_EQ(states, GetParam().states);
  // State must repeat the last poll's result without advancing it: after a 3 it still reads 3.
  // back() needs at least one poll in the case.
  EXPECT_EQ(detect.State(), states.back());
}

// 0 is idle, 3 the poll that first sees the saver, 1 a later poll that still sees it, 2 the first
// poll that no longer does. A restart straight after a 2 gives 3 without passing through 0.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PollTest,
    ::testing::Values(PollCase{"NeverRuns", {false, false}, {0, 0}},
                      PollCase{
                          "StartsRunsEnds", {false, true, true, false, false}, {0, 3, 1, 2, 0}},
                      PollCase{"RunningAtTheFirstPollCountsAsStarted", {true, true}, {3, 1}},
                      PollCase{"EndsAtOnceAfterStarting", {true, false}, {3, 2}},
                      PollCase{"StartsAgainRightAfterEnding", {true, false, true}, {3, 2, 3}}),
    [](const auto& p) { return std::string(p.param.name); });

constexpr ScreenSize kScreen{1024, 768};

// Right and bottom are exclusive: 0, 0, 1024, 768 fills kScreen, while a right edge of 1023 leaves
// one column bare.
SaverWindow Window(int left, int top, int right, int bottom) {
  SaverWindow w;
  w.valid = w.visible = true;
  w.left = left, w.top = top, w.right = right, w.bottom = bottom;
  return w;
}

struct CandidateCase {
  const char* name;
  SaverWindow window;
  bool candidate;
  bool fullScreen;
};

void PrintTo(const CandidateCase& c, std::ostream* os) {
  *os << c.name;
}

// Edits its own copy, so cases can derive variants from the shared constants without changing
// them.
SaverWindow Edit(SaverWindow w, void (*edit)(SaverWindow&)) {
  edit(w);
  return w;
}

const SaverWindow kSmallChild =
    Edit(Window(10, 10, 200, 100), [](SaverWindow& w) { w.hasParent = true; });
// Overhangs the screen by 4 pixels on each side, so full screen has to mean covering the screen,
// not matching its size.
const SaverWindow kCoveringChild =
    Edit(Window(-4, -4, 1028, 772), [](SaverWindow& w) { w.hasParent = true; });

class CandidateTest : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(CandidateTest, Decides) {
  EXPECT_EQ(TScreenSaverDetect::IsSaverCandidate(GetParam().window, kScreen), GetParam().candidate);
  // Asked separately because the answers can differ: the invalid window is no candidate yet still
  // counts as full screen, while hiding or minimizing a covering window makes both false.
  EXPECT_EQ(TScreenSaverDetect::IsFullScreen(GetParam().window, kScreen), GetParam().fullScreen);
}

// A small window passes if it has no parent; a child must be topmost or cover the screen.
// ChildOffsetDown measures 1024 by 768 but starts at row 1, leaving row 0 bare, so the edges
// decide and not the size.
INSTANTIATE_TEST_SUITE_P(
    Windows, CandidateTest,
    ::testing::Values(
        CandidateCase{"OwnSmallWindow", Window(10, 10, 200, 100), true, false},
        CandidateCase{"Invalid",
                      Edit(Window(0, 0, 1024, 768), [](SaverWindow& w) { w.valid = false; }), false,
                      true},
        CandidateCase{"SmallChild", kSmallChild, false, false},
        CandidateCase{"TopmostChild", Edit(kSmallChild, [](SaverWindow& w) { w.topmost = true; }),
                      true, false},
        CandidateCase{"ChildCoveringTheScreen", kCoveringChild, true, true},
        CandidateCase{"ChildExactlyTheScreen",
                      Edit(Window(0, 0, 1024, 768), [](SaverWindow& w) { w.hasParent = true; }),
                      true, true},
        CandidateCase{"ChildOnePixelShort",
                      Edit(Window(0, 0, 1023, 768), [](SaverWindow& w) { w.hasParent = true; }),
                      false, false},
        CandidateCase{"ChildOffsetDown",
                      Edit(Window(0, 1, 1024, 769), [](SaverWindow& w) { w.hasParent = true; }),
                      false, false},
        CandidateCase{"HiddenCoveringChild",
                      Edit(kCoveringChild, [](SaverWindow& w) { w.visible = false; }), false,
                      false},
        CandidateCase{"MinimizedCoveringChild",
                      Edit(kCoveringChild, [](SaverWindow& w) { w.minimized = true; }), false,
                      false}),
    [](const auto& p) { return std::string(p.param.name); });

struct SnapshotCase {
  const char* name;
  void (*fill)(ScreenSnapshot&);
  bool running;
};

void PrintTo(const SnapshotCase& c, std::ostream* os) {
  *os << c.name;
}

class JudgeTest : public ::testing::TestWithParam<SnapshotCase> {};

TEST_P(JudgeTest, JudgesWhatTheScreenShows) {
  ScreenSnapshot s;
  s.screen = kScreen;
  // Applied to an otherwise default snapshot, so a case's verdict comes from just the fields it
  // sets.
  GetParam().fill(s);
  EXPECT_EQ(TScreenSaverDetect::IsSaverRunning(s), GetParam().running);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, JudgeTest,
    ::testing::Values(
        SnapshotCase{"Nothing", [](ScreenSnapshot&) {}, false},
        SnapshotCase{"Xscreensaver", [](ScreenSnapshot& s) { s.xscreensaverActive = true; }, true},
        SnapshotCase{"ServerSaver", [](ScreenSnapshot& s) { s.serverSaverOn = true; }, true},
        SnapshotCase{"SaverClassChildOnly",
                     [](ScreenSnapshot& s) { s.saverClassWindows = {kSmallChild}; }, false},
        SnapshotCase{"SaverClassChildThenOwnWindow",
                     [](ScreenSnapshot& s) {
                       // The search has to go on past a rejected window: the child fails, then the
                       // 10 by 10 window without a parent decides.
                       s.saverClassWindows = {kSmallChild, Window(0, 0, 10, 10)};
                     },
                     true},
        SnapshotCase{"ActiveScrProgram",
                     [](ScreenSnapshot& s) {
                       s.hasActive = true;
                       s.active = Window(10, 10, 50, 50);
                       // The match need not be the first entry: here the loader's path comes first
                       // and the .SCR name second.
                       s.activePrograms = {"/usr/bin/wine64-preloader", "C:\\SAVER\\BUBBLES.SCR"};
                     },
                     true},
        SnapshotCase{"ActiveFullScreenOrdinaryProgram",
                     [](ScreenSnapshot& s) {
                       s.hasActive = true;
                       s.active = Window(0, 0, 1024, 768);
                       // Covering the screen is not enough for the active window when neither name
                       // ends in .scr.
                       s.activePrograms = {"/usr/bin/mpv", "mpv"};
                     },
                     false},
        SnapshotCase{"ActiveScrProgramInAChild",
                     [](ScreenSnapshot& s) {
                       s.hasActive = true;
                       // The converse: the name matches, but a small child is no candidate, so
                       // both conditions must hold.
                       s.active = kSmallChild;
                       s.activePrograms = {"x.scr"};
                     },
                     false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(HasSaverExtensionTest, ComparesTheLastFourCharactersInAnyCase) {
  // The dot is one of the four characters, so a_scr fails and a bare .scr passes. Texts shorter
  // than four characters must give false.
  const std::pair<const char*, bool> cases[] = {
      {"C:\\WINDOWS\\SSMYST.SCR", true},
      {"/usr/lib/x.scr", true},
      {"a.Scr", true},
      {".scr", true},
      {"scr", false},
      {"", false},
      {"a.scrx", false},
      {"a_scr", false},
      {"/usr/bin/xterm", false},
  };
  for (const auto& [path, expected] : cases)
    EXPECT_EQ(TScreenSaverDetect::HasSaverExtension(path), expected) << path;
}

}  // namespace
}  // namespace chv
