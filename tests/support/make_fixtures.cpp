// Writes the test fixtures (sound files made in code) into a folder; with --fuzz-seeds, the
// seeds of the loader fuzzer instead: the fixtures and one sound per kind of rule, each after
// the byte that the fuzzer takes for the tempo.
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/chv_builder.h"

namespace {

// The tempo the fuzzer's seeds start from (its first input byte).
constexpr uint8_t kSeedTempo = 50;

bool Put(const std::string& path, const std::vector<uint8_t>& bytes, bool tempoByte) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  const bool ok = f && (!tempoByte || std::fputc(kSeedTempo, f) != EOF) &&
                  std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f && std::fclose(f) != 0) return false;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const bool seeds = argc == 3 && std::strcmp(argv[1], "--fuzz-seeds") == 0;
  if (argc != 2 && !seeds) {
    std::fprintf(stderr, "usage: make_fixtures [--fuzz-seeds] DIR\n");
    return 2;
  }
  const std::string dir = argv[argc - 1];
  auto files = chv::test::SeedFiles();
  if (seeds) {
    auto kinds = chv::test::RuleKindFiles();
    files.insert(files.end(), kinds.begin(), kinds.end());
  }
  for (const auto& [name, bytes] : files) {
    const std::string path = dir + "/" + name;
    if (!Put(path, bytes, seeds)) {
      std::perror(path.c_str());
      return 1;
    }
  }
  return 0;
}
