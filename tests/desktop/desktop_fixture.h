#pragma once
// The whole program on the offscreen platform, as the frame tests run it: settings in a folder
// of the test's own, the shipped sounds (and one broken sound file) as its sounds, the offline
// device as its output, and optionally a bus of its own for the media player interface. For
// the tests of the tray icon and of the media player interface.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QLabel>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/app/desktop_integration.h"
#include "desktop/windows/main_window.h"
#include "desktop/app/application.h"
#include "desktop/panel/main_panel.h"
#include "desktop/panel/sound_list_model.h"
#include "control/sound_panel.h"
#include "platform/wave/offline/offline_wave_out.h"
#include "settings/settings.h"
#include "tests/desktop/box_watcher.h"

namespace chv::test {

class DesktopTest : public ::testing::Test {
 protected:
  DesktopTest() {
    // A sound file that does not load, listed first.
    std::ofstream(dir.filePath(QStringLiteral("broken.chv")).toStdString()) << "not a sound";
    device.SetFaultHook([this](OfflineWaveOut::Op op, const WAVEHDR*) {
      if (op == OfflineWaveOut::Op::Open) ops.push_back("open");
      if (op == OfflineWaveOut::Op::Close) ops.push_back("close");
      return MMSYSERR_NOERROR;
    });
  }
  ~DesktopTest() override { TrayIcon::SetAvailableForTests(nullptr); }

  // The settings file the program reads at start-up.
  void WriteIni(const std::string& text) {
    std::ofstream(dir.filePath(QStringLiteral("chirrava.ini")).toStdString()) << text;
  }
  std::string Ini() const {
    std::ifstream in(dir.filePath(QStringLiteral("chirrava.ini")).toStdString());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void Start(QDBusConnection bus = QDBusConnection(QString())) {
    app = std::make_unique<Susurra>(
        settings, std::make_unique<PosixProfileFiles>(dir.path().toStdString()),
        std::vector<std::string>{dir.path().toStdString(), CHIRRAVA_SOUNDS_BUILD_DIR}, device,
        saver, std::move(bus));
    frame = app->MainWindow();
    QObject::connect(frame, &SDIDecFrame::Closed, [this] { closed = true; });
    app->Start();
    QCoreApplication::processEvents();
  }

  SoundPanel& Panel() { return frame->Panel()->Logic(); }
  bool Playing() const { return frame->Panel()->Engine().Engine().Playing(); }
  TrayIcon& Tray() { return app->Desktop().Tray(); }
  // Chooses a sound in the list as the user would: by its name, whether or not it is marked
  // unusable.
  void Choose(const char* sound) {
    QComboBox* list = frame->Panel()->SoundList;
    const int index = frame->Panel()->SoundModel().RowOf(sound);
    ASSERT_GE(index, 0) << sound;
    list->setCurrentIndex(index);
    QCoreApplication::processEvents();
  }

  class NoSaver final : public SaverProbe {
   public:
    bool IsSaverRunning() override { return false; }
  };

  TSettings settings;  // the program's record
  BoxWatcher boxes;
  QTemporaryDir dir;
  OfflineWaveOut device;
  std::vector<std::string> ops;  // the device's opens and closes
  NoSaver saver;
  std::unique_ptr<Susurra> app;
  SDIDecFrame* frame = nullptr;
  bool closed = false;
};

}  // namespace chv::test
