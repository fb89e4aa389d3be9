// chirrava: the desktop program. One copy per user; a later copy brings the first forward and
// ends with status 0 without a window or a write.
#include <QApplication>
#include <memory>

#include "app/sdi_dec_frame.h"
#include "app/single_instance.h"
#include "app/stop_signals.h"
#include "app/susurra.h"
#include "platform/files/sound_files.h"

int main(int argc, char** argv) {
  // Before any thread starts, Qt's own included.
  const int stopFd = chv::StopSignals::Block();
  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Chirrava"));
  QApplication::setDesktopFileName(QStringLiteral("chirrava"));
  // The window closes the program, not the last window: the help viewer may outlive it
  // for an instant.
  QApplication::setQuitOnLastWindowClosed(false);

  chv::SingleInstance instance(chv::SingleInstance::DefaultDirectory());
  if (!instance.Claim()) {
    instance.AskFirstToComeForward();
    return 0;
  }

  chv::Susurra app(std::make_unique<chv::PosixProfileFiles>(), chv::DefaultSoundSearchPath());
  QObject::connect(&instance, &chv::SingleInstance::ComeForwardRequested, &app,
                   &chv::Susurra::ComeForward);
  chv::StopSignals stop(stopFd);
  QObject::connect(&stop, &chv::StopSignals::StopRequested, app.MainWindow(), &QWidget::close);
  // Logging out: the session manager asks before it ends the program.
  QObject::connect(&qapp, &QGuiApplication::commitDataRequest, &app,
                   [&app](QSessionManager&) { app.CanClose(); });
  QObject::connect(app.MainWindow(), &chv::SDIDecFrame::Closed, &qapp, &QCoreApplication::quit,
                   Qt::QueuedConnection);

  app.Start();
  return QApplication::exec();
}
