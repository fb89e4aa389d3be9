#pragma once
// The whole program object on the offscreen platform, with a settings folder and a sound
// folder of its own, an engine stand-in that records the transport calls, and optionally a
// private session bus. For the tests of the tray icon and the media player interface.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QLabel>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop_integration.h"
#include "app/sdi_dec_frame.h"
#include "app/susurra.h"
#include "panel/app_dialog.h"
#include "panel/sound_panel.h"
#include "settings/settings.h"

namespace chv::test {

class RecordingTransport final : public Transport {
 public:
  bool initdat(std::string_view) override {
    calls.push_back("initdat");
    return loaded = loadable;
  }
  void freedat() override {
    calls.push_back("freedat");
    loaded = false;
  }
  void bnplay() override {
    calls.push_back("bnplay");
    playing = loaded;
  }
  void bnstop() override {
    calls.push_back("bnstop");
    playing = false;
  }
  bool Playing() const override { return playing; }
  bool Loaded() const override { return loaded; }

  std::vector<std::string> calls;
  bool loadable = true;
  bool loaded = false;
  bool playing = false;
};

class DesktopTest : public ::testing::Test {
 protected:
  DesktopTest() {
    Settings = TSettings{};
    sounds = dir.filePath(QStringLiteral("sounds")).toStdString();
    std::filesystem::create_directory(sounds);
    for (const char* name : {"cricket", "rain"}) std::ofstream(sounds + "/" + name + ".chv");
  }
  ~DesktopTest() override { TrayIcon::SetAvailableForTests(nullptr); }

  // Writes the settings file the program reads at start-up.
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
    app = std::make_unique<Susurra>(std::make_unique<PosixProfileFiles>(dir.path().toStdString()),
                                    std::vector<std::string>{sounds}, std::move(bus));
    frame = app->MainWindow();
    frame->Panel()->Logic().Attach(engine);
    QObject::connect(frame, &SDIDecFrame::Closed, [this] { closed = true; });
    app->Start();
    QCoreApplication::processEvents();
  }

  SoundPanel& Panel() { return frame->Panel()->Logic(); }
  TrayIcon& Tray() { return app->Desktop().Tray(); }

  QTemporaryDir dir;
  std::string sounds;
  RecordingTransport engine;
  std::unique_ptr<Susurra> app;
  SDIDecFrame* frame = nullptr;
  bool closed = false;
};

}  // namespace chv::test
