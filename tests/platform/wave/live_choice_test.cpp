// Which live output the environment pins, and the server buffer hint that follows: only where
// SDL is pinned, and never over the user's own value.
#include "platform/wave/live_choice.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace chv {
namespace {

struct Case {
  const char* name;
  const char* audio;    // CHIRRAVA_AUDIO, or null for none
  const char* latency;  // PULSE_LATENCY_MSEC before, or null for none
  LiveChoice choice;
  const char* hinted;  // PULSE_LATENCY_MSEC after, or null for none
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

constexpr Case kCases[] = {
    {"Unset", nullptr, nullptr, LiveChoice::kAuto, nullptr},
    {"Pulse", "pulse", nullptr, LiveChoice::kPulse, nullptr},
    {"Sdl", "sdl", nullptr, LiveChoice::kSdl, "30"},
    {"SdlWithTheUsersLatency", "sdl", "120", LiveChoice::kSdl, "120"},
    {"PulseLeavesTheUsersLatency", "pulse", "120", LiveChoice::kPulse, "120"},
    {"UnknownNameChoosesByWhatAnswers", "SDL", nullptr, LiveChoice::kAuto, nullptr},
    {"Empty", "", nullptr, LiveChoice::kAuto, nullptr},
};

class LiveChoiceTest : public testing::TestWithParam<Case> {
 protected:
  void TearDown() override {
    unsetenv("CHIRRAVA_AUDIO");
    unsetenv("PULSE_LATENCY_MSEC");
  }
};

TEST_P(LiveChoiceTest, ChoiceAndHintFollowTheEnvironment) {
  const Case& c = GetParam();
  auto set = [](const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  set("CHIRRAVA_AUDIO", c.audio);
  set("PULSE_LATENCY_MSEC", c.latency);
  EXPECT_EQ(LiveChoiceFromEnvironment(), c.choice);
  SetLiveLatencyHint();
  const char* after = getenv("PULSE_LATENCY_MSEC");
  EXPECT_EQ(std::string(after ? after : "(none)"), std::string(c.hinted ? c.hinted : "(none)"));
}

INSTANTIATE_TEST_SUITE_P(Environments, LiveChoiceTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& p) { return p.param.name; });

}  // namespace
}  // namespace chv
