#pragma once
// The sample generators: each makes one mono sample of the sounds of nature (a cricket's
// chirp, a frog's croak, rain, surf...) from a handful of named parameters and a seed. The
// same parameters and seed always give the same signal. chvtool turns the signal into the
// recipe's PCM format.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/synth/dsp.h"

namespace chv::synth {

struct ParamSpec {
  const char* name;
  double defaultValue;
  double min;
  double max;
  const char* help;
};

// Parameter values by name, every parameter of the generator present (defaults filled in).
class Params {
 public:
  void Set(std::string_view name, double value);
  // The value of a parameter the generator declares.
  double operator[](std::string_view name) const;
  int Int(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, double>> values_;
};

using GeneratorFn = Signal (*)(const Params& p, double rate, size_t frames, Rng& rng);

struct GeneratorSpec {
  const char* name;
  const char* help;
  std::vector<ParamSpec> params;  // every generator has "ms", its natural length
  GeneratorFn make;
};

const std::vector<GeneratorSpec>& Generators();
const GeneratorSpec* FindGenerator(std::string_view name);
const ParamSpec* FindParam(const GeneratorSpec& spec, std::string_view name);

// The defaults of spec with the given values set over them. The caller has checked names and
// ranges.
Params WithDefaults(const GeneratorSpec& spec,
                    const std::vector<std::pair<std::string, double>>& given);

// Runs a generator for `frames` frames at `rate`, seeded with `seed`, then takes out any DC
// and scales the result so that its largest magnitude is `peak`.
Signal Generate(const GeneratorSpec& spec, const Params& p, double rate, size_t frames,
                uint64_t seed, double peak);

}  // namespace chv::synth
