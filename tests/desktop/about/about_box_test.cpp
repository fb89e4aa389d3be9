// The About box as a user sees and works it, on the offscreen platform.
#include "desktop/about/about_box.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "control/version_block.h"
#include "desktop/about/hot_link.h"
#include "tests/desktop/palettes.h"

namespace chv {
namespace {

// Stands in for the desktop's web browser.
class UrlRecorder final : public QObject {
  Q_OBJECT
 public:
  UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open"); }
  ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
  QList<QUrl> opened;
 public slots:
  void Open(const QUrl& url) { opened.push_back(url); }
};

class AboutTest : public ::testing::Test {
 protected:
  AboutDlg& Show(const VersionBlock* block) {
    version = std::make_unique<ProjectRCVersion>(block);
    box = std::make_unique<AboutDlg>(nullptr, *version);
    box->show();
    box->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(box.get()));
    return *box;
  }
  std::unique_ptr<ProjectRCVersion> version;
  std::unique_ptr<AboutDlg> box;
};

TEST_F(AboutTest, ShowsNameVersionAndLegalNotice) {
  AboutDlg& b = Show(&ProgramVersionBlock());
  EXPECT_EQ(b.windowTitle(), QStringLiteral("About Chirrava"));
  EXPECT_EQ(b.VersionLine()->text(), QStringLiteral("Chirrava (TM) Version  1.4"));
  EXPECT_EQ(b.LegalText()->text().count(u'\n'), 2);
  EXPECT_TRUE(b.LegalText()->text().startsWith(QStringLiteral("Copyright")));
  EXPECT_EQ(b.Link()->LinkText(), QStringLiteral("https://chirrava.org/"));
  EXPECT_EQ(b.OkButton()->text(), QStringLiteral("&OK"));
}

TEST_F(AboutTest, WithoutAVersionBlockTheTemplateTextsStay) {
  AboutDlg& b = Show(nullptr);
  EXPECT_EQ(b.VersionLine()->text(), QStringLiteral("Version "));
  EXPECT_EQ(b.LegalText()->text(), QStringLiteral("Copyright"));
}

TEST_F(AboutTest, TheLinkOpensOncePerClickOrSpaceAndTheBoxStaysOpen) {
  UrlRecorder browser;
  AboutDlg& b = Show(&ProgramVersionBlock());
  QTest::mouseClick(b.Link(), Qt::LeftButton);
  EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://chirrava.org/"))});
  b.Link()->setFocus();
  QTest::keyClick(b.Link(), Qt::Key_Space);
  EXPECT_EQ(browser.opened.size(), 2);
  EXPECT_TRUE(b.isVisible());
  EXPECT_EQ(b.result(), 0);
}

TEST_F(AboutTest, OkEnterAndEscAllEndTheBox) {
  for (auto end : {0, 1, 2}) {
    AboutDlg& b = Show(&ProgramVersionBlock());
    if (end == 0) QTest::mouseClick(b.OkButton(), Qt::LeftButton);
    if (end == 1) QTest::keyClick(&b, Qt::Key_Return);
    if (end == 2) QTest::keyClick(&b, Qt::Key_Escape);
    EXPECT_FALSE(b.isVisible()) << end;
  }
}

// In the default palette the link colour stands out on the face: the text and its underline
// are drawn in it.
TEST_F(AboutTest, TheLinkIsUnderlinedTextInTheLinkColourOnTheFaceWithADottedFocusMark) {
  AboutDlg& b = Show(&ProgramVersionBlock());
  THotLink* link = b.Link();
  const QColor face = link->palette().color(QPalette::Button);
  const QColor blue = link->palette().color(QPalette::Link);
  ASSERT_NE(face, blue);
  const QFontMetrics m(link->font());
  const int w = m.horizontalAdvance(link->LinkText());
  const int x0 = link->width() / 2 - w / 2;
  const int y = link->height() / 2 + m.height() / 2;  // the row just below the text

  auto rowIsBlue = [&](const QImage& img, int row) {
    for (int x = x0; x < x0 + w; ++x)
      if (img.pixelColor(x, row) != blue) return false;
    return img.pixelColor(x0 - 1, row) == face && img.pixelColor(x0 + w, row) == face;
  };
  b.OkButton()->setFocus();
  QImage plain = link->grab().toImage();
  EXPECT_EQ(plain.pixelColor(1, 1), face);
  EXPECT_TRUE(rowIsBlue(plain, y));
  EXPECT_EQ(plain.pixelColor(x0 - 2, y + 2), face);

  QTest::keyClick(b.OkButton(), Qt::Key_Tab);  // from OK to the link
  ASSERT_TRUE(link->hasFocus());
  QImage focused = link->grab().toImage();
  EXPECT_NE(focused.pixelColor(x0 - 2, y + 1), face) << "focus mark's corner";
  EXPECT_EQ(focused.pixelColor(x0 - 4, y + 1), face);

  // Pressing it changes nothing on screen.
  QTest::mousePress(link, Qt::LeftButton);
  EXPECT_EQ(link->grab().toImage(), focused);
  QTest::mouseRelease(link, Qt::LeftButton);
}

// A screen reader meets a link named by its address, and opens it with the link's action.
TEST_F(AboutTest, TheLinkIsALinkToAScreenReaderAndItsActionOpensIt) {
  UrlRecorder browser;
  AboutDlg& b = Show(&ProgramVersionBlock());
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b.Link());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Link);
  EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("https://chirrava.org/"));
  EXPECT_FALSE(a->text(QAccessible::Description).isEmpty());
  EXPECT_TRUE(a->state().focusable);
  EXPECT_TRUE(a->state().linked);
  ASSERT_NE(a->actionInterface(), nullptr);
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://chirrava.org/"))});
  // The OK button and the link are both reached from the keyboard.
  EXPECT_TRUE(b.OkButton()->hasFocus());
  QTest::keyClick(b.OkButton(), Qt::Key_Tab);
  EXPECT_TRUE(b.Link()->hasFocus());
}

class LinkColours : public AboutTest, public ::testing::WithParamInterface<test::TestPalette> {};

// Under each palette the link is drawn on the button face and underlined, in the palette's link
// colour where that stands out by 4.5:1, else in the button text colour.
TEST_P(LinkColours, TheLinkReadsOnItsFaceInTheLinkColourWhereThatIsLegible) {
  using namespace chv::test;
  const QPalette& palette = GetParam().palette;
  AboutDlg& b = Show(&ProgramVersionBlock());
  b.setPalette(palette);
  THotLink* link = b.Link();
  const QImage img = link->grab().toImage();
  const QColor face = palette.color(QPalette::Button);
  EXPECT_EQ(MostCommon(img, img.rect()), face);
  const QFontMetrics m(link->font());
  const int w = m.horizontalAdvance(link->LinkText());
  const int x0 = link->width() / 2 - w / 2;
  const int y = link->height() / 2 + m.height() / 2;  // the underline's row
  EXPECT_GE(InkContrast(img, QRect(x0, y - m.height(), w, m.height()), face), 4.5);
  const QColor underline = img.pixelColor(x0, y);
  for (int x = x0; x < x0 + w; ++x) ASSERT_EQ(img.pixelColor(x, y), underline) << x;
  const QColor linkColour = palette.color(QPalette::Link);
  const bool legible = Wcag(linkColour, face) >= 4.5;
  EXPECT_EQ(underline, legible ? linkColour : palette.color(QPalette::ButtonText));
}

INSTANTIATE_TEST_SUITE_P(Palettes, LinkColours, ::testing::ValuesIn(test::TestPalettes()),
                         test::PaletteTestName);

}  // namespace
}  // namespace chv

#include "about_box_test.moc"
