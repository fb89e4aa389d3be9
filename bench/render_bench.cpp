// Offline rendering against two references, in one run:
//  - writing the same number of bytes with memset + write into the same folder (the floor set
//    by memory and the file system): rendering one hour should take at most 1.5 times as long;
//  - sox synthesising an hour of 8-bit mono pink noise at the sound's rate
//    (sox -n -r RATE -b 8 -c 1 out.wav synth 3600 pinknoise): rendering should be at least
//    50 times faster.
// Usage: render_bench CHIRRAVA_PLAY OUT_DIR SOUND...   (each SOUND a name or a .chv path)
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 3;
constexpr const char* kSeconds = "3600";

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs a command with its output discarded; returns the seconds it took, or -1.
double Timed(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const double start = Now();
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double took = Now() - start;
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

double WriteBaseline(const std::string& path, uint64_t bytes) {
  std::vector<char> block(1 << 20);
  const double start = Now();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return -1;
  for (uint64_t done = 0; done < bytes;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), bytes - done));
    std::memset(block.data(), static_cast<int>(done & 0xFF), n);
    if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) {
      ::close(fd);
      return -1;
    }
    done += n;
  }
  ::close(fd);
  return Now() - start;
}

template <typename F>
double Best(F&& run) {
  double best = -1;
  for (int i = 0; i < kRuns; ++i) {
    const double t = run();
    if (t < 0) return -1;
    if (best < 0 || t < best) best = t;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: render_bench CHIRRAVA_PLAY OUT_DIR SOUND...\n");
    return 2;
  }
  const std::string play = argv[1];
  const std::string dir = argv[2];
  const std::string wav = dir + "/bench-render.wav";
  const std::string raw = dir + "/bench-baseline.bin";
  const std::string noise = dir + "/bench-sox.wav";

  // sox's time for an hour of pink noise at each rate the sounds use (8-bit mono, like them).
  std::map<uint32_t, double> soxAt;
  auto sox = [&](uint32_t rate) {
    auto it = soxAt.find(rate);
    if (it != soxAt.end()) return it->second;
    ::unlink(noise.c_str());
    const double t = Timed({"sox", "-n", "-r", std::to_string(rate), "-b", "8", "-c", "1", noise,
                            "synth", kSeconds, "pinknoise"});
    ::unlink(noise.c_str());
    return soxAt[rate] = t;
  };

  std::printf("%-12s %6s %9s %9s %8s %9s %8s\n", "sound", "rate", "render s", "write s",
              "ren/wri", "sox s", "sox/ren");
  double worstWrite = 0;
  double worstSox = 1e9;
  for (int i = 3; i < argc; ++i) {
    const std::string sound = argv[i];
    // Each run writes a new file: truncating the last one's pages is not part of the work.
    const double render = Best([&] {
      ::unlink(wav.c_str());
      return Timed({play, sound, "--render", wav, "--seconds", kSeconds, "--seed", "1"});
    });
    struct stat st {};
    uint8_t header[28] = {};
    std::FILE* f = std::fopen(wav.c_str(), "rb");
    const bool read = f && std::fread(header, 1, sizeof header, f) == sizeof header;
    if (f) std::fclose(f);
    if (render < 0 || !read || ::stat(wav.c_str(), &st) != 0) {
      std::fprintf(stderr, "render_bench: rendering %s failed\n", sound.c_str());
      return 1;
    }
    const uint32_t rate = header[24] | header[25] << 8 | header[26] << 16 |
                          static_cast<uint32_t>(header[27]) << 24;
    const double write = Best([&] {
      ::unlink(raw.c_str());
      return WriteBaseline(raw, static_cast<uint64_t>(st.st_size));
    });
    const double noiseTime = sox(rate);
    const std::string name = sound.substr(sound.rfind('/') + 1);
    std::printf("%-12s %6u %9.3f %9.3f %8.2f %9.3f %8.1f\n", name.c_str(), rate, render, write,
                render / write, noiseTime, noiseTime / render);
    worstWrite = std::max(worstWrite, render / write);
    if (noiseTime > 0) worstSox = std::min(worstSox, noiseTime / render);
  }
  ::unlink(wav.c_str());
  ::unlink(raw.c_str());
  std::printf("\nworst render/write: %.2f (goal: at most 1.5)\n", worstWrite);
  if (soxAt.empty() || worstSox == 1e9)
    std::printf("sox not available: no sox ratio\n");
  else
    std::printf("worst sox/render at the same rate: %.1f (goal: at least 50)\n", worstSox);
  return 0;
}
