// window_grab OUT.png WINDOW-ID: writes what an X window shows to a PNG file, in the
// server's pixels. For screenshots and the tests that look at the real program under Xvfb.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_grab OUT.png WINDOW-ID\n");
    return 2;
  }
  // The grab is in the server's pixels, whatever scale the grabbed program uses.
  qputenv("QT_SCALE_FACTOR", "1");
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  const auto id = static_cast<WId>(std::strtoull(argv[2], nullptr, 0));
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(id);
  if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "window_grab: cannot grab window %s into %s\n", argv[2], argv[1]);
    return 1;
  }
  return 0;
}
