// The latching buttons under the mouse and the keyboard, and as they read under light, dark and
// high-contrast palettes.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "desktop/panel/latching_button.h"
#include "desktop/resources/bitmaps.h"
#include "tests/desktop/palettes.h"

namespace chv::test {
namespace {

class ODButtonTest : public ::testing::Test {
 protected:
  ODButtonTest() {
    parent.resize(200, 60);
    play =
        new TODButton(&parent, 105, kBitmapPlay, kBitmapPlayLatched, "Play", &pressed, 105, 106, 0);
    stop =
        new TODButton(&parent, 106, kBitmapStop, kBitmapStopLatched, "Stop", &pressed, 105, 106, 0);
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

// The button drawn into an image of the given scale, as a screen of that scale shows it.
QImage Draw(TODButton* button, int scale) {
  QImage image(button->size() * scale, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  button->render(&painter);
  return image;
}

// At 200% the two-pixel 3-D edge is the 100% edge with every pixel doubled, on all four sides:
// no side thinner than another, and no seam of face colour inside the right and bottom edges.
TEST_F(ODButtonTest, TheEdgeAtTwiceTheScaleIsTheEdgeDoubled) {
  for (int16_t latched : {int16_t{105}, int16_t{106}}) {
    pressed = latched;
    for (TODButton* button : {play, stop}) {
      SCOPED_TRACE(testing::Message()
                   << (button == play ? "Play" : "Stop") << " with " << latched << " latched");
      const QImage one = Draw(button, 1);
      const QImage two = Draw(button, 2);
      const int w = one.width(), h = one.height();
      // The edge band: the two outer pixels and the first of the face on every side.
      auto inBand = [&](int x, int y) { return x < 3 || y < 3 || x >= w - 3 || y >= h - 3; };
      int wrong = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          if (!inBand(x, y)) continue;
          const QRgb want = one.pixel(x, y);
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
              if (two.pixel(2 * x + dx, 2 * y + dy) != want && wrong++ < 5)
                ADD_FAILURE() << "device pixel (" << 2 * x + dx << ", " << 2 * y + dy << ") is "
                              << std::hex << two.pixel(2 * x + dx, 2 * y + dy) << ", at 100% "
                              << want;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

class ODButtonColours : public ODButtonTest, public ::testing::WithParamInterface<TestPalette> {};

// What the buttons draw under each palette, measured on the pixels: the face is the palette's
// button colour, the caption stands out against it by 4.5:1 and the glyph by 3:1, the raised
// button is lit above and shaded below and the latched one the other way round, and the latch
// changes enough of the button by 3:1 to be seen.
TEST_P(ODButtonColours, CaptionAndGlyphReadOnTheFaceAndTheLatchShows) {
  const QPalette& palette = GetParam().palette;
  parent.setPalette(palette);
  for (TODButton* button : {play, stop}) {
    TODButton* other = button == play ? stop : play;
    QImage look[2];
    for (bool latched : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << (button == play ? "Play" : "Stop") << (latched ? " latched" : " raised"));
      pressed = latched ? button->Id() : other->Id();
      const QImage img = button->grab().toImage();
      look[latched] = img;
      const int w = img.width(), h = img.height();
      const QColor face = MostCommon(img, QRect(3, 3, w - 6, h - 6));
      EXPECT_EQ(face, palette.color(QPalette::Button));
      EXPECT_GE(InkContrast(img, QRect(17, 3, w - 20, h - 6), face), 4.5) << "caption";
      EXPECT_GE(InkContrast(img, QRect(3, 3, 13, h - 6), face), 3.0) << "glyph";
      const double top = Wcag(img.pixelColor(w / 2, 0), Qt::black);
      const double bottom = Wcag(img.pixelColor(w / 2, h - 1), Qt::black);
      if (latched)
        EXPECT_LT(top, bottom) << "sunken: shaded above";
      else
        EXPECT_GT(top, bottom) << "raised: lit above";
    }
    EXPECT_GE(PixelsChangedBy(look[0], look[1], 3.0), look[0].width())
        << (button == play ? "Play" : "Stop");
  }
}

INSTANTIATE_TEST_SUITE_P(Palettes, ODButtonColours, ::testing::ValuesIn(TestPalettes()),
                         PaletteTestName);

}  // namespace
}  // namespace chv::test
