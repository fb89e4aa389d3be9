// chvtool import's time on recordings (bench/import_bench.sh makes the test set's minute-long
// ones): for each file the best of N runs of the whole import (read, measure, choose, build,
// make as loud as the shipped sounds) in process, against reading the same file once through
// libsndfile, which the import cannot do without.
//   import_bench [--runs N] RECORDING...
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/importer/importer.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Decodes the whole file; the seconds it lasts, or -1.
double Decode(const std::string& path, double& length) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return -1;
  std::vector<float> block(16384 * static_cast<size_t>(info.channels));
  sf_count_t frames = 0, got;
  while ((got = sf_readf_float(f, block.data(), 16384)) > 0) frames += got;
  sf_close(f);
  length = static_cast<double>(frames) / info.samplerate;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else
      files.push_back(a);
  }
  if (files.empty()) {
    std::fputs("usage: import_bench [--runs N] RECORDING...\n", stderr);
    return 2;
  }
  std::printf("| recording | length | kind | import (best of %d) | reading it | import / reading |\n"
              "|---|---|---|---|---|---|\n",
              runs);
  int status = 0;
  for (const std::string& path : files) {
    double importBest = 1e9, readBest = 1e9, length = 0;
    chv::importer::Result result;
    for (int r = 0; r < runs; ++r) {
      auto t0 = std::chrono::steady_clock::now();
      if (Decode(path, length) < 0) {
        std::fprintf(stderr, "import_bench: %s: cannot be read\n", path.c_str());
        return 1;
      }
      readBest = std::min(readBest, Seconds(t0));
      chv::importer::Failure failure;
      t0 = std::chrono::steady_clock::now();
      if (!chv::importer::Import(path, {}, {}, result, failure)) {
        std::fprintf(stderr, "import_bench: %s\n", failure.Text().c_str());
        status = 1;
        break;
      }
      importBest = std::min(importBest, Seconds(t0));
    }
    const size_t slash = path.rfind('/');
    std::printf("| %s | %.0f s | %s | %.2f s | %.3f s | %.0f |\n",
                slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1, length,
                chv::importer::KindName(result.made.kind), importBest, readBest,
                importBest / readBest);
    std::fflush(stdout);
  }
  return status;
}
