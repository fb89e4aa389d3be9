#pragma once
// Builds small sound files in code for the tests: a format, rules and samples, written as the
// bytes of a .chv file, with ways to break any part of it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/chv_file.h"

namespace chv::test {

// A rule that plays sample `sampleNo` whole, once and without a pause, and always goes on to
// rule 0 (nextA with pctA 100): to itself when it is rule 0.
TRule PlainRule(int16_t sampleNo = 0);

// An 8-bit sample of `len` bytes: a square-ish wave around 0x80 with an upward crossing every
// `period` bytes, so excerpts and grains always find their cuts.
std::vector<uint8_t> Wave8(size_t len, size_t period = 20);

// The usual fixture: 11,025 samples per second, 8 bits, mono, one rule, one sample.
ChvFile SimpleSound(size_t sampleBytes = 4000);

std::vector<uint8_t> Bytes(const ChvFile& file);

}  // namespace chv::test

namespace chv::test {

// A short test sound for the tests and a seed of the loader fuzzer: a chirp played whole with
// pans and level steps, and a low hum cut into excerpts and grains.
ChvFile ChirpSound();

// Named files for the fuzzers' seed corpus: each exercises another part of the loader.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SeedFiles();

// One small sound for each kind of rule (excerpt, grains, level, pan, pause, loops, counter,
// transitions), each kind alone, for the loader fuzzer's seeds.
std::vector<std::pair<std::string, std::vector<uint8_t>>> RuleKindFiles();

}  // namespace chv::test
