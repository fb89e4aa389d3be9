// The real desktop program on a real X server (Xvfb, no window manager) with a PulseAudio
// daemon of the test's own: pressed with xdotool as a user would, heard at the sink's monitor,
// closed from its File menu, and its settings file read back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "tests/e2e/desktop_session.h"
#include "tests/e2e/pcm_compare.h"
#include "tests/tools/importer/test_recordings.h"

namespace chv::test::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

off_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

class DesktopOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string missing; !OnPath({"Xvfb", "xdotool"}, missing))
      GTEST_SKIP() << "SKIPPED: " << missing << " is not installed";
    const std::string noPulse = PulseUnavailableReason();
    if (!noPulse.empty()) GTEST_SKIP() << "SKIPPED: " << noPulse;
    std::string why;
    if (!session.Start(why)) GTEST_SKIP() << "SKIPPED: " << why;
  }
  void TearDown() override { session.Daemon().Freeze(false); }

  const std::string& Home() const { return session.Home(); }
  // Starts the program, its standard error into stderrPath ("" for none), and waits for its
  // main window: the window's id, or "" with the failure recorded.
  std::string Shown(Child& program, const std::string& stderrPath) const {
    std::string why;
    if (!session.Launch(program, Home(), stderrPath, why)) {
      ADD_FAILURE() << why;
      return {};
    }
    const std::string window = MainWindow();
    if (window.empty()) ADD_FAILURE() << "no window: " << ReadText(stderrPath);
    return window;
  }

  // Runs xdotool against this display; its standard output, or nullopt when it failed.
  std::optional<std::string> XDo(const std::vector<std::string>& args) const {
    return session.XDo(Home(), args);
  }
  std::string MainWindow() const { return session.MainWindow(Home()); }

  std::string WriteSettings(const std::string& text) const {
    return DesktopSession::WriteSettings(Home(), text);
  }

  DesktopSession session;
};

TEST_F(DesktopOnX, PlayIsHeardAndExitSavesTheSettings) {
  Child program;
  const std::string err = Home() + "/chirrava.err";
  const std::string window = Shown(program, err);
  ASSERT_FALSE(window.empty());

  // The sound output is loaded at the first Play, not before.
  const std::string maps = "/proc/" + std::to_string(program.Pid()) + "/maps";
  for (const char* library : {"chirrava-live.so", "libpulse", "libSDL2"})
    EXPECT_EQ(ReadText(maps).find(library), std::string::npos) << library << " before Play";

  const std::string recording = Home() + "/monitor.raw";
  Child recorder;
  std::string why;
  ASSERT_TRUE(session.Daemon().StartRecording(recording, recorder, why)) << why;
  // No window manager gives the focus: the test does, as a click would.
  ASSERT_TRUE(XDo({"windowfocus", "--sync", window}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "alt+p"}));

  // Two seconds of the sink's monitor, which records only while something plays.
  const off_t wanted = 2 * 44100 * 4;
  const auto deadline = std::chrono::steady_clock::now() + seconds(30);
  while (FileSize(recording) < wanted && program.Running() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(20));
  recorder.Stop();
  ASSERT_TRUE(program.Running()) << ReadText(err);
  Pcm pcm;
  ASSERT_TRUE(ReadRawStereo16(recording, pcm));
  ASSERT_GT(pcm.Frames(), 0u) << "nothing reached the sink";
  EXPECT_GT(Peak(pcm, 0, pcm.Frames()), 500) << "the sink heard only silence";
  EXPECT_NE(ReadText(maps).find("chirrava-live.so"), std::string::npos);

  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "alt+f"}));
  std::this_thread::sleep_for(milliseconds(300));  // the menu opens
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "x"}));
  ASSERT_TRUE(program.Wait(seconds(20))) << "Alt+F, X did not close the program";
  EXPECT_TRUE(program.Exited());
  EXPECT_EQ(program.ExitStatus(), 0);
  EXPECT_EQ(ReadText(err), "");

  ASSERT_EQ(access(DesktopSession::SettingsPath(Home()).c_str(), F_OK), 0) << "no settings file";
  const std::set<std::string> keys = DesktopSession::SavedKeys(Home());
  EXPECT_EQ(keys.size(), DesktopSession::kKeysSaved);
  EXPECT_TRUE(keys.count("Sound"));
}

// Qt takes options of its own from a program's command line: -reverse mirrors the window,
// -qwindowtitle renames it, -style and -platform change how and where it is drawn. The
// program's arguments change nothing but its own few, so started with those options it opens
// the window it opens without them: the same caption, size and File menu, in the same place.
TEST_F(DesktopOnX, QtsOwnCommandLineOptionsChangeNothing) {
  struct Seen {
    std::string caption;
    std::string window;  // the main window's geometry, moved to a place of the test's choosing
    std::string menu;    // the File menu's, as it opens
  };
  // Where a window is and how large, as "X=..\nY=..\nWIDTH=..\nHEIGHT=..": not its id.
  auto geometry = [&](const std::string& window) {
    std::istringstream lines(XDo({"getwindowgeometry", "--shell", window}).value_or(""));
    std::string kept;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("WINDOW=", 0) != 0 && line.rfind("SCREEN=", 0) != 0) kept += line + "\n";
    return kept;
  };
  auto run = [&](const std::vector<std::string>& command) {
    Seen seen;
    Child program;
    const std::string err = Home() + "/chirrava.err";
    std::string why;
    if (!session.Launch(program, Home(), err, why, command)) {
      ADD_FAILURE() << why;
      return seen;
    }
    const std::string pid = std::to_string(program.Pid());
    const std::string found = XDo({"search", "--sync", "--onlyvisible", "--pid", pid}).value_or("");
    const std::string window = found.substr(0, found.find('\n'));
    if (window.empty()) {
      ADD_FAILURE() << "no window on the X server: " << ReadText(err);
      return seen;
    }
    seen.caption = XDo({"getwindowname", window}).value_or("");
    // Away from the screen's edges, which would hold a menu opening beyond them in place.
    XDo({"windowmove", "--sync", window, "300", "200"});
    seen.window = geometry(window);
    XDo({"windowfocus", "--sync", window});
    XDo({"key", "--clearmodifiers", "alt+f"});
    const auto deadline = std::chrono::steady_clock::now() + seconds(10);
    while (seen.menu.empty() && std::chrono::steady_clock::now() < deadline) {
      std::istringstream windows(XDo({"search", "--onlyvisible", "--pid", pid}).value_or(""));
      for (std::string w; std::getline(windows, w);)
        if (w != window) seen.menu = geometry(w);
    }
    program.Signal(SIGTERM);
    EXPECT_TRUE(program.Wait(seconds(20)));
    return seen;
  };
  const Seen plain = run({"chirrava"});
  ASSERT_EQ(plain.caption, "Chirrava\n");
  ASSERT_NE(plain.menu, "") << "the File menu did not open";
  const std::vector<std::vector<std::string>> qtOptions = {
      {"-reverse"},
      {"-qwindowtitle", "Foo"},
      {"-style", "windows"},
      {"-platform", "offscreen"},
      {"-reverse", "-qwindowtitle", "Foo", "--toggle-nothing", "-session", "x"},
  };
  for (const std::vector<std::string>& options : qtOptions) {
    std::vector<std::string> command{"chirrava"};
    command.insert(command.end(), options.begin(), options.end());
    SCOPED_TRACE(command[1]);
    const Seen seen = run(command);
    EXPECT_EQ(seen.caption, plain.caption);
    EXPECT_EQ(seen.window, plain.window);
    EXPECT_EQ(seen.menu, plain.menu) << "the File menu opens elsewhere";
  }
}

// chirrava FILE.chv, as a file manager runs it for a double-click: a first copy adds the sound
// to the user's sound folder and chooses it; a later copy, given a path relative to its own
// folder, has the copy that runs add its sound, and ends at once. The settings saved at the end
// name the sound chosen last.
TEST_F(DesktopOnX, ASoundFileOnTheCommandLineIsAddedByTheCopyThatRuns) {
  const std::string shipped = CHIRRAVA_SOUNDS_BUILD_DIR;
  const std::string downloads = Home() + "/downloads";
  std::filesystem::create_directories(downloads);
  std::filesystem::copy_file(shipped + "/rain.chv", downloads + "/garden.chv");
  std::filesystem::copy_file(shipped + "/stream.chv", downloads + "/brook.chv");
  const std::string sounds = Home() + "/data/chirrava/sounds";

  Child first;
  const std::string firstErr = Home() + "/first.err";
  std::string why;
  ASSERT_TRUE(session.Launch(first, Home(), firstErr, why, {"chirrava", downloads + "/garden.chv"}))
      << why;
  ASSERT_FALSE(MainWindow().empty()) << ReadText(firstErr);
  EXPECT_TRUE(ReadText(sounds + "/garden.chv") == ReadText(downloads + "/garden.chv"))
      << "the first copy did not add its sound";

  Child second;
  const std::string secondErr = Home() + "/second.err";
  const std::string relative =
      std::filesystem::relative(downloads + "/brook.chv", std::filesystem::current_path());
  ASSERT_EQ(relative.front(), '.') << "a path relative to the later copy's folder";
  ASSERT_TRUE(session.Launch(second, Home(), secondErr, why, {"chirrava", relative})) << why;
  ASSERT_TRUE(second.Wait(seconds(20))) << "the later copy did not end";
  EXPECT_EQ(second.ExitStatus(), 0) << ReadText(secondErr);
  const auto deadline = std::chrono::steady_clock::now() + seconds(20);
  while (ReadText(sounds + "/brook.chv").empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(50));
  EXPECT_TRUE(ReadText(sounds + "/brook.chv") == ReadText(downloads + "/brook.chv"))
      << "the running copy did not add the later copy's sound";

  first.Signal(SIGTERM);
  ASSERT_TRUE(first.Wait(seconds(20)));
  EXPECT_EQ(first.ExitStatus(), 0);
  EXPECT_EQ(ReadText(firstErr), "");
  EXPECT_EQ(ReadText(secondErr), "");
  EXPECT_NE(ReadText(Home() + "/config/chirrava/chirrava.ini").find("\nSound=brook\n"),
            std::string::npos)
      << ReadText(Home() + "/config/chirrava/chirrava.ini");
}

// File > New Sound from Recording with the keyboard alone: the recording typed into the file
// dialog, the sound built by the chvtool beside the program, heard at the sink's monitor
// through Play in the dialog (Alt+P, pressed until the build has ended and the button takes
// it), named, saved with Return into the user's sound folder and chosen: the settings saved
// at the end name it.
TEST_F(DesktopOnX, NewSoundFromRecordingBuildsPlaysSavesAndChoosesIt) {
  const std::string recording = Home() + "/birds at dawn.wav";
  std::string why;
  ASSERT_TRUE(testset::Write(testset::Calls(20, 1), recording, testset::Format::Wav16, why)) << why;
  Child program;
  const std::string err = Home() + "/chirrava.err";
  const std::string window = Shown(program, err);
  ASSERT_FALSE(window.empty());

  ASSERT_TRUE(XDo({"windowfocus", "--sync", window}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "alt+f"}));
  std::this_thread::sleep_for(milliseconds(300));  // the menu opens
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "r"}));
  auto find = [this](const std::string& title) {
    const std::string found =
        XDo({"search", "--sync", "--onlyvisible", "--name", title}).value_or("");
    return found.substr(0, found.find('\n'));
  };
  const std::string chooser = find("^Choose a Recording$");
  ASSERT_FALSE(chooser.empty()) << ReadText(err);
  ASSERT_TRUE(XDo({"windowfocus", "--sync", chooser}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "ctrl+a"}));
  ASSERT_TRUE(XDo({"type", "--clearmodifiers", "--delay", "5", recording}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "Return"}));
  const std::string dialog = find("^New Sound from Recording$");
  ASSERT_FALSE(dialog.empty()) << ReadText(err);
  ASSERT_TRUE(XDo({"windowfocus", "--sync", dialog}));

  const std::string heard = Home() + "/monitor.raw";
  Child recorder;
  ASSERT_TRUE(session.Daemon().StartRecording(heard, recorder, why)) << why;
  // The monitor may record the silence before anything plays: what it holds is listened to.
  // Alt+P is pressed again until the build has ended and the button takes it.
  auto loudest = [&heard] {
    Pcm pcm;
    return ReadRawStereo16(heard, pcm) && pcm.Frames() > 0 ? Peak(pcm, 0, pcm.Frames()) : 0;
  };
  const auto deadline = std::chrono::steady_clock::now() + seconds(60);
  while (loudest() <= 500 && program.Running() && std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(XDo({"key", "--clearmodifiers", "alt+p"}));
    std::this_thread::sleep_for(milliseconds(300));
  }
  recorder.Stop();
  ASSERT_TRUE(program.Running()) << ReadText(err);
  EXPECT_GT(loudest(), 500) << "the new sound was not heard at the sink";

  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "alt+n"}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "ctrl+a"}));
  ASSERT_TRUE(XDo({"type", "--clearmodifiers", "--delay", "5", "Birds of my own"}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "Return"}));
  const std::string saved = Home() + "/data/chirrava/sounds/Birds of my own.chv";
  const auto saving = std::chrono::steady_clock::now() + seconds(20);
  while (FileSize(saved) == 0 && std::chrono::steady_clock::now() < saving)
    std::this_thread::sleep_for(milliseconds(50));
  EXPECT_GT(FileSize(saved), 0) << "not saved in the user's sound folder";
  // What was heard was the dialog's listening, which ended with it: the main sound, which
  // would play on, never started.
  // The monitor may still hand on the end of the fade: the half second after it is looked at.
  std::this_thread::sleep_for(milliseconds(500));
  const std::string after = Home() + "/after.raw";
  Child quiet;
  ASSERT_TRUE(session.Daemon().StartRecording(after, quiet, why)) << why;
  std::this_thread::sleep_for(milliseconds(1500));
  quiet.Stop();
  Pcm rest;
  const size_t settled = 44100 / 2;
  if (ReadRawStereo16(after, rest) && rest.Frames() > settled)
    EXPECT_EQ(Peak(rest, settled, rest.Frames()), 0) << "something plays on after the dialog";

  ASSERT_TRUE(XDo({"windowfocus", "--sync", window}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "alt+f"}));
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "x"}));
  ASSERT_TRUE(program.Wait(seconds(20))) << "Alt+F, X did not close the program";
  EXPECT_EQ(program.ExitStatus(), 0);
  EXPECT_EQ(ReadText(err), "");
  EXPECT_NE(ReadText(Home() + "/config/chirrava/chirrava.ini").find("\nSound=birds of my own\n"),
            std::string::npos)
      << ReadText(Home() + "/config/chirrava/chirrava.ini");
}

// A second copy started while the first runs ends at once with status 0, opens no window and
// writes nothing; the first is still there.
TEST_F(DesktopOnX, SecondCopyEndsAtOnce) {
  Child first;
  ASSERT_FALSE(Shown(first, "").empty());
  Child second;
  const std::string secondErr = Home() + "/second.err";
  std::string why;
  ASSERT_TRUE(session.Launch(second, Home(), secondErr, why)) << why;
  ASSERT_TRUE(second.Wait(seconds(20))) << "the second copy did not end";
  EXPECT_TRUE(second.Exited());
  EXPECT_EQ(second.ExitStatus(), 0) << ReadText(secondErr);
  EXPECT_EQ(FileSize(Home() + "/config/chirrava/chirrava.ini"), 0);
  const std::string windows = XDo({"search", "--onlyvisible", "--name", "^Chirrava$"}).value_or("");
  EXPECT_EQ(std::count(windows.begin(), windows.end(), '\n'), 1) << windows;
  EXPECT_TRUE(first.Running());
  first.Signal(SIGTERM);
  ASSERT_TRUE(first.Wait(seconds(20)));
  EXPECT_EQ(first.ExitStatus(), 0);
  EXPECT_GT(FileSize(Home() + "/config/chirrava/chirrava.ini"), 0);  // the signal saved
}

// Quit while playing, and start the program again at once: the first copy may still be
// letting its fade be heard, but it no longer claims to be the running copy, so the new one
// opens a window of its own instead of asking the leaving one to come forward.
TEST_F(DesktopOnX, ACopyStartedRightAfterQuitOpensItsWindow) {
  WriteSettings("[Setup]\nPlay On Start-up=1\n");
  Child first;
  const std::string firstErr = Home() + "/first.err";
  const std::string window = Shown(first, firstErr);
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(milliseconds(1500));  // playing by now
  ASSERT_TRUE(XDo({"windowfocus", "--sync", window}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "ctrl+q"}));
  // The first window is gone (and the fade goes on) when the second copy starts.
  const auto end = std::chrono::steady_clock::now() + seconds(10);
  while (!XDo({"search", "--onlyvisible", "--name", "^Chirrava$"}).value_or("").empty() &&
         std::chrono::steady_clock::now() < end) {
  }
  Child second;
  const std::string secondErr = Home() + "/second.err";
  EXPECT_FALSE(Shown(second, secondErr).empty()) << "the second copy opened no window";
  EXPECT_TRUE(second.Running());
  ASSERT_TRUE(first.Wait(seconds(20)));
  EXPECT_EQ(first.ExitStatus(), 0) << ReadText(firstErr);
  second.Signal(SIGTERM);
  ASSERT_TRUE(second.Wait(seconds(20)));
  EXPECT_EQ(second.ExitStatus(), 0) << ReadText(secondErr);
}

// A stop signal (SIGTERM at logout, SIGHUP when the terminal goes) with the settings folder
// gone and a file where it was, so the write fails: the program reports it on standard
// error, with the box's text, and ends; it never waits on a box that nobody may answer, also
// when one it showed earlier is still open.
TEST_F(DesktopOnX, AStopSignalWithTheSettingsFolderGoneEndsWithoutWaitingOnABox) {
  struct Case {
    const char* name;
    int signal;
    bool boxOpenBefore;  // File > Save Settings has already shown its "File Error" box
  } const cases[] = {
      {"SIGTERM", SIGTERM, false},
      {"SIGHUP while a box is open", SIGHUP, true},
  };
  const std::string folder = Home() + "/config/chirrava";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunToEnd({"rm", "-rf", folder}, {}, seconds(10));
    WriteSettings("[Setup]\nVolume=40\n");
    Child program;
    const std::string err = Home() + "/chirrava.err";
    const std::string window = Shown(program, err);
    ASSERT_FALSE(window.empty());
    RunToEnd({"rm", "-rf", folder}, {}, seconds(10));
    std::ofstream(folder) << "in the way\n";
    if (c.boxOpenBefore) {
      ASSERT_TRUE(XDo({"windowfocus", "--sync", window}));
      ASSERT_TRUE(XDo({"key", "--clearmodifiers", "alt+f"}));
      std::this_thread::sleep_for(milliseconds(300));  // the menu opens
      ASSERT_TRUE(XDo({"key", "--clearmodifiers", "s"}));
      ASSERT_TRUE(XDo({"search", "--sync", "--onlyvisible", "--name", "^File Error$"}))
          << "no box: " << ReadText(err);
    }
    program.Signal(c.signal);
    ASSERT_TRUE(program.Wait(seconds(20))) << "the program waits on a box nobody answers";
    EXPECT_TRUE(program.Exited());
    EXPECT_EQ(program.ExitStatus(), 0);
    EXPECT_EQ(ReadText(err), "chirrava: File Error: File write not successful. " + folder +
                                 "/chirrava.ini: Not a directory\n");
    EXPECT_EQ(ReadText(folder), "in the way\n");
    RunToEnd({"rm", "-f", folder}, {}, seconds(10));
  }
}

// The X server goes away while the program runs (a display that dies, a session that ends
// without asking): Qt ends the program at once, without closing it. A change made a few seconds
// before is in the settings file all the same.
TEST_F(DesktopOnX, AChangeOutlivesTheDisplay) {
  const std::string ini = WriteSettings("[Setup]\nVolume=40\n");
  Child program;
  const std::string err = Home() + "/chirrava.err";
  const std::string window = Shown(program, err);
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(XDo({"windowfocus", "--sync", window}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "alt+v"}));  // the Volume slider
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "Up"}));
  const auto deadline = std::chrono::steady_clock::now() + seconds(20);
  while (ReadText(ini).find("\nVolume=41\n") == std::string::npos && program.Running() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(50));
  EXPECT_NE(ReadText(ini).find("\nVolume=41\n"), std::string::npos)
      << "not saved while running: " << ReadText(ini);
  session.KillDisplay();
  ASSERT_TRUE(program.Wait(seconds(20))) << "the program outlived its display";
  EXPECT_NE(program.ExitStatus(), 0) << "it was not closed, it was ended";
  EXPECT_NE(ReadText(ini).find("\nVolume=41\n"), std::string::npos) << ReadText(ini);
}

// A sound server that stops answering (SIGSTOP) while the sound plays: Stop, the keyboard and
// closing still work, because no wait on the server is unbounded on the window's thread.
TEST_F(DesktopOnX, AFrozenServerDoesNotFreezeTheWindow) {
  const std::string ini = WriteSettings("[Setup]\nPlay On Start-up=1\n");
  Child program;
  const std::string err = Home() + "/chirrava.err";
  const std::string window = Shown(program, err);
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(milliseconds(1500));  // playing by now
  session.Daemon().Freeze(true);
  ASSERT_TRUE(XDo({"windowfocus", "--sync", window}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "alt+s"}));  // Stop: a close on the frozen server
  const auto sent = std::chrono::steady_clock::now();
  // Keys wait in the X queue while Stop runs, and are taken in order once it has returned.
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "ctrl+t"}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "ctrl+q"}));
  ASSERT_TRUE(program.Wait(seconds(20))) << "the program hung on the frozen server";
  EXPECT_LT(std::chrono::steady_clock::now() - sent, seconds(10));
  EXPECT_EQ(program.ExitStatus(), 0) << ReadText(err);
  EXPECT_NE(ReadText(ini).find("Timer Enable=1"), std::string::npos) << ReadText(ini);
}

// "Start with the desktop" as the program's own file says it at start-up (edited by hand
// here: on, with no entry yet), then as a settings file opened without the section says it
// (off): the session's autostart entry follows both, so the program starts at login exactly
// when the setting says so.
TEST_F(DesktopOnX, TheAutostartEntryFollowsTheFileReadAtStartUpAndTheFileOpened) {
  const std::string ini = WriteSettings("[Setup]\nSound=rain\n[Desktop]\nStart With Desktop=1\n");
  const std::string entry = Home() + "/config/autostart/chirrava.desktop";
  Child program;
  const std::string err = Home() + "/chirrava.err";
  const std::string window = Shown(program, err);
  ASSERT_FALSE(window.empty());
  EXPECT_NE(ReadText(entry).find("\nExec=\""), std::string::npos)
      << "no entry: " << ReadText(entry);
  EXPECT_NE(ReadText(entry).find("/chirrava\"\n"), std::string::npos) << ReadText(entry);

  const std::string opened = Home() + "/without-desktop.ini";
  WriteText(opened, "[Setup]\nSound=rain\nVolume=40\n");
  ASSERT_TRUE(session.OpenSettings(Home(), window, opened)) << ReadText(err);
  // The dialog is gone from the screen before the program has read the file it chose.
  struct stat st {};
  const auto deadline = std::chrono::steady_clock::now() + seconds(10);
  while (stat(entry.c_str(), &st) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(20));
  EXPECT_NE(stat(entry.c_str(), &st), 0) << "it would still start at login: " << ReadText(entry);

  ASSERT_TRUE(XDo({"windowfocus", "--sync", window}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "ctrl+q"}));
  ASSERT_TRUE(program.Wait(seconds(20)));
  EXPECT_EQ(program.ExitStatus(), 0);
  EXPECT_EQ(ReadText(err), "");
  EXPECT_NE(ReadText(ini).find("\nVolume=40\n"), std::string::npos) << ReadText(ini);
  EXPECT_NE(ReadText(ini).find("\nStart With Desktop=0\n"), std::string::npos) << ReadText(ini);
}

}  // namespace
}  // namespace chv::test::e2e
