// Replacing a file whole, in a private temporary folder: links are written through, a writer
// killed mid-way leaves nothing behind for good (with an unnamed temporary nothing at all,
// with a named one nothing after the next write), and a living writer's temporary is never
// taken for stale.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "platform/files/replacement_file.h"
#include "tests/support/processes.h"

namespace chv {
namespace {

namespace fs = std::filesystem;
using Temporary = ReplacementFile::Temporary;
using test::ReadText;
using test::WriteText;

// Every entry of a folder: a file's content, a link's target, "<folder>" otherwise.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (e.is_symlink())
      entries[name] = "-> " + fs::read_symlink(e.path()).string();
    else
      entries[name] = e.is_regular_file() ? ReadText(e.path()) : std::string("<folder>");
  }
  return entries;
}

bool Replace(const fs::path& path, const std::string& text, std::string& error,
             Temporary temporary = Temporary::kUnnamedWherePossible) {
  ReplacementFile out(ReplacementFile::Sync::kFileAndFolder, temporary);
  if (!out.Open(path.string(), error)) return false;
  if (std::fwrite(text.data(), 1, text.size(), out.Stream()) != text.size()) return false;
  return out.Commit(error);
}

// Forks a writer that opens a replacement of path, writes a megabyte and flushes it, then is
// killed by SIGKILL before it can commit. Returns when it is dead.
void KilledWriter(const fs::path& path, Temporary temporary) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ReplacementFile out(ReplacementFile::Sync::kFileAndFolder, temporary);
    std::string error;
    if (!out.Open(path.string(), error)) std::_Exit(1);
    const std::string block(1 << 20, 'k');
    std::fwrite(block.data(), 1, block.size(), out.Stream());
    std::fflush(out.Stream());
    ::raise(SIGKILL);
    std::_Exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer did not start";
}

class ReplacementFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.Ok()); }
  test::TempDir dir_{"chirrava-replace"};
  const fs::path root{dir_.Path()};
};

// The file a link finally names gets the new text and keeps its mode; every link stays.
TEST_F(ReplacementFileTest, WritesThroughLinks) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> links;  // name -> target, made in this order
    std::string written;                       // the name given to Open
    std::string file;                          // the file that takes the text
    bool existed;
  };
  const Case cases[] = {
      {"a relative link", {{"out.wav", "real.wav"}}, "out.wav", "real.wav", true},
      {"an absolute link", {{"out.wav", "@/real.wav"}}, "out.wav", "real.wav", true},
      {"a chain of links into a subfolder",
       {{"a.wav", "sub/b.wav"}, {"sub/b.wav", "real.wav"}},
       "a.wav",
       "sub/real.wav",
       true},
      {"a dangling link: the file is made where it points",
       {{"out.wav", "made.wav"}},
       "out.wav",
       "made.wav",
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = root / std::to_string(n++);
    fs::create_directories(dir / "sub");
    if (c.existed) {
      WriteText(dir / c.file, "old");
      ASSERT_EQ(::chmod((dir / c.file).c_str(), 0640), 0);
    }
    for (const auto& [name, target] : c.links)
      fs::create_symlink(target[0] == '@' ? (dir / target.substr(2)).string() : target, dir / name);
    std::string error;
    ASSERT_TRUE(Replace(dir / c.written, "new", error)) << error;
    for (const auto& [name, target] : c.links) EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(ReadText(dir / c.file), "new");
    if (c.existed) {
      EXPECT_EQ(fs::status(dir / c.file).permissions() & fs::perms::mask, fs::perms(0640));
    }
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, c.links.size() + 2) << "something besides the links and the file";
  }
}

TEST_F(ReplacementFileTest, WhatIsNoRegularFileIsNotReplaced) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& dir);
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& d) { fs::create_directory(d / "out"); }},
      {"a FIFO", [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "out").c_str(), 0600), 0); }},
      {"a link to a folder",
       [](const fs::path& d) {
         fs::create_directory(d / "folder");
         fs::create_symlink("folder", d / "out");
       }},
      {"a loop of links",
       [](const fs::path& d) {
         fs::create_symlink("loop", d / "out");
         fs::create_symlink("out", d / "loop");
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = root / std::to_string(n++);
    fs::create_directories(dir);
    c.make(dir);
    const auto before = Snapshot(dir);
    std::string error;
    EXPECT_FALSE(Replace(dir / "out", "new", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Snapshot(dir), before);
  }
}

// A link in a shared sticky folder (as /tmp) that belongs to neither this user nor the folder's
// owner is not followed, as the kernel would not follow it for open(): nobody can have this
// user's files written through a link they planted there.
TEST_F(ReplacementFileTest, AStrangersLinkInASharedFolderIsNotFollowed) {
  const fs::path shared = root / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  WriteText(root / "mine.wav", "mine");
  const fs::path link = shared / "out.wav";
  fs::create_symlink(root / "mine.wav", link);
  if (::lchown(link.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "only root can give a link away";
  std::string error;
  EXPECT_FALSE(Replace(link, "new", error));
  EXPECT_NE(error.find(std::strerror(EACCES)), std::string::npos) << error;
  EXPECT_EQ(ReadText(root / "mine.wav"), "mine");
  EXPECT_TRUE(fs::is_symlink(link));
  // This user's own link there is followed.
  ASSERT_EQ(::lchown(link.c_str(), ::geteuid(), ::getegid()), 0);
  EXPECT_TRUE(Replace(link, "new", error)) << error;
  EXPECT_EQ(ReadText(root / "mine.wav"), "new");
}

// SIGKILL in the middle of a write. An unnamed temporary goes with the process; a named one
// stays until the next replacement of the same file, which removes it.
TEST_F(ReplacementFileTest, AKilledWriterLeavesNothingBehindForGood) {
  for (const Temporary temporary : {Temporary::kUnnamedWherePossible, Temporary::kNamed}) {
    const bool named = temporary == Temporary::kNamed;
    SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
    const fs::path dir = root / (named ? "named" : "unnamed");
    fs::create_directories(dir);
    WriteText(dir / "out.wav", "old");
    KilledWriter(dir / "out.wav", temporary);
    const auto left = Snapshot(dir);
    EXPECT_EQ(left.at("out.wav"), "old");
    EXPECT_EQ(left.size(), named ? 2u : 1u);
    std::string error;
    ASSERT_TRUE(Replace(dir / "out.wav", "new", error, temporary)) << error;
    EXPECT_EQ(Snapshot(dir), (std::map<std::string, std::string>{{"out.wav", "new"}}));
  }
}

// A writer still at work holds its temporary's lock: another replacement of the same file
// meanwhile leaves it alone, and the first writer's own replacement then still succeeds.
TEST_F(ReplacementFileTest, ALivingWritersTemporaryIsNotTakenForStale) {
  const fs::path target = root / "shared.ini";
  WriteText(target, "old");
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ReplacementFile out(ReplacementFile::Sync::kFileAndFolder, Temporary::kNamed);
    std::string error;
    char c = 0;
    const bool ok = out.Open(target.string(), error) && std::fputs("first", out.Stream()) >= 0 &&
                    std::fflush(out.Stream()) == 0 && ::write(ready[1], "r", 1) == 1 &&
                    ::read(go[0], &c, 1) == 1 && out.Commit(error);
    std::_Exit(ok ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  std::string error;
  EXPECT_TRUE(Replace(target, "second", error, Temporary::kNamed)) << error;
  EXPECT_EQ(Snapshot(root).size(), 2u) << "the first writer's temporary was removed";
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first writer failed";
  EXPECT_EQ(Snapshot(root), (std::map<std::string, std::string>{{"shared.ini", "first"}}));
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

// Only stale temporaries of this very file are removed: nothing else hidden beside it, and no
// other file's.
TEST_F(ReplacementFileTest, OnlyItsOwnStaleTemporariesAreRemoved) {
  KilledWriter(root / "out.wav", Temporary::kNamed);
  KilledWriter(root / "other.wav", Temporary::kNamed);
  ASSERT_EQ(Snapshot(root).size(), 2u);
  std::string otherTemporary;
  for (const auto& [name, text] : Snapshot(root))
    if (name.rfind(".other.wav.", 0) == 0) otherTemporary = name;
  ASSERT_FALSE(otherTemporary.empty());
  const std::map<std::string, std::string> kept = {
      {".out.wav.backup", "mine"},        // the user's own
      {".out.wav.chirrava-abc", "mine"},  // not a name we make
      {".out.wav.chirrava-abcdefg", "mine"},
      {".out.wav.chirrava-abc-ef", "mine"},
      {".out.wav.XYZ123", "mine"},  // an older program's temporary: not recognised
      {otherTemporary, std::string(1 << 20, 'k')},
  };
  for (const auto& [name, text] : kept)
    if (name != otherTemporary) WriteText(root / name, text);
  fs::create_symlink("out.wav.backup", root / ".out.wav.chirrava-Link00");
  std::string error;
  ASSERT_TRUE(Replace(root / "out.wav", "new", error)) << error;
  auto expected = kept;
  expected["out.wav"] = "new";
  expected[".out.wav.chirrava-Link00"] = "-> out.wav.backup";
  EXPECT_EQ(Snapshot(root), expected);
}

}  // namespace
}  // namespace chv
