// The layers window in the whole program on the offscreen platform: opened from the Options
// menu beside the main window; a layer added with the keyboard while the sound plays, its
// sound changed and its volume set, heard at once, named by the tray, saved, and back when the
// program next starts; its help topic on F1.
#include "desktop/panel/layers_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "control/commands.h"
#include "desktop/panel/latching_button.h"
#include "tests/desktop/desktop_fixture.h"

namespace chv::test {
namespace {

class LayersWindowTest : public DesktopTest {
 protected:
  LayersWindow* Open() {
    frame->MenuAction(CM_LAYERS)->trigger();
    QCoreApplication::processEvents();
    return app->Layers();
  }
  LayerEngine& Layer(int i) { return frame->Panel()->Engine().Mix().Layer(i); }
  // Picks `sound` in a row's list with the keys a user would press: its name typed into a
  // list with nothing chosen, the arrow keys from a choice (each entry passed is chosen).
  static void PickWithKeys(QComboBox* list, const char* sound) {
    const int wanted = list->findText(QString::fromUtf8(sound));
    ASSERT_GE(wanted, 0) << sound;
    if (list->currentIndex() < 0) QTest::keyClicks(list, QString::fromUtf8(sound));
    while (list->currentIndex() != wanted)
      QTest::keyClick(list, list->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
    QCoreApplication::processEvents();
  }
};

TEST_F(LayersWindowTest, ALayerAddedChangedAndSetWithTheKeyboardIsHeardNamedAndSaved) {
  Start();
  QTest::mouseClick(frame->Panel()->PlayButton, Qt::LeftButton);
  ASSERT_TRUE(Playing());
  LayersWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Sound Layers"));
  EXPECT_NE(w->geometry().left(), frame->geometry().left()) << "beside the main window";
  const LayersWindow::Row& row = w->Controls(0);
  // The panel's list, nothing chosen yet.
  EXPECT_EQ(row.sound->count(), frame->Panel()->SoundList->count());
  EXPECT_EQ(row.sound->currentIndex(), -1);
  EXPECT_FALSE(row.on->isChecked());

  // Alt+O goes to the first row's sound; choosing one adds the layer, on, at once.
  QApplication::setActiveWindow(w);
  QTest::keyClick(w, Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), row.sound);
  PickWithKeys(row.sound, "fire");
  EXPECT_TRUE(row.on->isChecked());
  EXPECT_TRUE(Layer(0).Engine().Playing());
  EXPECT_EQ(device.Layers(), 1);
  EXPECT_EQ(Tray().ToolTip(), QStringLiteral("Chirrava: cricket + fire (playing)"));

  // Another sound for it, then Tab to its volume: each step is heard at once (the layer
  // starts again), and the value beside it follows.
  PickWithKeys(row.sound, "rain");
  EXPECT_EQ(Layer(0).Sound(), "rain");
  QTest::keyClick(row.sound, Qt::Key_Tab);
  EXPECT_EQ(w->focusWidget(), row.volume);
  const uintptr_t before = Layer(0).Engine().DeviceHandle();
  for (int i = 0; i < 3; ++i) QTest::keyClick(row.volume, Qt::Key_PageUp);
  EXPECT_EQ(settings.Layers[0].Volume, 80);
  EXPECT_EQ(row.value->text(), QStringLiteral("80"));
  EXPECT_NE(Layer(0).Engine().DeviceHandle(), before);
  EXPECT_EQ(Layer(0).Volume(), 80);
  // Tab goes on to the next row's box.
  QTest::keyClick(row.volume, Qt::Key_Tab);
  EXPECT_EQ(w->focusWidget(), w->Controls(1).on);
  EXPECT_EQ(Tray().ToolTip(), QStringLiteral("Chirrava: cricket + rain (playing)"));

  // Saved as it stands.
  frame->MenuAction(CM_FILESAVE)->trigger();
  const std::string ini = Ini();
  EXPECT_NE(ini.find("Layer 1 On=1\nLayer 1 Sound=rain\nLayer 1 Volume=80\n"), std::string::npos)
      << ini;
  EXPECT_EQ(ini.find("Layer 2"), std::string::npos) << ini;

  // Alt+1 goes to its box, and Space switches it off: it fades out and goes; the main sound
  // plays on.
  QApplication::setActiveWindow(w);
  QTest::keyClick(w, Qt::Key_1, Qt::AltModifier);
  EXPECT_EQ(w->focusWidget(), row.on);
  QTest::keyClick(row.on, Qt::Key_Space);
  EXPECT_FALSE(row.on->isChecked());
  EXPECT_FALSE(Layer(0).Engine().Playing());
  EXPECT_TRUE(Playing());
  EXPECT_EQ(device.Layers(), 0);
  EXPECT_TRUE(boxes.shown.empty());

  // Esc hides it; F1 in it opened its topic.
  QTest::keyClick(w, Qt::Key_F1);
  EXPECT_EQ(app->Viewer().CurrentTopic(), QStringLiteral("qrc:/help/25007.html"));
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(LayersWindowTest, ASavedMixComesBackWithTheProgramAndASoundNotFoundIsShownAsSuch) {
  WriteIni(
      "[Setup]\nSound=rain\n[Desktop]\nLayer 1 On=1\nLayer 1 Sound=fire\nLayer 1 Volume=30\n"
      "Layer 2 On=1\nLayer 2 Sound=gone\n");
  Start();
  ASSERT_EQ(boxes.shown.size(), 1u) << "the one sound not found";
  EXPECT_NE(boxes.shown[0].find("gone.chv"), std::string::npos);
  EXPECT_EQ(Panel().MixName(), "rain + fire");
  LayersWindow* w = Open();
  EXPECT_TRUE(w->Controls(0).on->isChecked());
  EXPECT_EQ(w->Controls(0).sound->currentText(), QStringLiteral("fire"));
  EXPECT_EQ(w->Controls(0).volume->value(), 30);
  EXPECT_EQ(w->Controls(1).sound->currentText(), QStringLiteral("gone (not found)"));
  EXPECT_EQ(w->Controls(1).sound->accessibleDescription(), QStringLiteral("Not found: gone"));
  QTest::mouseClick(frame->Panel()->PlayButton, Qt::LeftButton);
  EXPECT_TRUE(Layer(0).Engine().Playing());
  EXPECT_FALSE(Layer(1).Engine().Playing());
  EXPECT_EQ(boxes.shown.size(), 1u) << "said again at Play";
  // Every control has its name for a screen reader.
  EXPECT_EQ(w->Controls(2).sound->accessibleName(), QStringLiteral("Layer 3 sound"));
  EXPECT_EQ(w->Controls(2).volume->accessibleName(), QStringLiteral("Layer 3 volume"));
  EXPECT_EQ(w->Controls(2).on->text(), QStringLiteral("Layer &3"));
}

}  // namespace
}  // namespace chv::test
