// The widget tests' main: one QApplication on the offscreen platform for every test, at the
// screen scale the test program asks for (1 unless it defines CHIRRAVA_TEST_SCALE).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef CHIRRAVA_TEST_SCALE
  qputenv("QT_SCALE_FACTOR", CHIRRAVA_TEST_SCALE);
#endif
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
