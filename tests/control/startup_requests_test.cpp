// The requests the main window posts after reading the settings, in their order.
#include <gtest/gtest.h>

#include "control/startup_requests.h"

namespace chv::test {
namespace {

using R = StartupRequest;

struct StartupCase {
  int16_t minimise;
  uint8_t tray;
  int16_t play;
  std::vector<R> expected;
};

// GoogleTest calls this to describe a failing row. The tray value is cast to int because a uint8_t
// streams as a character, so 1 would print as a control code.
void PrintTo(const StartupCase& c, std::ostream* os) {
  *os << "MinimizeOnStartup " << c.minimise << ", TrayIcon " << int{c.tray} << ", PlayOnStartup "
      << c.play;
}

class StartupTable : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupTable, Requests) {
  TSettings s;
  s.MinimizeOnStartup = GetParam().minimise;
  s.TrayIcon = GetParam().tray;
  s.PlayOnStartup = GetParam().play;
  EXPECT_EQ(StartupRequests(s), GetParam().expected);
}

// The vectors are compared element by element, so the order counts as well as the content. The
// tray setting alone requests nothing; together with minimising it turns Minimise into HideToTray,
// and PlaySound comes last either way.
INSTANTIATE_TEST_SUITE_P(Cases, StartupTable,
                         ::testing::Values(StartupCase{0, 0, 0, {}},
                                           StartupCase{0, 1, 0, {}},
                                           StartupCase{1, 0, 0, {R::Minimise}},
                                           StartupCase{0, 0, 1, {R::PlaySound}},
                                           StartupCase{1, 0, 1, {R::Minimise, R::PlaySound}},
                                           StartupCase{1, 1, 1, {R::HideToTray, R::PlaySound}}));

}  // namespace
}  // namespace chv::test
