// The colours the owner-drawn controls take from a palette: the contrast measure, the 3-D edge
// and the button glyphs, under light, dark and high-contrast palettes; the slider thumb's edge
// at twice the scale.
#include "desktop/resources/palette_colours.h"

#include <gtest/gtest.h>

#include <QImage>

#include "desktop/resources/bitmaps.h"
#include "tests/desktop/palettes.h"

namespace chv::test {
namespace {

TEST(ContrastRatio, MatchesWcagsOwnFigures) {
  struct Case {
    const char* a;
    const char* b;
    double ratio;
  };
  // The extremes, and the greys and colours WCAG's examples and tools give.
  for (const Case& c : {Case{"#ffffff", "#000000", 21.0}, Case{"#777777", "#777777", 1.0},
                        Case{"#767676", "#ffffff", 4.54}, Case{"#777777", "#ffffff", 4.48},
                        Case{"#0000ff", "#ffffff", 8.59}, Case{"#ff0000", "#ffffff", 4.0},
                        Case{"#008000", "#c0c0c0", 2.83}}) {
    EXPECT_NEAR(ContrastRatio(QColor(c.a), QColor(c.b)), c.ratio, 0.01) << c.a << " on " << c.b;
    EXPECT_NEAR(ContrastRatio(QColor(c.b), QColor(c.a)), c.ratio, 0.01) << "either order";
  }
  EXPECT_EQ(Legible(QColor("#767676"), Qt::white, kTextContrast, Qt::black), QColor("#767676"));
  EXPECT_EQ(Legible(QColor("#777777"), Qt::white, kTextContrast, Qt::black), QColor(Qt::black));
}

class EachPalette : public ::testing::TestWithParam<TestPalette> {};

// Raised and sunken trade the outer lines: the lit one must be lighter than the face's shaded
// one by 3:1 in every palette, whatever the palette calls its shading roles.
TEST_P(EachPalette, TheEdgeIsLitAboveAndShadedBelowAndTheTwoStandApart) {
  const QPalette& p = GetParam().palette;
  const EdgeColours e = SoftEdgeColours(p);
  EXPECT_GE(Wcag(e.litOuter, e.shadedOuter), kGraphicContrast);
  EXPECT_GT(RelativeLuminance(e.litOuter), RelativeLuminance(e.shadedOuter));
  EXPECT_GE(RelativeLuminance(e.litOuter), RelativeLuminance(e.litInner));
  EXPECT_GE(RelativeLuminance(e.shadedInner), RelativeLuminance(e.shadedOuter));
}

TEST_P(EachPalette, EveryGlyphStandsOutAgainstTheFaceAndTheLatchChangesIt) {
  const QPalette& p = GetParam().palette;
  const QColor face = p.color(QPalette::Button);
  for (auto [normal, latched] :
       {std::pair{kBitmapPlay, kBitmapPlayLatched}, std::pair{kBitmapStop, kBitmapStopLatched}}) {
    SCOPED_TRACE(normal == kBitmapPlay ? "Play" : "Stop");
    const GlyphColours n = ButtonGlyphColours(normal, p);
    const GlyphColours l = ButtonGlyphColours(latched, p);
    EXPECT_GE(Wcag(n.outline, face), kGraphicContrast);
    EXPECT_EQ(n.outline, l.outline) << "both read as the same glyph";
    // Filled apart by 3:1, or one of them hollow: the latch shows in the glyph itself.
    const bool hollow = n.fill == face || l.fill == face;
    EXPECT_TRUE(hollow || Wcag(n.fill, l.fill) >= kGraphicContrast ||
                Wcag(l.fill, face) >= kGraphicContrast)
        << "unlatched " << n.fill.name().toStdString() << ", latched "
        << l.fill.name().toStdString();
    EXPECT_NE(n.fill, l.fill);
  }
}

INSTANTIATE_TEST_SUITE_P(Palettes, EachPalette, ::testing::ValuesIn(TestPalettes()),
                         PaletteTestName);

struct GlyphCase {
  const char* palette;
  int id;
  const char* outline;
  const char* fill;  // "face": hollow
};

// Where the program's own colours stand out they stay (a light face); where the dark one does
// not, the glyph is outlined in the text colour and hollow until latched.
TEST(ButtonGlyphColours, KeepTheirOwnColoursOnlyWhereTheyStandOut) {
  for (const GlyphCase& c : {
           GlyphCase{"light", kBitmapPlay, "#008000", "#008000"},
           GlyphCase{"light", kBitmapPlayLatched, "#008000", "#00ff00"},
           GlyphCase{"light", kBitmapStop, "#800000", "#800000"},
           GlyphCase{"light", kBitmapStopLatched, "#800000", "#ff0000"},
           GlyphCase{"dark", kBitmapPlay, "#eff0f1", "face"},
           GlyphCase{"dark", kBitmapPlayLatched, "#eff0f1", "#00ff00"},
           GlyphCase{"dark", kBitmapStop, "#eff0f1", "face"},
           GlyphCase{"dark", kBitmapStopLatched, "#eff0f1", "#ff0000"},
           GlyphCase{"high contrast", kBitmapPlay, "#008000", "#008000"},
           GlyphCase{"high contrast", kBitmapStop, "#ffffff", "face"},
           GlyphCase{"high contrast", kBitmapStopLatched, "#ffffff", "#ff0000"},
           // Dark green is 2.8:1 on 192 grey; bright red on maroon 2.7:1 and on the grey 2.2:1.
           GlyphCase{"classic grey", kBitmapPlay, "#000000", "face"},
           GlyphCase{"classic grey", kBitmapPlayLatched, "#000000", "#00ff00"},
           GlyphCase{"classic grey", kBitmapStop, "#800000", "face"},
           GlyphCase{"classic grey", kBitmapStopLatched, "#800000", "#800000"},
       }) {
    QPalette p;
    for (const TestPalette& t : TestPalettes())
      if (t.name == c.palette) p = t.palette;
    const GlyphColours g = ButtonGlyphColours(c.id, p);
    const QColor fill = std::string(c.fill) == "face" ? p.color(QPalette::Button) : QColor(c.fill);
    EXPECT_EQ(g.outline, QColor(c.outline)) << c.palette << ", bitmap " << c.id;
    EXPECT_EQ(g.fill, fill) << c.palette << ", bitmap " << c.id;
  }
}

// The thumb drawn into an image of the given scale, as a screen of that scale shows it.
QImage Thumb(int scale, bool dragged) {
  QImage image(kThumbSize * scale, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  PaintSliderThumb(painter, QPoint(0, 0), dragged, QApplication::palette());
  return image;
}

// Like the buttons' edge, the thumb's edge and grip are whole logical pixels: at 200% each is
// the 100% pixel doubled, no side thinner than another.
TEST(SliderThumb, AtTwiceTheScaleIsTheThumbDoubled) {
  for (bool dragged : {false, true}) {
    const QImage one = Thumb(1, dragged);
    const QImage two = Thumb(2, dragged);
    int wrong = 0;
    for (int y = 0; y < one.height(); ++y)
      for (int x = 0; x < one.width(); ++x)
        for (int d = 0; d < 4; ++d)
          if (two.pixel(2 * x + d % 2, 2 * y + d / 2) != one.pixel(x, y) && wrong++ < 5)
            ADD_FAILURE() << "device pixel (" << 2 * x + d % 2 << ", " << 2 * y + d / 2
                          << ") differs from logical pixel (" << x << ", " << y << ")";
    EXPECT_EQ(wrong, 0) << (dragged ? "dragged" : "normal");
    EXPECT_NE(Thumb(1, true), Thumb(1, false));
  }
}

}  // namespace
}  // namespace chv::test
