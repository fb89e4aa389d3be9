// What assistive technology is told about the program, through Qt's accessibility interfaces
// as a screen reader's bridge asks them: each control's name, role, state, value and
// description; the latch of Play and Stop as their checked state, announced as it moves; the
// keyboard reaching every control with a focus mark that shows.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QTest>

#include "desktop/panel/latching_button.h"
#include "desktop/panel/v_slider.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/desktop/palettes.h"

namespace chv::test {
namespace {

class AccessibilityTest : public DesktopTest {
 protected:
  void SetUp() override { Start(); }
  static QAccessibleInterface* Of(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
  }
  TAppDialog* P() const { return frame->Panel(); }
  bool Checked(QObject* o) const { return Of(o)->state().checked; }
  void Press(QObject* o) {
    QAccessibleActionInterface* actions = Of(o)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
  }
};

TEST_F(AccessibilityTest, EveryControlHasTheNameRoleAndDescriptionItShows) {
  struct Case {
    QObject* control;
    QAccessible::Role role;
    const char* name;
    bool focusable;
  };
  for (const Case& c : {Case{P()->PlayButton, QAccessible::Button, "Play", true},
                        Case{P()->StopButton, QAccessible::Button, "Stop", true},
                        Case{P()->VolumeSlider, QAccessible::Slider, "Volume", true},
                        Case{P()->TempoSlider, QAccessible::Slider, "Tempo", true},
                        Case{frame->TimerGadget(), QAccessible::StaticText, "Timer off", false}}) {
    SCOPED_TRACE(c.name);
    QAccessibleInterface* a = Of(c.control);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), c.role);
    EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name));
    EXPECT_FALSE(a->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(a->state().focusable, c.focusable);
    EXPECT_FALSE(a->state().invisible);
  }
  // The mnemonics the faces underline.
  EXPECT_EQ(Of(P()->PlayButton)->text(QAccessible::Accelerator), QStringLiteral("Alt+P"));
  EXPECT_EQ(Of(P()->StopButton)->text(QAccessible::Accelerator), QStringLiteral("Alt+S"));

  // The sound list: a combo box whose value is the sound shown, labelled by "Sound".
  QAccessibleInterface* list = Of(P()->SoundList);
  EXPECT_EQ(list->role(), QAccessible::ComboBox);
  EXPECT_EQ(list->text(QAccessible::Value), QStringLiteral("cricket"));
  EXPECT_FALSE(list->text(QAccessible::Description).isEmpty());
  QStringList labels;
  for (const auto& [other, relation] : list->relations(QAccessible::Label))
    labels << other->text(QAccessible::Name);
  EXPECT_EQ(labels, QStringList{QStringLiteral("Sound")});
}

TEST_F(AccessibilityTest, PlayAndStopAreCheckableAndCheckedWhileLatched) {
  for (TODButton* b : {P()->PlayButton, P()->StopButton}) {
    EXPECT_TRUE(Of(b)->state().checkable);
    EXPECT_EQ(Checked(b), b->Latched());
    EXPECT_EQ(Of(b)->state().pressed, b->Latched()) << "drawn pressed in";
  }
  EXPECT_TRUE(Checked(P()->StopButton));
  EXPECT_FALSE(Checked(P()->PlayButton));
}

// Whoever moves the latch (the button's action, the program's own Toggle Play, a start the
// output refuses), the checked states follow it. (That each move is announced is seen through
// the real bridge: tests/e2e/desktop_atspi_test.cpp.)
TEST_F(AccessibilityTest, TheCheckedStatesFollowTheLatchWhoeverMovesIt) {
  TODButton* play = P()->PlayButton;
  TODButton* stop = P()->StopButton;
  Press(play);
  EXPECT_TRUE(Playing());
  EXPECT_TRUE(Checked(play));
  EXPECT_FALSE(Checked(stop));

  P()->Poster().PostMessage({UM_TOGGLEPLAY, 0, 0});
  QCoreApplication::processEvents();
  EXPECT_FALSE(Playing());
  EXPECT_FALSE(Checked(play));
  EXPECT_TRUE(Checked(stop));

  device.SetFaultHook([](OfflineWaveOut::Op op, const WAVEHDR*) {
    return op == OfflineWaveOut::Op::Open ? MMSYSERR_ALLOCATED : MMSYSERR_NOERROR;
  });
  Press(play);  // latches at once, then the output refuses and Stop comes back
  EXPECT_FALSE(Playing());
  EXPECT_FALSE(Checked(play));
  EXPECT_TRUE(Checked(stop));
  EXPECT_EQ(boxes.shown.size(), 1u);
}

// The value read and set is the one beside the slider, 0 at the bottom and 100 at the top.
TEST_F(AccessibilityTest, TheSlidersValueIsTheOneTheUserReadsAndSettingItActsLikeTheUser) {
  TVSlider* volume = P()->VolumeSlider;
  QAccessibleValueInterface* v = Of(volume)->valueInterface();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->minimumValue().toInt(), 0);
  EXPECT_EQ(v->maximumValue().toInt(), 100);
  EXPECT_EQ(v->currentValue().toInt(), settings.Volume);
  QTest::keyClick(volume, Qt::Key_Up);
  EXPECT_EQ(P()->VolumeText->text(), QStringLiteral("51"));
  EXPECT_EQ(v->currentValue().toInt(), 51);
  EXPECT_EQ(Of(volume)->text(QAccessible::Value), QStringLiteral("51"));

  Press(P()->PlayButton);
  ops.clear();
  v->setCurrentValue(80);
  EXPECT_EQ(volume->value(), 20) << "the thumb near the top";
  EXPECT_EQ(settings.Volume, 80);
  EXPECT_EQ(P()->VolumeText->text(), QStringLiteral("80"));
  // The end of the scroll restarts the sound, so that the new volume is heard at once.
  EXPECT_EQ(ops, (std::vector<std::string>{"close", "open"}));
  EXPECT_TRUE(Playing());

  QAccessibleInterface* tempo = Of(P()->TempoSlider);
  tempo->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
  EXPECT_EQ(tempo->valueInterface()->currentValue().toInt(), settings.Tempo);
  EXPECT_EQ(P()->TempoText->text(), QString::number(settings.Tempo));
}

TEST_F(AccessibilityTest, TheTimerIndicatorSaysWhetherTheTimerIsOn) {
  QApplication::setActiveWindow(frame);
  QLabel* gadget = frame->TimerGadget();
  QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
  ASSERT_EQ(gadget->text(), QStringLiteral("Tmr"));
  EXPECT_EQ(Of(gadget)->text(QAccessible::Name), QStringLiteral("Timer on"));
  QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(Of(gadget)->text(QAccessible::Name), QStringLiteral("Timer off"));
}

// Tab goes round the panel's controls in their order, each shows a focus mark, and Space does
// what a click does. The marks the program draws itself (the dotted rectangles of the buttons
// and sliders) stand out by 3:1; the sound list's is the style's own.
TEST_F(AccessibilityTest, TabReachesEveryControlWithAFocusMarkThatShows) {
  QApplication::setActiveWindow(frame);
  struct Step {
    QWidget* control;
    double markContrast;
  };
  const std::vector<Step> order = {{P()->PlayButton, 3.0},
                                   {P()->StopButton, 3.0},
                                   {P()->SoundList, 1.01},
                                   {P()->VolumeSlider, 3.0},
                                   {P()->TempoSlider, 3.0}};
  order.back().control->setFocus();
  for (const Step& step : order) {
    QWidget* w = step.control;
    SCOPED_TRACE(w->accessibleName().toStdString());
    const QImage before = w->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w);
    EXPECT_TRUE(Of(w)->state().focused);
    EXPECT_GT(PixelsChangedBy(before, w->grab().toImage(), step.markContrast), 0);
  }
  P()->PlayButton->setFocus();
  QTest::keyClick(P()->PlayButton, Qt::Key_Space);
  EXPECT_TRUE(Playing());
  P()->StopButton->setFocus();
  QTest::keyClick(P()->StopButton, Qt::Key_Space);
  EXPECT_FALSE(Playing());
}

}  // namespace
}  // namespace chv::test
