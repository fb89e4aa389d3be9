// The panel's slider as it reads under light, dark and high-contrast palettes: its thumb stands
// out against what lies around it, and shows when it is dragged.
#include "desktop/panel/v_slider.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "tests/desktop/palettes.h"

namespace chv::test {
namespace {

class SliderColours : public ::testing::TestWithParam<TestPalette> {
 protected:
  SliderColours() {
    parent.setAutoFillBackground(true);
    parent.setPalette(GetParam().palette);
    parent.resize(60, 140);
    slider = new TVSlider(&parent);
    slider->setGeometry(10, 10, 24, 110);
    parent.show();
  }
  // The slider as it shows on the panel, over the panel's own background.
  QImage At(int position) {
    slider->setValue(position);
    return parent.grab(slider->geometry()).toImage();
  }
  QWidget parent;
  TVSlider* slider;
};

// Where the thumb is: the pixels that change when it moves from the top to the middle, below
// the top quarter.
QRect ThumbArea(const QImage& middle, const QImage& top) {
  QRect area;
  for (int y = middle.height() / 4; y < middle.height(); ++y)
    for (int x = 0; x < middle.width(); ++x)
      if (middle.pixel(x, y) != top.pixel(x, y)) area |= QRect(x, y, 1, 1);
  return area;
}

TEST_P(SliderColours, TheThumbStandsOutAndShowsWhenDragged) {
  const QImage top = At(0);
  const QImage middle = At(50);
  const QRect thumb = ThumbArea(middle, top);
  ASSERT_FALSE(thumb.isEmpty());
  // At most the thumb: where its edge has the colour of what it covers, that part does not show.
  EXPECT_LE(thumb.width(), 20);
  EXPECT_LE(thumb.height(), 9);
  // The thumb is as wide as the slider but for two pixels each side: there lies the panel.
  const QColor around = middle.pixelColor(0, middle.height() / 2);
  EXPECT_EQ(around, GetParam().palette.color(QPalette::Window));
  EXPECT_GE(InkContrast(middle, thumb, around), 3.0);
  slider->setSliderDown(true);
  EXPECT_GT(PixelsChangedBy(middle, parent.grab(slider->geometry()).toImage(), 1.05), 0);
}

INSTANTIATE_TEST_SUITE_P(Palettes, SliderColours, ::testing::ValuesIn(TestPalettes()),
                         PaletteTestName);

}  // namespace
}  // namespace chv::test
