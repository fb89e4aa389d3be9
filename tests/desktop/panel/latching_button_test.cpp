// The latching buttons under the mouse and the keyboard.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "desktop/panel/latching_button.h"
#include "desktop/resources/bitmaps.h"

namespace chv::test {
namespace {

class ODButtonTest : public ::testing::Test {
 protected:
  ODButtonTest() {
    parent.resize(200, 60);
    play = new TODButton(&parent, 105, kBitmapPlay, kBitmapPlayLatched, "Play", &pressed, 105,
                         106, 0);
    stop = new TODButton(&parent, 106, kBitmapStop, kBitmapStopLatched, "Stop", &pressed, 105,
                         106, 0);
    play->setGeometry(10, 10, 60, 24);
    stop->setGeometry(80, 10, 60, 24);
    parent.show();
  }
  int16_t pressed = 106;
  QWidget parent;
  TODButton* play;
  TODButton* stop;
};

TEST_F(ODButtonTest, PressLatchesBeforeTheClickAndReleaseOutsideKeepsTheLatch) {
  QSignalSpy clicks(play, &QAbstractButton::clicked);
  QTest::mousePress(play, Qt::LeftButton, {}, QPoint(30, 12));
  EXPECT_EQ(pressed, 105);
  EXPECT_TRUE(play->Latched());
  EXPECT_FALSE(stop->Latched());
  QTest::mouseRelease(play, Qt::LeftButton, {}, QPoint(300, 300));
  EXPECT_EQ(pressed, 105);
  EXPECT_EQ(clicks.count(), 0);
  QTest::mouseClick(stop, Qt::LeftButton);
  EXPECT_EQ(pressed, 106);
}

TEST_F(ODButtonTest, SpaceAndMnemonicLatchAndClick) {
  QSignalSpy clicks(play, &QAbstractButton::clicked);
  play->setFocus();
  QTest::keyClick(play, Qt::Key_Space);
  EXPECT_EQ(pressed, 105);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(stop->text(), QStringLiteral("&Stop"));  // Alt+S reaches it
}

TEST_F(ODButtonTest, TheLatchedButtonLooksSunkenAndTheHeldOneMovesDown) {
  // Compare what the buttons draw: latched and unlatched differ, and a held button differs
  // from the same button released.
  const QImage stopLatched = stop->grab().toImage();
  const QImage playFree = play->grab().toImage();
  pressed = 105;
  EXPECT_NE(stop->grab().toImage(), stopLatched);
  EXPECT_NE(play->grab().toImage(), playFree);
  const QImage playLatched = play->grab().toImage();
  play->setDown(true);
  EXPECT_NE(play->grab().toImage(), playLatched);
}

}  // namespace
}  // namespace chv::test
