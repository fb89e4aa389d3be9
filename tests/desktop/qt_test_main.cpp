// The widget tests' main: one QApplication on the offscreen platform for every test, at the
// screen scale the test program asks for (1 unless it defines CHIRRAVA_TEST_SCALE), with a
// configuration folder of its own: the program puts its autostart entry into effect whenever
// it reads settings, and no test may add or remove the entry of the user who runs it. A test
// program may ask for a locale (CHIRRAVA_TEST_LANG), set before Qt reads it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef CHIRRAVA_TEST_SCALE
  qputenv("QT_SCALE_FACTOR", CHIRRAVA_TEST_SCALE);
#endif
#ifdef CHIRRAVA_TEST_LANG
  // The locale as a user's session sets it: LANG alone.
  qputenv("LANG", CHIRRAVA_TEST_LANG);
  for (const char* other : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) qunsetenv(other);
#endif
  const QTemporaryDir config;
  if (!config.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
