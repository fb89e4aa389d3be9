// Memory over a night: a mix of a shipped sound and three layers rendered offline for eight
// hours of stream (into a sink that keeps nothing), the process's resident memory sampled
// every ten minutes of stream. The mix must not grow: the figure is the largest rise after the
// first sample.
//
//   mix_memory_bench [--hours H] [MAIN LAYER LAYER LAYER]   (shipped sound names)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine_host.h"
#include "platform/files/sound_files.h"
#include "platform/ui/stderr_message_boxes.h"
#include "platform/wave/layer_device.h"
#include "platform/wave/offline/offline_wave_out.h"
#include "settings/settings.h"

namespace chv {
namespace {

// Resident memory now, in kB.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Takes the frames and keeps nothing, so that only the mix's own memory shows.
class Discard final : public FrameSink {
 public:
  void WriteFrames(const int16_t* stereo, uint32_t frames) override {
    for (uint32_t i = 0; i < frames; ++i) sum_ += stereo[2 * i];
  }
  long long sum_ = 0;
};

int Main(int argc, char** argv) {
  double hours = 8;
  std::vector<std::string> sounds;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--hours" && i + 1 < argc)
      hours = std::atof(argv[++i]);
    else
      sounds.push_back(a);
  }
  if (sounds.empty()) sounds = {"rain", "fire", "crickets", "stream"};
  if (sounds.size() != 1 + kLayerCount || hours <= 0) {
    std::fprintf(stderr, "usage: mix_memory_bench [--hours H] MAIN LAYER LAYER LAYER\n");
    return 2;
  }
  SearchPathSoundFiles files(DefaultSoundSearchPath());
  Discard sink;
  OfflineWaveOut out(&sink);
  LayerWaveOut a(out), b(out), c(out);
  FixedClock clock(1);
  StderrMessageBoxes boxes("mix_memory_bench");
  const TSettings settings = DefaultSettings();
  MixHost host(out, {&a, &b, &c}, files, clock, boxes, settings);
  if (!host.engine.initdat(sounds[0])) return 1;
  for (int i = 0; i < kLayerCount; ++i)
    if (!host.mix.Layer(i).Load(sounds[static_cast<size_t>(i) + 1])) return 1;
  host.mix.bnplay();
  const uint32_t rate = host.engine.WaveFormat().nSamplesPerSec;
  const uint64_t step = uint64_t{rate} * 600;
  const auto steps = static_cast<int>(hours * 6 + 0.5);

  std::printf("%s + %s + %s + %s, %g hours of stream at %u Hz; resident memory every 10 min:\n",
              sounds[0].c_str(), sounds[1].c_str(), sounds[2].c_str(), sounds[3].c_str(), hours,
              rate);
  const auto start = std::chrono::steady_clock::now();
  long first = 0, highest = 0, lowest = 0;
  for (int k = 0; k <= steps; ++k) {
    if (k > 0) PlayOfflineFrames(out, host.queue, host.mix, step);
    const long kb = ResidentKb();
    if (k == 0) first = highest = lowest = kb;
    highest = std::max(highest, kb);
    lowest = std::min(lowest, kb);
    if (k % 6 == 0) std::printf("  %3d min: %ld kB\n", k * 10, kb);
  }
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  host.mix.bnstop();
  std::printf("after the first sample: +%ld kB at most (%ld to %ld kB); rendered in %.1f s, "
              "the headroom stage acted on %llu frames\n",
              highest - first, lowest, highest, took,
              static_cast<unsigned long long>(out.HeadroomLimited()));
  return 0;
}

}  // namespace
}  // namespace chv

int main(int argc, char** argv) {
  return chv::Main(argc, argv);
}
