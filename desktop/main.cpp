// chirrava: the desktop program. One copy per user; a later copy brings the first forward and
// ends with status 0 without a window or a write. With --toggle (the launcher's Play/Stop
// action) a later copy starts or stops the first copy's sound instead, and a first copy
// starts playing; with FILE.chv the copy that runs adds that sound to the user's sounds.
// --help and --version answer without a display; without one the program says so and ends
// with status 1.
#include <QApplication>
#include <QSocketNotifier>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "chirrava_version.h"
#include "control/command_line.h"
#include "desktop/app/application.h"
#include "desktop/app/desktop_integration.h"
#include "desktop/kit/display_opening.h"
#include "desktop/kit/translation.h"
#include "desktop/session/single_instance.h"
#include "desktop/session/stop_signal_notifier.h"
#include "desktop/windows/main_window.h"
#include "platform/bus/session_bus.h"
#include "platform/files/sound_files.h"
#include "platform/process/file_size_signal.h"
#include "platform/process/stop_signals.h"
#include "platform/saver/desktop/desktop_saver_probe.h"
#include "platform/wave/live/deferred_live_output.h"
#include "platform/wave/live_choice.h"
#include "platform/wave/live_output.h"
#include "schedule/screen_saver_detect.h"
#include "settings/settings.h"

namespace chv {
// The program's one settings record: main() hands it on, nothing else names it.
TSettings Settings;
}  // namespace chv

namespace {

// The first copy's run, from the single-instance claim to the end of the event loop; 0 at once
// for a later copy, 1 when the claim cannot be made safely.
int RunProgram(chv::LiveOutput& output, int stopFd, const chv::DesktopOptions& options) {
  // Taken from the start, so that a stop signal also closes a box shown before the window.
  chv::StopSignals stop(stopFd);
  chv::UiText refusal;
  const QString place = chv::SingleInstance::DefaultDirectory(refusal);
  if (place.isEmpty()) {
    chv::ReportNoSingleInstance(refusal, stop);
    return 1;
  }
  // A sound file is named to the running copy by an absolute path: its folder is not ours.
  std::string soundFile;
  if (!options.soundFile.empty()) {
    std::error_code error;
    soundFile = std::filesystem::absolute(options.soundFile, error).string();
    if (error) soundFile = options.soundFile;
  }
  chv::SingleInstance instance(place);
  if (!instance.Claim()) {
    // Adding the sound brings the first copy's window forward too.
    if (!soundFile.empty()) instance.AskToAddSound(soundFile, stopFd);
    if (options.toggle || soundFile.empty())
      instance.AskFirst(options.toggle ? chv::SingleInstance::Request::TogglePlay
                                       : chv::SingleInstance::Request::ComeForward,
                        stopFd);
    return 0;
  }

  // The live output wakes the event loop for every finished buffer and for a lost output; a
  // stop signal ends its wait for a server that does not answer.
  output.SetInterruptFd(stopFd);
  QSocketNotifier outputWake(output.WakeFd(), QSocketNotifier::Read);
  QObject::connect(&outputWake, &QSocketNotifier::activated, [&output] { output.Pump(); });

  // The session bus and the X server are looked at in the background, from the first tick
  // that polls the detector on.
  chv::DesktopSaverProbe saverProbe(chv::TScreenSaverDetect::IsSaverRunning);
  chv::Susurra app(chv::Settings, std::make_unique<chv::PosixProfileFiles>(),
                   chv::DefaultSoundSearchPath(), output, saverProbe);
  QObject::connect(&instance, &chv::SingleInstance::ComeForwardRequested, &app,
                   &chv::Susurra::ComeForward);
  QObject::connect(&instance, &chv::SingleInstance::TogglePlayRequested, &app.Desktop(),
                   &chv::DesktopIntegration::TogglePlay);
  QObject::connect(&instance, &chv::SingleInstance::AddSoundRequested, &app,
                   &chv::Susurra::OpenSoundFile);
  app.Adding().SetUserFolder(chv::UserSoundFolder());
  if (!soundFile.empty()) app.OpenSoundFile(soundFile);
  QObject::connect(&stop, &chv::StopSignals::StopRequested, &app,
                   &chv::Susurra::CloseForStopSignal);
  // Logging out: the session manager asks before it ends the program.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &app,
                   [&app](QSessionManager&) { app.CanClose(); });
  QObject::connect(app.MainWindow(), &chv::SDIDecFrame::Closed, qApp, &QCoreApplication::quit,
                   Qt::QueuedConnection);

  if (!app.Start()) return 0;
  app.Desktop().Mpris().RegisterOnSessionBus();
  // After the start-up requests: a sound that PlayOnStartup starts is not stopped again.
  if (options.toggle) app.Desktop().PlayWhenStarted();
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments first: --help and --version need neither a display nor the session bus,
  // which may take seconds to answer.
  const chv::DesktopOptions options = chv::ParseDesktopOptions(argc, argv);
  if (options.help) {
    std::fputs(chv::kDesktopUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("chirrava (Chirrava) %s\n%s", chv::kChirravaVersion, chv::kVersionNotice);
    return 0;
  }
  // Without any display there is no window to open: said at once, not after the wait below.
  if (std::string why; !chv::DisplayToTry(why)) {
    chv::ReportNoDisplay("chirrava", why);
    return 1;
  }

  // Before any thread starts, Qt's own included: the blocked signals are inherited, and the
  // latency hint changes the environment, which no other thread may be reading.
  chv::SetLiveLatencyHint();
  const int signalFd = chv::BlockStopSignals();
  // A write past the file-size limit fails with EFBIG (and says so) instead of killing us.
  chv::IgnoreFileSizeSignal();
  // Before anything connects to the session bus (Qt's accessibility, menu bar and tray icon
  // do, from the window's thread): one that does not answer would block them for good.
  if (!chv::ShutOutSessionBusUnlessItAnswers(std::chrono::seconds(2), signalFd))
    std::fputs("chirrava: the session bus does not answer: running without it (no media keys)\n",
               stderr);
  // Whatever holds the program up, a stop signal ends it within two seconds; closing, with
  // the fade of a stop, takes well under one.
  chv::StopDeadline stopDeadline(signalFd, std::chrono::milliseconds(1500));
  const int stopFd = stopDeadline.Fd();
  // Qt would take options of its own from the command line (-reverse mirrors the window,
  // -qwindowtitle renames it, -style, -platform...), and the program's arguments change
  // nothing but its own: Qt is given the program's name alone. What the desktop sets in the
  // environment (QT_QPA_PLATFORM, QT_SCALE_FACTOR...) still applies.
  char fallbackName[] = "chirrava";
  int qtArgc = 1;
  char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
  // A display that cannot be opened after all (no server answers, a platform plugin that is
  // not installed) ends the program here, with Qt's reason in one line.
  chv::DisplayOpening opening("chirrava");
  QApplication qapp(qtArgc, qtArgv);
  opening.Opened();
  QApplication::setApplicationName(QStringLiteral("Chirrava"));
  // The user's language, from the locale: before any window or box is made.
  chv::InstallTranslations();
  // The launcher's name: the desktop finds the program's icon and name by it.
  QApplication::setDesktopFileName(chv::MprisService::kDesktopEntry);
  // The main window ends the program, not the last window: the help viewer may outlive it
  // for an instant.
  QApplication::setQuitOnLastWindowClosed(false);

  // The sound output is loaded at the first Play. It outlives the rest of the program: its
  // destructor lets the fade of a stop be heard (up to half a second) before the process ends.
  // The window and the claim to be the first copy are gone by then, so a copy started
  // meanwhile is a first copy of its own.
  chv::DeferredLiveOutput output(chv::DeferredLiveOutput::DefaultModulePath());
  const int status = RunProgram(output, stopFd, options);
  // Tell the display server now that the window has gone, not when the process ends.
  QGuiApplication::sync();
  // What runs after this (the output's fade, the libraries' exit handlers) is bounded too: a
  // handler may wait for a thread that is stuck on a bus that stopped answering.
  stopDeadline.EndWithin(status);
  return status;
}
