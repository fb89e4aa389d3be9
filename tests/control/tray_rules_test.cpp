/*
 * Checks two decisions as tables of plain values: what a request to close the window does, and how
 * the window first appears. Each row carries its inputs and the expected result, and one
 * parameterised test per table passes the inputs to the function under test. No window or tray is
 * created, so whether a tray is present is simply another input.
 */
#include "control/tray_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace chv {
namespace {

struct CloseCase {
  const char* name;
  CloseOrigin origin;
  // The option and the icon's actual presence are separate inputs, because the option can be on
  // while no icon is shown. Hiding needs both: true with false gives Quit.
  bool trayIcon;
  bool trayShown;
  CloseAction action;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << c.name;
}

class OnWindowCloseTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(OnWindowCloseTest, OnlyTheWindowsOwnCloseWithATrayIconHides) {
  const CloseCase& c = GetParam();
  EXPECT_EQ(OnWindowClose(c.origin, c.trayIcon, c.trayShown), c.action);
}

// The last argument builds each test's name from the row's name, so names must be unique within
// the table and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnWindowCloseTest,
    ::testing::Values(
        CloseCase{"CloseButtonWithTray", CloseOrigin::Window, true, true, CloseAction::HideToTray},
        CloseCase{"CloseButtonWithoutOption", CloseOrigin::Window, false, false, CloseAction::Quit},
        // Hiding a window with no icon to bring it back would leave the program unreachable.
        CloseCase{"CloseButtonWithOptionButNoTray", CloseOrigin::Window, true, false,
                  CloseAction::Quit},
        CloseCase{"ExitWithTray", CloseOrigin::Quit, true, true, CloseAction::Quit},
        CloseCase{"ExitWithoutTray", CloseOrigin::Quit, false, false, CloseAction::Quit}),
    [](const ::testing::TestParamInfo<CloseCase>& row) { return std::string(row.param.name); });

struct StartCase {
  const char* name;
  bool minimize;
  bool trayIcon;
  bool trayAvailable;
  StartupShow show;
};

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.name;
}

class StartupShowTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartupShowTest, StartsHiddenOnlyWhereTheTrayCanBringItBack) {
  const StartCase& c = GetParam();
  EXPECT_EQ(StartupShowFor(c.minimize, c.trayIcon, c.trayAvailable), c.show);
}

// Without minimize the window starts Normal even when a tray icon is wanted and available. With
// it, Hidden needs both tray flags; if either is false the result falls back to Minimised.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupShowTest,
    ::testing::Values(StartCase{"Plain", false, false, true, StartupShow::Normal},
                      StartCase{"TrayAloneShows", false, true, true, StartupShow::Normal},
                      StartCase{"MinimiseWithoutTray", true, false, true, StartupShow::Minimised},
                      StartCase{"MinimiseWithTray", true, true, true, StartupShow::Hidden},
                      StartCase{"MinimiseWithTrayButNoArea", true, true, false,
                                StartupShow::Minimised}),
    [](const ::testing::TestParamInfo<StartCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace chv
