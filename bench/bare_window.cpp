// The reference of the desktop benchmark: a bare Qt Widgets window with a status bar, started
// and shown the way the desktop program is.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Bare"));
  window.setCentralWidget(new QLabel(QStringLiteral("bare window")));
  window.statusBar()->showMessage(QStringLiteral("ready"));
  window.show();
  return QApplication::exec();
}
