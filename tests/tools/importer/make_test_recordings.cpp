// Writes the importer's test set into a folder: make_test_recordings DIR [SECONDS [SEED]]
//   rain.flac calls.ogg calls.opus drone.wav voices.mp3 (SECONDS long, 60 by default; the
//   models' random draws seeded with SEED, 1 by default)
// The benchmark imports them; the tests make their own.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/tools/importer/test_recordings.h"

int main(int argc, char** argv) {
  using namespace chv::testset;
  if (argc < 2) {
    std::fputs("usage: make_test_recordings DIR [SECONDS [SEED]]\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  const double seconds = argc > 2 ? std::atof(argv[2]) : 60;
  const uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  struct Item {
    const char* name;
    Recording (*make)(double, uint64_t);
    Format format;
  };
  const Item items[] = {{"rain", Rain, Format::Flac},
                        {"calls", Calls, Format::Vorbis},
                        {"calls", Calls, Format::Opus},
                        {"drone", Drone, Format::Wav16},
                        {"voices", Voices, Format::Mp3}};
  for (const Item& item : items) {
    const Recording r = item.make(seconds, seed);
    const std::string path = dir + "/" + item.name + "." + Extension(item.format);
    std::string error;
    if (!Write(r, path, item.format, error)) {
      std::fprintf(stderr, "make_test_recordings: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
