#pragma once
// The one builder of sound files for the tests, the fuzzers' seeds and the end-to-end sound:
// formats, rules and samples made in code and written as the bytes of a .chv file, with ways
// to break any part of it.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/chv_file.h"

namespace chv::test {

// A rule that plays sample `sampleNo` whole, once and without a pause, and always goes on to
// rule 0 (nextA with pctA 100): to itself when it is rule 0.
TRule PlainRule(int16_t sampleNo = 0);

// An 8-bit sample of `len` bytes: a square-ish wave around 0x80 with an upward crossing every
// `period` bytes, so excerpts and grains always find their cuts.
std::vector<uint8_t> Wave8(size_t len, size_t period = 20);

// How loud a tone is at byte i, 0 to 1.
using Envelope = std::function<double(size_t i)>;
// An 8-bit tone of `len` bytes around 0x80: amplitude × envelope(i) × sin(2π hz i / rate).
std::vector<uint8_t> Tone8(size_t len, double hz, double amplitude, uint32_t rate,
                           const Envelope& envelope);
// Half-sine swells of `burst` bytes with as long a silence after each; one swell over the
// whole sample when burst is 0.
Envelope Bursts(size_t len, size_t burst);
// Linear fades of `fade` bytes at both ends of a sample of `len` bytes.
Envelope Fades(size_t len, double fade);

// A sound of that format, rules and samples, with its parsed format filled in the way the
// loader sees it.
ChvFile Sound(uint16_t channels, uint32_t rate, uint16_t bits, std::vector<TRule> rules,
              std::vector<std::vector<uint8_t>> samples);

// The usual fixture: 11,025 samples per second, 8 bits, mono, one rule, one sample.
ChvFile SimpleSound(size_t sampleBytes = 4000);

std::vector<uint8_t> Bytes(const ChvFile& file);

// A short test sound for the tests and a seed of the loader fuzzer: a chirp played whole with
// pans and level steps, and a low hum cut into excerpts and grains.
ChvFile ChirpSound();

// Named files for the fuzzers' seed corpus: each exercises another part of the loader.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SeedFiles();

// One small sound for each kind of rule (excerpt, grains, level, pan, pause, loops, counter,
// transitions), each kind alone, for the loader fuzzer's seeds.
std::vector<std::pair<std::string, std::vector<uint8_t>>> RuleKindFiles();

}  // namespace chv::test
