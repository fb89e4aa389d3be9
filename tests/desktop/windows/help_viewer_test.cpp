// The help viewer on a screen that is small for it: this program runs at twice the scale on the
// offscreen platform's 800 x 600 screen, which leaves 400 x 300 logical pixels.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "desktop/windows/help_viewer.h"

namespace chv::test {
namespace {

TEST(HelpViewerOnASmallScreen, OpensWhollyOnTheScreenOfTheProgramsWindow) {
  QWidget owner;
  owner.show();
  HelpViewer viewer(&owner);
  ASSERT_TRUE(viewer.WinHelp(HelpCommand::Index, 0));
  QTextBrowser* window = viewer.Window();
  ASSERT_NE(window, nullptr);
  const QRect room = owner.screen()->availableGeometry();
  ASSERT_LT(room.height(), 560) << "the test needs a screen smaller than the viewer";
  EXPECT_EQ(window->screen(), owner.screen());
  EXPECT_LE(window->width(), room.width());
  EXPECT_LE(window->height(), room.height());
  EXPECT_GE(window->height(), room.height() * 8 / 10);  // and still uses most of it
}

}  // namespace
}  // namespace chv::test
