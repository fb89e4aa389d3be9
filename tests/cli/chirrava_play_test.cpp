// chirrava-play as a user and the tests of other tools run it: the trace format, rendering,
// and its errors.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/chv_file.h"
#include "tests/support/chv_builder.h"
#include "tests/support/processes.h"

namespace chv::test {
namespace {

const std::string kPlay = CHIRRAVA_PLAY_BIN;
const std::string kFixtures = CHIRRAVA_FIXTURES_DIR;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PlayCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "chirrava_play_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);  // what an earlier run left
    std::filesystem::create_directories(dir_);
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  ProcessResult Play(std::vector<std::string> args) {
    args.insert(args.begin(), kPlay);
    return RunCollecting(args);
  }
  // The names in the test's folder, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir_;
  TempDir logs_{"chirrava-play-logs"};  // what the players say, out of dir_
};

TEST_F(PlayCli, TracePrintsTheDocumentedLinesAndNothingElse) {
  const auto r = Play({kFixtures + "/chirp.chv", "--trace", "--buffers", "12", "--seed", "7"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto lines = Lines(r.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "open 11025 8 1");
  EXPECT_EQ(lines[1], "volume 64006400");  // level 50 on both channels
  const std::regex volume("volume [0-9a-f]{8}");
  const std::regex write("write ([0-7]) ([0-9]+) ([0-9]+) [0-9a-f]{8}");
  int sounds = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::smatch m;
    if (std::regex_match(lines[i], m, write)) {
      if (std::stoi(m[1]) < 4) ++sounds;
    } else {
      EXPECT_TRUE(std::regex_match(lines[i], volume)) << lines[i];
    }
  }
  EXPECT_EQ(sounds, 12);
  EXPECT_TRUE(std::regex_match(lines.back(), write));
  // The same seed gives the same stream; another seed another one.
  EXPECT_EQ(Play({kFixtures + "/chirp.chv", "--trace", "--buffers", "12", "--seed", "7"}).out,
            r.out);
  EXPECT_NE(Play({kFixtures + "/chirp.chv", "--trace", "--buffers", "12", "--seed", "8"}).out,
            r.out);
  // Only the seed's low 16 bits count, as --help says.
  EXPECT_EQ(Play({kFixtures + "/chirp.chv", "--trace", "--buffers", "12", "--seed", "65543"}).out,
            r.out);
}

TEST_F(PlayCli, TraceWriteLinesCarryLengthLoopsAndTheCrcOfTheBytes) {
  ChvFile f = SimpleSound(3001);
  f.rules[0].loopsFixed = 4;
  f.rules[0].pauseTempo = 600;  // 600 / 51 = 11 ms: not played
  const auto path = Write("one.chv", WriteChv(f));
  const auto r = Play({path, "--trace", "--buffers", "2", "--volume", "100", "--tempo", "50"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto& sample = f.samples[0];
  char expected[64];
  std::snprintf(expected, sizeof expected, "write 0 3000 4 %08lx",
                crc32(crc32(0, Z_NULL, 0), sample.data(), 3000));
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[1], "volume c800c800");
  EXPECT_EQ(lines[2], expected);
  EXPECT_EQ(lines[3], "write 1 3000 4 " + std::string(expected).substr(15));  // the same bytes
}

TEST_F(PlayCli, RenderWritesStereoSixteenBitOfTheAskedLength) {
  const std::string wav = dir_ + "/out.wav";
  const auto r =
      Play({kFixtures + "/chirp.chv", "--render", wav, "--seconds", "2.5", "--seed", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(wav, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 44u + 27563u * 4);  // 2.5 s at 11,025 frames a second, rounded
  auto le16 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(le16(22), 2);
  EXPECT_EQ(le16(24), 11025);
  EXPECT_EQ(le16(34), 16);
  // Not silence: the chirp is there.
  int loud = 0;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    loud += std::abs(static_cast<int16_t>(le16(i))) > 500;
  EXPECT_GT(loud, 1000);
}

TEST_F(PlayCli, LoadFailuresPrintTheLoaderMessageAndExitOne) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{Write("bad.chv", {'R', 'I', 'F', 'F'}), "--trace"}, "can't descend riff"},
      {{"no-such-sound", "--trace"}, "can't open .chv file"},
      {{"..", "--trace"}, "can't open .chv file"},
      {{Write("rules.chv",
              [] {
                ChvFile f = SimpleSound();
                f.rules[0].nextA = 9;
                return WriteChv(f);
              }()),
        "--render", dir_ + "/x.wav"},
       "nextA 9 is not a rule"},
  };
  for (const auto& c : cases) {
    const auto r = Play(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// What a failed rendering leaves: the target as it was, and nothing else in its folder.
TEST_F(PlayCli, FailedRendersLeaveTheTargetAsItWas) {
  const std::string chirp = kFixtures + "/chirp.chv";
  const struct {
    const char* what;
    const char* target;
    std::string shell;  // runs in dir_, with $PLAY and $CHIRP set
    int exitCode;
    const char* message;
  } cases[] = {
      // More than the 4 GiB a WAV file's sizes can count: refused before anything is written.
      {"past the format's limit", "out.wav",
       "exec \"$PLAY\" \"$CHIRP\" --render out.wav --seconds 1000000", 2,
       "more than a WAV file can hold"},
      // A write past the file-size limit fails with EFBIG instead of killing the player.
      {"file-size limit", "out.wav",
       "ulimit -f 64; exec \"$PLAY\" \"$CHIRP\" --render out.wav --seconds 60", 1,
       "File too large"},
      {"file-size limit, FLAC", "out.flac",
       "ulimit -f 64; exec \"$PLAY\" \"$CHIRP\" --render out.flac --seconds 600", 1,
       "File too large"},
      {"file-size limit, Ogg Vorbis", "out.ogg",
       "ulimit -f 64; exec \"$PLAY\" \"$CHIRP\" --render out.ogg --seconds 3000", 1,
       "File too large"},
      {"a folder as the target", "out.wav",
       "rm out.wav; mkdir out.wav; exec \"$PLAY\" \"$CHIRP\" --render out.wav", 1,
       "not a regular file"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const std::string old = Write(c.target, {'o', 'l', 'd'});
    const auto r = RunCollecting({"/bin/sh", "-c",
                                  "cd '" + dir_ + "' && PLAY='" + kPlay + "' CHIRP='" + chirp +
                                      "' && export PLAY CHIRP && " + c.shell});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(Entries(), std::vector<std::string>{c.target}) << c.what;
    if (std::filesystem::is_regular_file(old)) {
      std::ifstream in(old, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old") << c.what;
    }
  }
}

// A link as the target is written through: the file it names takes the rendering.
TEST_F(PlayCli, RenderWritesThroughALink) {
  const std::string real = Write("real.wav", {'o', 'l', 'd'});
  std::filesystem::create_symlink("real.wav", dir_ + "/link.wav");
  const auto r = Play({kFixtures + "/chirp.chv", "--render", dir_ + "/link.wav", "--seconds", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "/link.wav"));
  EXPECT_EQ(std::filesystem::file_size(real), 44u + 11025u * 4);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"link.wav", "real.wav"}));
}

// True when the process has a file open in folder (an unnamed one too: its link there reads
// "FOLDER/#INODE (deleted)").
bool HasFileOpenIn(pid_t pid, const std::string& folder) {
  std::error_code ec;
  for (const auto& fd :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
    if (target.rfind(folder + "/", 0) == 0) return true;
  }
  return false;
}

// kill -9 while rendering: the old file stays, and nothing else is left in its folder. FLAC
// and Ogg renderings may be longer than a WAV file can hold (97,391 s at the fixture's rate):
// they start as any other.
TEST_F(PlayCli, AKilledRenderLeavesNoTemporaryBehind) {
  for (const auto& [target, seconds] :
       {std::pair{"out.wav", "20000"}, std::pair{"out.flac", "200000"},
        std::pair{"out.ogg", "200000"}}) {
    SCOPED_TRACE(target);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Write(target, {'o', 'l', 'd'});
    Child play;
    std::string why;
    SpawnOptions o;
    o.stderrPath = logs_.Path() + "/" + target + ".err";
    ASSERT_TRUE(play.Start(
        {kPlay, kFixtures + "/chirp.chv", "--render", dir_ + "/" + target, "--seconds", seconds}, o,
        why))
        << why;
    // Killed as soon as its output is open, long before it is written.
    const std::string folder = std::filesystem::canonical(dir_).string();
    bool open = false;
    while (!open && play.Running()) open = HasFileOpenIn(play.Pid(), folder);
    ASSERT_TRUE(open) << "the rendering ended before it could be killed: "
                      << ReadText(o.stderrPath);
    play.Signal(SIGKILL);
    ASSERT_TRUE(play.Wait(std::chrono::seconds(20)));
    EXPECT_EQ(play.TermSignal(), SIGKILL);
    EXPECT_EQ(Entries(), std::vector<std::string>{target});
    std::ifstream in(dir_ + "/" + target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  }
}

// The environment of a player that plays without a sound server: SDL's dummy driver takes the
// sound at the real pace and sends it nowhere.
EnvChanges DummyOutput() {
  return {{"CHIRRAVA_AUDIO", std::string("sdl")},
          {"SDL_AUDIODRIVER", std::string("dummy")},
          {"LANG", std::string("C")},
          {"LC_ALL", std::nullopt},
          {"LC_CTYPE", std::nullopt}};
}

// While it plays, the player shows what plays on a terminal: one line, rewritten in place as
// the time passes, ended when Ctrl+C stops it.
TEST_F(PlayCli, ShowsWhatPlaysOnATerminal) {
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    for (const auto& [name, value] : DummyOutput())
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    const std::string sound = kFixtures + "/chirp.chv";
    execl(kPlay.c_str(), kPlay.c_str(), sound.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string shown;
  auto readFor = [&](std::chrono::milliseconds timeout, const std::string& until) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end &&
           (until.empty() || shown.find(until) == std::string::npos)) {
      pollfd p{terminal, POLLIN, 0};
      if (poll(&p, 1, 50) != 1) continue;
      char buffer[256];
      const ssize_t n = read(terminal, buffer, sizeof buffer);
      if (n <= 0) break;  // the player has gone
      shown.append(buffer, static_cast<size_t>(n));
    }
  };
  readFor(std::chrono::seconds(20), "0:00:02");
  kill(pid, SIGINT);
  readFor(std::chrono::seconds(20), "");
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  close(terminal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
  EXPECT_EQ(shown.rfind("\rPlaying chirp - 0:00:00\033[K\rPlaying chirp - 0:00:01\033[K", 0), 0u)
      << shown;
  EXPECT_NE(shown.find("\rPlaying chirp - 0:00:02\033[K"), std::string::npos) << shown;
  // The line is ended (the terminal turns the newline into \r\n) and nothing follows it.
  EXPECT_EQ(shown.substr(shown.size() - 2), "\r\n") << shown;
}

// ...and nothing at all where standard output is a pipe or a file: scripts read it.
TEST_F(PlayCli, ShowsNothingWhileItPlaysIntoAPipe) {
  Child play;
  SpawnOptions o;
  o.env = DummyOutput();
  o.stdoutPath = logs_.Path() + "/out";
  o.stderrPath = logs_.Path() + "/err";
  std::string why;
  ASSERT_TRUE(play.Start({kPlay, kFixtures + "/chirp.chv"}, o, why)) << why;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(play.Running()) << ReadText(o.stderrPath);
  play.Signal(SIGINT);
  ASSERT_TRUE(play.Wait(std::chrono::seconds(20)));
  EXPECT_EQ(play.ExitStatus(), 0) << ReadText(o.stderrPath);
  EXPECT_EQ(ReadText(o.stdoutPath), "");
  EXPECT_EQ(ReadText(o.stderrPath), "");
}

// The file's extension chooses its format; any other is refused with the list, before
// anything is written.
TEST_F(PlayCli, RenderWritesTheFormatItsExtensionNames) {
  const struct {
    const char* file;
    std::string magic;  // the file's first bytes
  } formats[] = {
      {"out.wav", "RIFF"}, {"out.flac", "fLaC"}, {"out.ogg", "OggS"}, {"OUT.OGA", "OggS"}};
  for (const auto& f : formats) {
    const std::string path = dir_ + "/" + f.file;
    const auto r = Play({kFixtures + "/chirp.chv", "--render", path, "--seconds", "3"});
    ASSERT_EQ(r.exitCode, 0) << f.file << ": " << r.err;
    EXPECT_EQ(r.out, "chirrava-play: rendered 3 s of chirp to " + path + "\n");
    std::ifstream in(path, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, f.magic) << f.file;
  }
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  for (const char* file : {"out.mp3", "out", "out.wav.gz"}) {
    const auto r = Play({kFixtures + "/chirp.chv", "--render", dir_ + "/" + file});
    EXPECT_EQ(r.exitCode, 2) << file;
    EXPECT_NE(r.err.find("WAV (.wav), FLAC (.flac) or Ogg Vorbis (.ogg, .oga)"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{});
}

// A FIFO where a sound is expected is refused at once, whether named by path or found by
// name in the current folder (searched first); opening it must not wait for a writer.
TEST_F(PlayCli, FifoAsASoundIsRefusedWithoutWaiting) {
  std::filesystem::remove(dir_ + "/cricket.chv");  // left by an earlier run
  ASSERT_EQ(::mkfifo((dir_ + "/cricket.chv").c_str(), 0600), 0);
  for (const std::string& sound : {dir_ + "/cricket.chv", std::string("cricket")}) {
    const auto r = RunCollecting(
        {"/bin/sh", "-c", "cd '" + dir_ + "' && exec '" + kPlay + "' '" + sound + "' --trace"});
    EXPECT_EQ(r.exitCode, 1) << sound;
    EXPECT_NE(r.err.find("can't open .chv file"), std::string::npos) << r.err;
  }
}

// Every way a sound cannot be opened says so with the loader's text, then which file it was
// and why; a sound of a newer format says what Play says.
TEST_F(PlayCli, LoadFailuresNameTheFileAndTheReason) {
  std::filesystem::create_directories(dir_ + "/folder.chv");
  const std::string big = Write("big.chv", std::vector<uint8_t>(9u << 20, 0));
  const std::string locked = Write("locked.chv", WriteChv(SimpleSound()));
  ::chmod(locked.c_str(), 0);
  const bool root = ::geteuid() == 0;  // reads anything: the permission case says nothing
  const struct {
    std::string sound;
    std::string said;
  } cases[] = {
      {"no-such-sound", "can't open .chv file no-such-sound.chv: not found in ."},
      {big, "can't open .chv file " + big + ": larger than 8388608 bytes"},
      {dir_ + "/folder.chv", "can't open .chv file " + dir_ + "/folder.chv: Is a directory"},
      {locked, root ? "" : "can't open .chv file " + locked + ": Permission denied"},
      {"..", "can't open .chv file ...chv: not a plain file name"},
      {std::string(40, 'a'), "can't open .chv file " + std::string(40, 'a') +
                                 ".chv: a sound name has at most 39 characters"},
      {kFixtures + "/newer.chv", "This sound requires an updated version of Chirrava."},
  };
  for (const auto& c : cases) {
    if (c.said.empty()) continue;
    const auto r = Play({c.sound, "--render", dir_ + "/out.wav"});
    EXPECT_EQ(r.exitCode, 1) << c.sound;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
  const auto empty = Play({"", "--trace"});
  EXPECT_EQ(empty.exitCode, 2);
  EXPECT_NE(empty.err.find("the sound name is empty"), std::string::npos) << empty.err;
}

TEST_F(PlayCli, BadOptionsExitTwoAndHelpExitsZero) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"--tempo", "128"},
                                                                {"--volume", "-1"},
                                                                {"--bogus"},
                                                                {"--seconds", "0", "--render", "x"},
                                                                {"--trace", "--render", "x.wav"},
                                                                {"a", "b", "--trace"},
                                                                {"--seed"}}) {
    const auto r = Play(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_NE(r.err.find("chirrava-play: "), std::string::npos);
  }
  // A length out of range says which lengths are taken.
  for (const char* seconds : {"1e8", "0", "-3", "nan"}) {
    const auto r =
        Play({kFixtures + "/chirp.chv", "--render", dir_ + "/x.flac", "--seconds", seconds});
    EXPECT_EQ(r.exitCode, 2) << seconds;
    EXPECT_NE(r.err.find("above 0 and at most 1000000"), std::string::npos) << r.err;
  }
  const auto help = Play({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--render"), std::string::npos);
}

}  // namespace
}  // namespace chv::test
