// The profile store on real files, in a private temporary folder that stands in for
// $XDG_CONFIG_HOME.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "platform/ini/profile_files.h"
#include "platform/ini/profile_store.h"
#include "tests/support/processes.h"
#include "tests/support/scoped_env.h"

namespace chv {
namespace {

namespace fs = std::filesystem;

using test::ReadText;
using test::ScopedEnv;
using test::WriteText;

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// Every entry under a folder with its content, to show that a failed write left nothing
// behind (no temporary, no change).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().lexically_relative(dir).string();  // links not followed
    entries[name] = e.is_regular_file() ? ReadText(e.path()) : std::string("<not a file>");
  }
  return entries;
}

enum class AtTheLimit { kWriteFails, kProcessDies };

// Runs in a death-test child under a file-size limit: exits 0 when the write failed, 1 when it
// claimed success. With SIGXFSZ ignored, write() past the limit fails with EFBIG, as on a full
// disk; with its default action, the process dies right there, as under kill -9.
[[noreturn]] void WriteWithFileSizeLimit(const std::string& path, const std::string& text,
                                         rlim_t limitBytes,
                                         AtTheLimit at = AtTheLimit::kWriteFails) {
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  ::signal(SIGXFSZ, at == AtTheLimit::kWriteFails ? SIG_IGN : SIG_DFL);
  const rlimit limit{limitBytes, limitBytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  PosixProfileFiles files;
  std::_Exit(files.WriteAtomically(path, text) ? 1 : 0);
}

class PosixProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/chirrava-profile-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    config.emplace("XDG_CONFIG_HOME", (root / "config").c_str());
  }
  void TearDown() override {
    config.reset();
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
      ::chmod(e.path().c_str(), 0700);  // so that a read-only folder can be removed
    fs::remove_all(root, ec);
  }

  fs::path root;
  fs::path profileDir() const { return root / "config" / "chirrava"; }
  std::optional<ScopedEnv> config;
};

TEST_F(PosixProfileTest, BareNameCreatesPrivateFolderAndFileThere) {
  PosixProfileFiles files;
  EXPECT_EQ(files.ProfileDirectory(), profileDir().string());
  ProfileStore store(files);
  const mode_t oldMask = ::umask(027);
  const bool written = store.WritePrivateProfileString("Setup", "Volume", "30", "chirrava.ini");
  ::umask(oldMask);
  ASSERT_TRUE(written);
  EXPECT_EQ(ModeOf(root / "config"), 0700u);
  EXPECT_EQ(ModeOf(profileDir()), 0700u);
  EXPECT_EQ(ModeOf(profileDir() / "chirrava.ini"), 0640u);  // a new file follows the umask
  EXPECT_EQ(Snapshot(profileDir()),
            (std::map<std::string, std::string>{{"chirrava.ini", "[Setup]\nVolume=30\n"}}));
  EXPECT_EQ(store.GetPrivateProfileInt("Setup", "Volume", 50, "Chirrava.ini"), 30);
}

TEST_F(PosixProfileTest, ExistingFileIsFoundWithoutRegardToCase) {
  fs::create_directories(profileDir());
  WriteText(profileDir() / "Chirrava.INI", "[Setup]\r\nVolume=30\r\n");
  PosixProfileFiles files;
  ProfileStore store(files);
  EXPECT_EQ(store.GetPrivateProfileInt("Setup", "Volume", 50, "chirrava.ini"), 30);
  ASSERT_TRUE(store.WritePrivateProfileString("Setup", "Tempo", "40", "chirrava.ini"));
  EXPECT_EQ(Snapshot(profileDir()), (std::map<std::string, std::string>{
                                        {"Chirrava.INI", "[Setup]\r\nVolume=30\r\nTempo=40\r\n"}}));
}

TEST_F(PosixProfileTest, ReplacingKeepsModeAndFollowsLinks) {
  PosixProfileFiles files;
  ProfileStore store(files);
  const fs::path real = root / "real.ini";
  const fs::path link = root / "link.ini";
  WriteText(real, "[Setup]\nVolume=30\n");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  fs::create_symlink("real.ini", link);  // relative, as users make them

  ASSERT_TRUE(store.WritePrivateProfileString("Setup", "Volume", "31", link.string()));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadText(real), "[Setup]\nVolume=31\n");
  EXPECT_EQ(ModeOf(real), 0640u);
  EXPECT_EQ(Snapshot(root).size(), 2u);  // no temporary left beside them
}

TEST_F(PosixProfileTest, FailedWritesLeaveEverythingAsItWas) {
  const std::string before = "; mine\n[Setup]\nVolume=30\n";
  struct Case {
    const char* what;
    void (*prepare)(const fs::path& dir, const std::string& text);
    std::string file;  // relative to the case's folder
  };
  const Case cases[] = {
      {"read-only file (mode without write bits, also for root)",
       [](const fs::path& d, const std::string& t) {
         WriteText(d / "s.ini", t);
         ::chmod((d / "s.ini").c_str(), 0444);
       },
       "s.ini"},
      {"a folder under the name",
       [](const fs::path& d, const std::string&) { fs::create_directory(d / "s.ini"); }, "s.ini"},
      {"a file where the folder should be",
       [](const fs::path& d, const std::string& t) { WriteText(d / "notadir", t); },
       "notadir/s.ini"},
      {"larger than a profile may be",
       [](const fs::path& d, const std::string& t) {
         WriteText(d / "s.ini", t);
         ASSERT_EQ(::truncate((d / "s.ini").c_str(), static_cast<off_t>(kMaxProfileFileBytes) + 1),
                   0);
       },
       "s.ini"},
  };
  PosixProfileFiles files;
  ProfileStore store(files);
  int n = 0;
  for (const auto& c : cases) {
    const fs::path dir = root / std::to_string(n++);
    fs::create_directory(dir);
    c.prepare(dir, before);
    const auto snapshot = Snapshot(dir);
    EXPECT_FALSE(store.WritePrivateProfileString("Setup", "Volume", "31", (dir / c.file).string()))
        << c.what;
    EXPECT_EQ(Snapshot(dir), snapshot) << c.what;
  }
}

TEST_F(PosixProfileTest, FolderWithoutWritePermissionFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  const fs::path dir = root / "locked";
  fs::create_directory(dir);
  WriteText(dir / "s.ini", "[Setup]\nVolume=30\n");
  ASSERT_EQ(::chmod(dir.c_str(), 0500), 0);
  PosixProfileFiles files;
  ProfileStore store(files);
  EXPECT_FALSE(store.WritePrivateProfileString("Setup", "Volume", "31", (dir / "s.ini").string()));
  EXPECT_EQ(ReadText(dir / "s.ini"), "[Setup]\nVolume=30\n");
}

// A write that cannot finish: the file size limit makes write() fail part-way with EFBIG, as
// a full disk fails with ENOSPC, or kills the writer there, as kill -9 could at any moment
// (it is set in a child so that the test process keeps writing normally). Either way the old
// file stays and nothing else is left in its folder.
TEST_F(PosixProfileTest, FullDiskOrAKillLeavesTheOldFileAndNoTemporary) {
  const struct {
    const char* what;
    AtTheLimit at;
    std::function<bool(int)> ends;
  } cases[] = {
      {"the write fails", AtTheLimit::kWriteFails, ::testing::ExitedWithCode(0)},
      {"the writer is killed", AtTheLimit::kProcessDies, ::testing::KilledBySignal(SIGXFSZ)},
  };
  const fs::path file = root / "s.ini";
  const std::string before = "[Setup]\nVolume=30\n";
  const std::string big = "[Setup]\nSound=" + std::string(64 * 1024, 'x') + "\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(file, before);
    EXPECT_EXIT(WriteWithFileSizeLimit(file.string(), big, 4096, c.at), c.ends, "");
    EXPECT_EQ(Snapshot(root), (std::map<std::string, std::string>{{"s.ini", before}}));
  }
}

TEST_F(PosixProfileTest, OddFilesReadAsMissing) {
  PosixProfileFiles files;
  ProfileStore store(files);
  ASSERT_EQ(::mkfifo((root / "fifo.ini").c_str(), 0600), 0);  // opening it must not block
  fs::create_directory(root / "dir.ini");
  for (const char* name : {"fifo.ini", "dir.ini", "absent.ini"})
    EXPECT_EQ(store.GetPrivateProfileInt("Setup", "Volume", 50, (root / name).string()), 50)
        << name;
}

// Two processes updating one file at once: each read-modify-write holds the file's lock, so
// neither loses a key the other wrote, and no lock or temporary file is left behind.
TEST_F(PosixProfileTest, TwoWritersLoseNoKey) {
  const std::string file = (root / "shared.ini").string();
  constexpr int kKeysEach = 40;
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      PosixProfileFiles files;
      ProfileStore store(files);
      bool ok = true;
      for (int k = 0; k < kKeysEach; ++k) {
        const std::string key = std::string(1, static_cast<char>('a' + w)) + std::to_string(k);
        ok = store.WritePrivateProfileString("Setup", key, std::to_string(k), file) && ok;
      }
      std::_Exit(ok ? 0 : 1);
    }
  }
  for (const pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write reported failure";
  }
  PosixProfileFiles files;
  ProfileStore store(files);
  int missing = 0;
  for (const char* w : {"a", "b"})
    for (int k = 0; k < kKeysEach; ++k)
      missing += store.GetPrivateProfileInt("Setup", w + std::to_string(k), -1, file) != k;
  EXPECT_EQ(missing, 0);
  const auto entries = Snapshot(root);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.begin()->first, "shared.ini");
}

TEST(DefaultProfileDirectory, FollowsXdgConfigHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/chirrava"},
      {"relative/cfg", "/home/u", "/home/u/.config/chirrava"},  // not absolute: ignored
      {"", "/home/u", "/home/u/.config/chirrava"},
      {nullptr, "/home/u", "/home/u/.config/chirrava"},
  };
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DefaultProfileDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
}  // namespace chv
