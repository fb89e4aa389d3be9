// chirrava FILE.chv on the offscreen platform, wired as the program wires it: the sound file is
// copied into the user's sound folder (made if missing), listed and chosen, in a program that
// starts with it and in one that runs and hears of it through the single-instance socket; a
// name that is taken asks first (Replace, Keep Both, Cancel); a file the player's loader
// refuses gets the loader's box, and nothing is written anywhere.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "control/added_sound.h"
#include "desktop/app/application.h"
#include "desktop/panel/latching_button.h"
#include "desktop/panel/main_panel.h"
#include "desktop/session/single_instance.h"
#include "desktop/windows/main_window.h"
#include "engine/sound_check.h"
#include "platform/wave/offline/offline_wave_out.h"
#include "tests/support/chv_builder.h"
#include "tests/support/processes.h"

namespace chv::test {
namespace {

namespace fs = std::filesystem;

// Answers each message box as it opens: a question by pressing the button of that text, any
// other box with OK. Keeps what they said, as "caption: text", and the question's buttons.
class AnsweringBoxes {
 public:
  AnsweringBoxes() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      shown.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
      buttons.clear();
      QAbstractButton* press = nullptr;
      for (QAbstractButton* b : box->buttons()) {
        buttons.push_back(b->text().toStdString());
        if (b->text().toStdString() == answer) press = b;
      }
      if (press)
        press->click();
      else
        box->accept();
    });
    timer_.start();
  }
  std::string answer;                // the question's button to press
  std::vector<std::string> shown;    // every box
  std::vector<std::string> buttons;  // the last box's

 private:
  QTimer timer_;
};

class NoSaver final : public SaverProbe {
 public:
  bool IsSaverRunning() override { return false; }
};

class SoundFileTest : public ::testing::Test {
 protected:
  SoundFileTest() {
    fs::create_directories(Path("config"));
    fs::create_directories(Path("downloads"));
    fs::create_directories(Path("first"));
  }

  std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
  // The user's sound folder: not made beforehand, as on a first run.
  std::string Sounds() const { return Path("data/chirrava/sounds"); }
  std::string Shipped() const { return CHIRRAVA_SOUNDS_BUILD_DIR; }

  // The program with the sound folders the user folder and the shipped sounds, after `first`
  // (a folder looked in before the user's, as the current folder is) when asked, with these
  // settings, and paths given on its command line.
  void Start(const std::string& ini, std::vector<std::string> commandLine = {},
             bool withFirst = false) {
    WriteText(Path("config/chirrava.ini"), ini);
    std::vector<std::string> search{Sounds(), Shipped()};
    if (withFirst) search.insert(search.begin(), Path("first"));
    app = std::make_unique<Susurra>(settings, std::make_unique<PosixProfileFiles>(Path("config")),
                                    search, device, saver);
    app->Adding().SetUserFolder(Sounds());
    for (const std::string& path : commandLine) app->OpenSoundFile(path);
    ASSERT_TRUE(app->Start());
    QCoreApplication::processEvents();
  }

  TAppDialog* Panel() const { return app->MainWindow()->Panel(); }
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (int i = 0; i < Panel()->SoundList->count(); ++i)
      names.push_back(Panel()->SoundList->itemText(i).toStdString());
    return names;
  }
  std::string Chosen() const { return Panel()->SoundList->currentText().toStdString(); }
  bool Loaded() const { return Panel()->Engine().Engine().Loaded(); }
  bool Playing() const { return Panel()->Engine().Engine().Playing(); }
  // The names in a folder, sorted; none when it does not exist.
  static std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& e : fs::directory_iterator(folder, error))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::vector<uint8_t> Contents(const std::string& path) {
    const std::string text = ReadText(path);
    return {text.begin(), text.end()};
  }

  QTemporaryDir dir;
  TSettings settings;
  AnsweringBoxes boxes;
  OfflineWaveOut device;
  NoSaver saver;
  std::unique_ptr<Susurra> app;
  const std::vector<uint8_t> soundA = Bytes(SimpleSound(3000));
  const std::vector<uint8_t> soundB = Bytes(ChirpSound());
};

TEST_F(SoundFileTest, AFileGivenAtStartUpIsAddedChosenAndPlayedByPlayOnStartUp) {
  const std::string given = Path("downloads/Garden Birds.chv");
  ASSERT_TRUE(WriteBytes(given, soundB));
  Start("[Setup]\nSound=rain\nPlay On Start-up=1\n", {given});
  QCoreApplication::processEvents();

  EXPECT_EQ(Files(Sounds()), std::vector<std::string>{"Garden Birds.chv"});
  EXPECT_EQ(Contents(Sounds() + "/Garden Birds.chv"), soundB);
  struct stat st {};
  ASSERT_EQ(::stat(Sounds().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the folder is made for this user alone";
  EXPECT_EQ(Listed().front(), "garden birds") << "the user's sounds come before the shipped";
  EXPECT_NE(std::find(Listed().begin(), Listed().end(), "rain"), Listed().end());
  EXPECT_EQ(Chosen(), "garden birds");
  EXPECT_EQ(settings.Sound, "garden birds");
  EXPECT_TRUE(Playing()) << "Play on start-up plays the sound added";
  EXPECT_EQ(Panel()->Logic().LoadedSound(), "garden birds");
  EXPECT_EQ(boxes.shown, std::vector<std::string>{});
  EXPECT_EQ(Contents(given), soundB) << "the file given is left as it was";
}

// A program that runs hears of the file from a later copy through its socket (as main() wires
// them): the sound is added and chosen, and a sound that plays goes on playing, the new one.
TEST_F(SoundFileTest, ARunningProgramAddsTheFileALaterCopyNames) {
  Start("[Setup]\nSound=rain\n");
  ASSERT_EQ(Chosen(), "rain");
  QTemporaryDir run;
  ASSERT_TRUE(run.isValid());
  SingleInstance first(run.path());
  ASSERT_TRUE(first.Claim());
  QObject::connect(&first, &SingleInstance::AddSoundRequested, app.get(), &Susurra::OpenSoundFile);
  Panel()->PlayButton->click();
  ASSERT_TRUE(Playing());

  const std::string given = Path("downloads/mine.chv");
  ASSERT_TRUE(WriteBytes(given, soundA));
  std::atomic<bool> done = false;
  bool answered = false;
  std::thread later([&] {
    answered = SingleInstance(run.path()).AskToAddSound(given);
    done = true;
  });
  while (!done) QCoreApplication::processEvents();
  later.join();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Chosen() == "mine"; }, 10000)) << Chosen();
  EXPECT_EQ(Contents(Sounds() + "/mine.chv"), soundA);
  EXPECT_EQ(settings.Sound, "mine");
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Panel()->Logic().LoadedSound(), "mine");
  EXPECT_EQ(boxes.shown, std::vector<std::string>{});
}

// A sound of the same name: the same bytes are the same sound, chosen without a question;
// otherwise the question, and the answer is what happens. A sound of the user's own is
// replaced in its file (its spelling kept); a shipped one is left where it is and the user's
// folder, looked in first, hides it; a sound in a folder looked in before the user's cannot
// be replaced from there, so the question does not offer it.
TEST_F(SoundFileTest, ANameThatIsTakenIsReplacedOrKeptBesideOnlyAsTheUserSays) {
  struct Case {
    const char* name;
    std::string folder;  // where the sound of that name is ("" for the shipped one)
    std::string file;    // its file there, and the bytes it has
    std::vector<uint8_t> bytes;
    std::string given;  // the file name given
    const char* answer;
    bool asked;
    bool replaceOffered;
    std::vector<std::string> filesAfter;  // in the user's folder
    std::string chosen;
    std::string newFile;  // in the user's folder, holding the given bytes ("" for none)
  };
  const std::vector<uint8_t> shippedRain = Contents(Shipped() + "/rain.chv");
  ASSERT_FALSE(shippedRain.empty());
  const Case cases[] = {
      {"the user's, replaced",
       "user",
       "mine.chv",
       soundA,
       "mine.chv",
       SoundAdding::kReplace,
       true,
       true,
       {"mine.chv"},
       "mine",
       "mine.chv"},
      {"the user's, kept beside",
       "user",
       "mine.chv",
       soundA,
       "mine.chv",
       SoundAdding::kKeepBoth,
       true,
       true,
       {"2 mine.chv", "mine.chv"},
       "2 mine",
       "2 mine.chv"},
      {"the user's, cancelled",
       "user",
       "mine.chv",
       soundA,
       "mine.chv",
       "Cancel",
       true,
       true,
       {"mine.chv"},
       "rain",
       ""},
      {"the user's, spelt otherwise, replaced",
       "user",
       "Mine.chv",
       soundA,
       "mine.chv",
       SoundAdding::kReplace,
       true,
       true,
       {"Mine.chv"},
       "mine",
       "Mine.chv"},
      {"the same bytes",
       "user",
       "mine.chv",
       soundB,
       "MINE.chv",
       "Cancel",
       false,
       false,
       {"mine.chv"},
       "mine",
       "mine.chv"},
      {"a shipped one, replaced",
       "",
       "rain.chv",
       shippedRain,
       "rain.chv",
       SoundAdding::kReplace,
       true,
       true,
       {"rain.chv"},
       "rain",
       "rain.chv"},
      {"a shipped one, kept beside",
       "",
       "rain.chv",
       shippedRain,
       "rain.chv",
       SoundAdding::kKeepBoth,
       true,
       true,
       {"2 rain.chv"},
       "2 rain",
       "2 rain.chv"},
      {"one looked in first",
       "first",
       "mine.chv",
       soundA,
       "mine.chv",
       SoundAdding::kReplace,
       true,
       false,
       {},
       "rain",
       ""},
      {"one looked in first, kept beside",
       "first",
       "mine.chv",
       soundA,
       "mine.chv",
       SoundAdding::kKeepBoth,
       true,
       false,
       {"2 mine.chv"},
       "2 mine",
       "2 mine.chv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Path("data"));
    fs::remove_all(Path("first"));
    fs::create_directories(Path("first"));
    const std::string folder = c.folder == "user"    ? Sounds()
                               : c.folder == "first" ? Path("first")
                                                     : Shipped();
    fs::create_directories(Sounds());
    if (!c.folder.empty()) {
      ASSERT_TRUE(WriteBytes(folder + "/" + c.file, c.bytes));
    }
    const std::string given = Path("downloads/" + c.given);
    ASSERT_TRUE(WriteBytes(given, soundB));
    boxes.shown.clear();
    boxes.buttons.clear();
    boxes.answer = c.answer;
    settings = TSettings{};
    Start("[Setup]\nSound=rain\n", {}, c.folder == "first");
    ASSERT_EQ(Chosen(), "rain");
    app->OpenSoundFile(given);
    QCoreApplication::processEvents();

    EXPECT_EQ(boxes.shown.size(), c.asked ? 1u : 0u);
    if (c.asked && !boxes.shown.empty()) {
      EXPECT_NE(boxes.shown[0].find("\"" + SoundNameOfFile(c.given) + "\""), std::string::npos)
          << boxes.shown[0];
      EXPECT_NE(boxes.shown[0].find(given), std::string::npos) << boxes.shown[0];
      const bool offered = std::find(boxes.buttons.begin(), boxes.buttons.end(),
                                     SoundAdding::kReplace) != boxes.buttons.end();
      EXPECT_EQ(offered, c.replaceOffered);
    }
    EXPECT_EQ(Files(Sounds()), c.filesAfter);
    if (!c.newFile.empty()) {
      EXPECT_EQ(Contents(Sounds() + "/" + c.newFile), soundB);
    }
    if (c.folder == "user" && c.newFile != c.file) {
      EXPECT_EQ(Contents(Sounds() + "/" + c.file), c.bytes) << "the user's own is kept";
    }
    EXPECT_EQ(Contents(Shipped() + "/rain.chv"), shippedRain) << "a shipped sound is never written";
    EXPECT_EQ(Chosen(), c.chosen);
    EXPECT_EQ(settings.Sound, c.chosen);
    EXPECT_TRUE(Loaded());
    app.reset();
  }
}

// What the player's loader refuses is refused with its own words, and nothing is written: not
// the sound, not even the user's sound folder. The path is only ever a file to read: a FIFO or
// a folder under a sound's name is refused without waiting on it.
TEST_F(SoundFileTest, AFileTheLoaderRefusesGetsItsBoxAndNothingIsWritten) {
  const std::string newer = Path("downloads/newer.chv");
  fs::copy_file(std::string(CHIRRAVA_FIXTURES_DIR) + "/newer.chv", newer);
  const std::string broken = Path("downloads/broken.chv");
  ASSERT_TRUE(WriteText(broken, "not a sound"));
  std::vector<uint8_t> truncated = soundA;
  truncated.resize(truncated.size() - 100);
  ASSERT_TRUE(WriteBytes(Path("downloads/short.chv"), truncated));
  ASSERT_EQ(::mkfifo(Path("downloads/pipe.chv").c_str(), 0600), 0);
  fs::create_directories(Path("downloads/folder.chv"));
  ASSERT_TRUE(WriteBytes(Path("downloads/a..b.chv"), soundA));

  // The loader's own box, as loading the sound from its folder says it.
  SearchPathSoundFiles downloads({Path("downloads")});
  auto loaderBox = [&downloads](const char* sound) {
    const SoundVerdict verdict = ExamineSound(downloads, sound);
    EXPECT_FALSE(verdict.Usable()) << sound;
    return verdict.caption.English() + ": " + verdict.Message().English();
  };
  const std::string nothing = "\nNothing was added to your sounds.";
  struct Case {
    std::string path;
    std::string box;  // the whole box, or the beginning of it when it ends with "..."
  } const cases[] = {
      {broken, loaderBox("broken") + nothing},
      {Path("downloads/short.chv"), loaderBox("short") + nothing},
      {newer, loaderBox("newer") + nothing},
      {Path("downloads/pipe.chv"),
       "Chirrava initdat: can't open .chv file\n" + Path("downloads/pipe.chv") + ": ..."},
      {Path("downloads/folder.chv"),
       "Chirrava initdat: can't open .chv file\n" + Path("downloads/folder.chv") + ": ..."},
      {Path("downloads/gone.chv"), "Chirrava initdat: can't open .chv file\n" +
                                       Path("downloads/gone.chv") + ": No such file or directory" +
                                       nothing},
      {Path("downloads/a..b.chv"),
       "Chirrava initdat: can't open .chv file\n" + Path("downloads/a..b.chv") + ": ..."},
  };
  Start("[Setup]\nSound=rain\n");
  const std::vector<std::string> listed = Listed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    boxes.shown.clear();
    app->OpenSoundFile(c.path);
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.shown.size(), 1u);
    if (c.box.size() > 3 && c.box.substr(c.box.size() - 3) == "...") {
      const std::string begin = c.box.substr(0, c.box.size() - 3);
      EXPECT_EQ(boxes.shown[0].substr(0, begin.size()), begin) << boxes.shown[0];
      EXPECT_EQ(boxes.shown[0].substr(boxes.shown[0].size() - nothing.size()), nothing);
    } else {
      EXPECT_EQ(boxes.shown[0], c.box);
    }
    EXPECT_FALSE(fs::exists(Path("data"))) << "something was written";
    EXPECT_EQ(Listed(), listed);
    EXPECT_EQ(Chosen(), "rain");
    EXPECT_EQ(settings.Sound, "rain");
    EXPECT_TRUE(Loaded()) << "the sound loaded stays loaded";
  }
}

}  // namespace
}  // namespace chv::test
