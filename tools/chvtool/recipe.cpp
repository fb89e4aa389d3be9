/*
 * Turns a TOML recipe, given as text or as a file, into the bytes of a sound file plus its parsed
 * form, rule labels and sample names. Builder does the work: Run first reads the tables into plain
 * recipe structs, then resolves references between rules and samples, then makes the audio and
 * writes the file. Problems go to a shared Diagnostics with their place in the recipe, and reading
 * carries on past most of them so that one run reports many. Run checks for errors between the
 * stages, and the later stages rely on that: they dereference generators and use format values
 * without testing them again. The finished bytes are parsed back and validated before success is
 * returned.
 */
#include "tools/chvtool/recipe.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/files/sound_files.h"
#include "tools/chvtool/convert.h"
#include "tools/chvtool/loudness.h"
#include "tools/chvtool/wav_io.h"
#include "tools/synth/generators.h"

namespace chv::tool {

namespace {

// The peak, as a fraction of full scale, of a generated sample whose recipe gives none. When a
// loudness is asked for as well, this is just the level from which the loudness step starts.
constexpr double kDefaultPeak = 0.9;
// A recipe is a page of text; anything far larger is not one.
constexpr size_t kMaxRecipeBytes = 1u << 20;
// Used by FadeTail. At 22050 Hz it comes to 110 frames, the fraction of 110.25 being dropped.
constexpr double kTrimFadeMs = 5.0;
// Generated samples rise from the midpoint and fall back to it over this long, so that a
// sample played whole starts and ends without a step.
constexpr double kDefaultFadeMs = 3.0;
// The true peak a sample made to a loudness may reach, as heard at 48 kHz; with the 8-bit
// rounding it stays below -1 dBTP.
constexpr double kLoudnessCeilingDb = -1.4;

// A reference to a rule or sample that may be written as an index or as a name.
struct Ref {
  // Tells which of index and name holds the reference; the other keeps its default.
  bool byName = false;
  int64_t index = 0;
  std::string name;
  // The place of the value itself, kept because Resolve reports a bad reference long after the
  // table was read.
  Where where;
};

// A further generator mixed into a generated sample, at a level relative to the first.
struct Layer {
  Where where;
  // Points into the synth library's own list and is not owned. It stays null after a missing or
  // unknown generator, but that also records an error, so Run stops before MakeSample dereferences
  // it.
  const synth::GeneratorSpec* generator = nullptr;
  std::vector<std::pair<std::string, double>> params;
  // Empty until ReadSample fills it in from the sample's seed: a sample with seed 1 gives its
  // layers 1001, 1002 and so on. MakeSample dereferences it without a test.
  std::optional<uint64_t> seed;
  double gainDb = 0;
};

// One [[sample]] table as read. ReadSample insists on exactly one of wav and generator. The
// optional fields tell "not given" from a value, because their defaults differ between a recording
// and a generated sample.
struct SampleRecipe {
  Where where;
  std::vector<Layer> layers;
  std::string name;
  std::string wav;
  const synth::GeneratorSpec* generator = nullptr;
  std::vector<std::pair<std::string, double>> params;
  uint64_t seed = 0;
  // A fraction of full scale, 0.001 to 1. Without a loudness the sample is scaled to it; with one
  // it also serves as the true peak ceiling, unless a recording has a limit of its own.
  std::optional<double> peak;
  std::optional<double> loudness;
  // When not given, a generated sample fades over kDefaultFadeMs and a recording does not fade.
  std::optional<double> fadeMs;
  std::optional<double> gainDb;    // a recording's level changed by this much (dB)
  std::optional<double> limitDb;   // a recording's true peak held at or below this (dBTP)
  std::optional<double> phaseDeg;  // a recording's phase turned by this much
  bool cleanCrossings = false;
  std::optional<int64_t> frames;
  double fromMs = 0;
  std::optional<double> lengthMs;
  bool dither = false;
  // Raw bytes appended after the audio as they stand, once trimming and fading are done.
  std::vector<uint8_t> trailing;
};

// One [[rule]] table as read. References are held apart from the rule's words until every table is
// known; Run then checks them and writes the resolved indices into the rule.
struct RuleRecipe {
  Where where;
  std::string label;
  TRule rule;
  std::array<int16_t, 4> reserved{};
  // A slot left empty is not checked by Run, and its word in the rule keeps the value TRule starts
  // with.
  std::optional<Ref> refs[4];  // nextA, nextB, nextC, sampleNo when given
};

// The [format] table as read. Numbers stay 64 bits wide, as TOML gives them; ReadFormat checks
// their ranges, so Run can narrow them without loss.
struct FormatRecipe {
  Where where;
  int64_t rate = 0, bits = 0, channels = 0;
  bool vers = true;
  int64_t version = 1, versFlags = 0;
  // A complete format body in place of the one MakeFmtBody would make. Run accepts it if it agrees
  // with rate, bits and channels.
  std::optional<std::vector<uint8_t>> body;
};

// Serves one recipe: Run adds to format_, samples_ and rules_ without clearing them, so a second
// call would mix two recipes. The diagnostics and the reader are held by reference and must
// outlive the Builder.
class Builder {
 public:
  Builder(std::string file, std::string baseDir, Diagnostics& diags, const AudioReader& reader)
      : file_(std::move(file)), baseDir_(std::move(baseDir)), diags_(diags), reader_(reader) {}

  bool Run(std::string_view text, BuiltSound& out);

 private:
  Where At(const toml::source_region& s) const {
    return Where{file_, s.begin.line, s.begin.column};
  }
  // Errors about a value use the node's place, while errors about an unknown key use the key's own
  // source region, so that the message points at the word to change.
  Where At(const toml::node& n) const { return At(n.source()); }
  void Error(const Where& w, std::string text) { diags_.Error(w, std::move(text)); }

  void ReadFormat(const toml::table& t);
  void ReadSample(const toml::table& t, size_t index);
  const synth::GeneratorSpec* ReadGenerator(const toml::table& t);
  bool ReadParam(const synth::GeneratorSpec& g, const toml::key& key, const toml::node& node,
                 std::vector<std::pair<std::string, double>>& params);
  void ReadLayer(const toml::table& t, Layer& layer);
  void ReadRule(const toml::table& t, size_t index);
  std::optional<int64_t> Integer(const toml::node& n, const std::string& what, int64_t lo,
                                 int64_t hi);
  std::optional<double> Number(const toml::node& n, const std::string& what, double lo, double hi);
  std::optional<std::string> String(const toml::node& n, const std::string& what);
  std::optional<std::vector<uint8_t>> Hex(const toml::node& n, const std::string& what);

  bool MakeSample(const SampleRecipe& s, size_t index, std::vector<uint8_t>& bytes);
  std::optional<int16_t> Resolve(const Ref& ref, bool sample);
  void Validate(const ChvFile& file);

  std::string file_;
  std::string baseDir_;
  Diagnostics& diags_;
  const AudioReader& reader_;
  FormatRecipe format_;
  bool haveFormat_ = false;
  std::vector<SampleRecipe> samples_;
  std::vector<RuleRecipe> rules_;
};

std::string Quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Join(const std::vector<std::string>& items) {
  std::string s;
  for (const std::string& i : items) s += (s.empty() ? "" : ", ") + i;
  return s;
}

// The rule field word a key names, or -1.
int FieldWord(std::string_view key) {
  for (int w = 0; w < kRuleWordsUsed; ++w)
    if (key == RuleFieldName(w)) return w;
  return -1;
}

// Looks first for a field that differs in case alone and suggests its proper spelling; failing
// that, it lists the fields a rule may have.
std::string UnknownRuleField(std::string_view key) {
  std::string text = "unknown rule field " + Quote(key);
  for (int w = 0; w < kRuleWordsUsed; ++w)
    if (Lower(key) == Lower(RuleFieldName(w)))
      return text + " (did you mean " + Quote(RuleFieldName(w)) + "?)";
  return text + " (fields: label, " + [] {
    std::vector<std::string> names;
    for (int w = 0; w < kRuleWordsUsed; ++w) names.emplace_back(RuleFieldName(w));
    return Join(names);
  }() + ", reserved)";
}

// Reads a whole number within lo to hi, both included. A TOML float such as 1.0 is refused. On
// failure the error is already reported, so callers simply keep their default and go on.
std::optional<int64_t> Builder::Integer(const toml::node& n, const std::string& what, int64_t lo,
                                        int64_t hi) {
  const auto* v = n.as_integer();
  if (!v) {
    Error(At(n), what + " must be a whole number");
    return std::nullopt;
  }
  const int64_t x = v->get();
  if (x < lo || x > hi) {
    Error(At(n), what + " is " + std::to_string(x) + "; it must lie in " + std::to_string(lo) +
                     " to " + std::to_string(hi));
    return std::nullopt;
  }
  return x;
}

// Reads a number within lo to hi, both included, and takes whole numbers too, so that a recipe may
// say 1 as well as 1.0. Failure is reported here, as in Integer.
std::optional<double> Builder::Number(const toml::node& n, const std::string& what, double lo,
                                      double hi) {
  double x;
  if (const auto* i = n.as_integer())
    x = static_cast<double>(i->get());
  else if (const auto* f = n.as_floating_point())
    x = f->get();
  else {
    Error(At(n), what + " must be a number");
    return std::nullopt;
  }
  // Written as a negated range test because TOML allows nan: every comparison with it is false, so
  // x < lo || x > hi would let it through.
  if (!(x >= lo && x <= hi)) {
    // A stream prints 0.001 as it is, where std::to_string would print 0.001000.
    std::ostringstream msg;
    msg << what << " is " << x << "; it must lie in " << lo << " to " << hi;
    Error(At(n), msg.str());
    return std::nullopt;
  }
  return x;
}

std::optional<std::string> Builder::String(const toml::node& n, const std::string& what) {
  const auto* v = n.as_string();
  if (!v) {
    Error(At(n), what + " must be a string");
    return std::nullopt;
  }
  return v->get();
}

// Reads pairs of hexadecimal digits in either case with nothing between them: "0aFF" gives the
// bytes 10 and 255. An empty string gives an empty vector, which differs from the nullopt of a
// failure.
std::optional<std::vector<uint8_t>> Builder::Hex(const toml::node& n, const std::string& what) {
  const auto text = String(n, what);
  if (!text) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  std::vector<uint8_t> bytes;
  // The loop below takes two digits at a time, so an odd length has to be refused first.
  if (text->size() % 2 != 0) {
    Error(At(n), what + " must be pairs of hexadecimal digits");
    return std::nullopt;
  }
  for (size_t i = 0; i < text->size(); i += 2) {
    const int hi = digit((*text)[i]), lo = digit((*text)[i + 1]);
    if (hi < 0 || lo < 0) {
      Error(At(n), what + " must be pairs of hexadecimal digits");
      return std::nullopt;
    }
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return bytes;
}

void Builder::ReadFormat(const toml::table& t) {
  // Set before the fields are checked, so that a faulty [format] is not also reported as missing
  // by Run.
  haveFormat_ = true;
  format_.where = At(t);
  // Each is set only once its value has been accepted. These three fields have no default, and the
  // zeros in format_ must not reach the sample code, where the rate and the frame size are
  // divisors.
  bool rate = false, bits = false, channels = false;
  for (auto&& [key, node] : t) {
    const std::string k(key.str());
    if (k == "rate") {
      if (auto v = Integer(node, "rate", kMinSampleRate, kMaxSampleRate))
        format_.rate = *v, rate = true;
    } else if (k == "bits") {
      if (auto v = Integer(node, "bits", 8, 16)) {
        // The range check lets through values such as 12, which are refused here.
        if (*v != 8 && *v != 16)
          Error(At(node), "bits must be 8 or 16");
        else
          format_.bits = *v, bits = true;
      }
    } else if (k == "channels") {
      if (auto v = Integer(node, "channels", 1, 2)) format_.channels = *v, channels = true;
    } else if (k == "vers") {
      if (const auto* b = node.as_boolean())
        format_.vers = b->get();
      else
        Error(At(node), "vers must be true or false");
    } else if (k == "version") {
      if (auto v = Integer(node, "version", 0, 255)) format_.version = *v;
    } else if (k == "versFlags") {
      if (auto v = Integer(node, "versFlags", 0, 255)) format_.versFlags = *v;
    } else if (k == "body") {
      format_.body = Hex(node, "body");
    } else {
      Error(At(key.source()),
            "unknown format field " + Quote(k) +
                " (fields: rate, bits, channels, version, versFlags, vers, body)");
    }
  }
  if (!rate) Error(format_.where, "the format needs a rate (samples per second)");
  if (!bits) Error(format_.where, "the format needs bits (8 or 16)");
  if (!channels) Error(format_.where, "the format needs channels (1 or 2)");
}

// Returns null both when the key is absent and when its value is bad, but reports only the second.
// Callers that must tell the two apart test t.contains("generator").
const synth::GeneratorSpec* Builder::ReadGenerator(const toml::table& t) {
  const toml::node* g = t.get("generator");
  if (!g) return nullptr;
  const auto name = String(*g, "generator");
  if (!name) return nullptr;
  const synth::GeneratorSpec* spec = synth::FindGenerator(*name);
  if (!spec) {
    std::vector<std::string> names;
    for (const auto& s : synth::Generators()) names.emplace_back(s.name);
    Error(At(*g), "unknown generator " + Quote(*name) + " (generators: " + Join(names) + ")");
  }
  return spec;
}

// Looks the key up among the generator's own parameters and checks the value against that
// parameter's range. Parameters the recipe leaves out are not added here; MakeSample passes the
// list through synth::WithDefaults.
bool Builder::ReadParam(const synth::GeneratorSpec& g, const toml::key& key, const toml::node& node,
                        std::vector<std::pair<std::string, double>>& params) {
  const std::string k(key.str());
  const synth::ParamSpec* ps = synth::FindParam(g, k);
  if (!ps) {
    std::vector<std::string> names;
    for (const auto& p : g.params) names.emplace_back(p.name);
    Error(At(key.source()), "unknown parameter " + Quote(k) + " of generator " + Quote(g.name) +
                                " (parameters: " + Join(names) + ")");
    return false;
  }
  const auto v = Number(node, k, ps->min, ps->max);
  if (v) params.emplace_back(k, *v);
  return v.has_value();
}

// Reads one [[sample.layer]] table. The names seed and gain belong to the layer itself, and other
// keys are taken as parameters of its generator. If the generator is unknown they are passed over,
// since they cannot be judged and the generator's own error is already reported.
void Builder::ReadLayer(const toml::table& t, Layer& layer) {
  layer.where = At(t);
  layer.generator = ReadGenerator(t);
  if (!t.contains("generator")) Error(layer.where, "a layer needs generator = \"NAME\"");
  for (auto&& [key, node] : t) {
    const std::string k(key.str());
    if (k == "generator") continue;
    if (k == "seed") {
      if (auto v = Integer(node, "seed", 0, 0xFFFFFFFFll)) layer.seed = static_cast<uint64_t>(*v);
    } else if (k == "gain") {
      // In dB relative to the sample's first generator: -20 mixes the layer in at a tenth of its
      // amplitude.
      if (auto v = Number(node, "gain", -60, 20)) layer.gainDb = *v;
    } else if (layer.generator) {
      ReadParam(*layer.generator, key, node, layer.params);
    }
  }
}

void Builder::ReadSample(const toml::table& t, size_t index) {
  SampleRecipe s;
  s.where = At(t);
  // The default seed follows the sample's position, so samples that give no seed do not share one,
  // and moving a sample within the recipe changes its default.
  s.seed = index + 1;
  const std::string what = "sample " + std::to_string(index);
  // The generator decides which other keys are parameters, so find it first.
  s.generator = ReadGenerator(t);
  for (auto&& [key, node] : t) {
    const std::string k(key.str());
    if (k == "generator") continue;
    if (k == "name") {
      if (auto v = String(node, "name")) s.name = *v;
    } else if (k == "wav") {
      if (auto v = String(node, "wav")) s.wav = *v;
    } else if (k == "seed") {
      if (auto v = Integer(node, "seed", 0, 0xFFFFFFFFll)) s.seed = static_cast<uint64_t>(*v);
    } else if (k == "peak") {
      s.peak = Number(node, "peak", 0.001, 1.0);
    } else if (k == "loudness") {
      s.loudness = Number(node, "loudness", -60, -1);
    } else if (k == "fadeMs") {
      s.fadeMs = Number(node, "fadeMs", 0, 1000);
    } else if (k == "gain" && !t.contains("generator")) {
      // For a recording only. Under a generated sample gain, limit and phase fall through to
      // ReadParam, so a generator may use these names for parameters of its own.
      s.gainDb = Number(node, "gain", -60, 40);
    } else if (k == "limit" && !t.contains("generator")) {
      s.limitDb = Number(node, "limit", -40, 0);
    } else if (k == "phase" && !t.contains("generator")) {
      s.phaseDeg = Number(node, "phase", -360, 360);
    } else if (k == "cleanCrossings") {
      if (const auto* b = node.as_boolean())
        s.cleanCrossings = b->get();
      else
        Error(At(node), "cleanCrossings must be true or false");
    } else if (k == "frames") {
      s.frames = Integer(node, "frames", 1, 1 << 24);
    } else if (k == "fromMs") {
      if (auto v = Number(node, "fromMs", 0, 1e9)) s.fromMs = *v;
    } else if (k == "lengthMs") {
      s.lengthMs = Number(node, "lengthMs", 0.001, 1e9);
    } else if (k == "dither") {
      if (const auto* b = node.as_boolean())
        s.dither = b->get();
      else
        Error(At(node), "dither must be true or false");
    } else if (k == "trailing") {
      if (auto v = Hex(node, "trailing")) s.trailing = *v;
    } else if (k == "layer") {
      const auto* a = node.as_array();
      // Checking that the array holds tables is what makes the as_table() dereference below valid.
      if (!a || !a->is_array_of_tables() || !t.contains("generator")) {
        Error(At(node), "layers are [[sample.layer]] tables under a generated sample");
        continue;
      }
      for (size_t i = 0; i < a->size(); ++i) {
        Layer layer;
        ReadLayer(*a->get(i)->as_table(), layer);
        s.layers.push_back(std::move(layer));
      }
    } else if (s.generator) {
      // The fixed field names were matched above, so a generator's parameter is reached only under
      // a name that none of them takes.
      ReadParam(*s.generator, key, node, s.params);
    } else if (!t.contains("generator")) {
      // Reached only without a generator key. When the key is there but its value is bad, that one
      // error stands for the whole table.
      Error(At(key.source()),
            "unknown sample field " + Quote(k) +
                " (fields: name, wav or generator and its parameters, seed, peak, loudness, "
                "fadeMs, cleanCrossings, frames, fromMs, lengthMs, dither, gain, limit, phase)");
    }
  }
  // Layers without a seed of their own get one from the sample's, whatever the key order.
  for (size_t i = 0; i < s.layers.size(); ++i)
    if (!s.layers[i].seed) s.layers[i].seed = s.seed * 1000 + i + 1;
  // Tests for the keys rather than the values read, so that a wav of the wrong type is not also
  // reported as missing. Equal flags mean both were given or neither.
  const bool hasWav = t.contains("wav"), hasGen = t.contains("generator");
  if (hasWav == hasGen)
    Error(s.where, what + " needs either wav = \"FILE.wav\" or generator = \"NAME\"");
  // toml++ keeps the keys of a table sorted, so [format] has been read before any sample, wherever
  // it stands in the recipe.
  if (hasWav && (t.contains("loudness") || t.contains("fadeMs") || t.contains("cleanCrossings")) &&
      haveFormat_ && format_.channels != 1)
    Error(s.where, what +
                       ": loudness, fadeMs and cleanCrossings shape a recording in a mono "
                       "format only");
  if (hasGen && (t.contains("fromMs") || t.contains("lengthMs")))
    Error(s.where,
          what + ": fromMs and lengthMs cut WAV files; a generator's length is its ms or frames");
  // Names must be unique because Resolve takes the first match. Comparing with the earlier samples
  // is enough, as this one is added last.
  if (!s.name.empty()) {
    for (const SampleRecipe& other : samples_)
      if (other.name == s.name)
        Error(s.where, "two samples are named " + Quote(s.name) + " (the other at line " +
                           std::to_string(other.where.line) + ")");
  }
  // Added even when it has errors, so that positions in samples_ stay those of the recipe for
  // later checks and messages.
  samples_.push_back(std::move(s));
}

// Reads plain fields straight into the rule's words. The three next rules and the sample number
// are also noted as references, to be resolved by Run.
void Builder::ReadRule(const toml::table& t, size_t index) {
  RuleRecipe r;
  r.where = At(t);
  const std::string what = "rule " + std::to_string(index);
  for (auto&& [key, node] : t) {
    const std::string k(key.str());
    if (k == "label") {
      if (auto v = String(node, "label")) {
        // An empty label in RuleRecipe means that the rule has none, so a recipe may not give one.
        if (v->empty()) Error(At(node), "a label must not be empty");
        r.label = *v;
      }
      continue;
    }
    if (k == "reserved") {
      const auto* a = node.as_array();
      if (!a || a->size() != 4) {
        Error(At(node), "reserved must be an array of 4 whole numbers");
        continue;
      }
      for (size_t i = 0; i < 4; ++i)
        if (auto v = Integer(*a->get(i), "reserved", -32768, 32767))
          r.reserved[i] = static_cast<int16_t>(*v);
      continue;
    }
    const int w = FieldWord(k);
    if (w < 0) {
      Error(At(key.source()), UnknownRuleField(k));
      continue;
    }
    // The slot in RuleRecipe::refs for a field that refers to something, or -1. The order must
    // match the words array in Run, which writes the resolved values back.
    const int refSlot = w == kWordNextA      ? 0
                        : w == kWordNextB    ? 1
                        : w == kWordNextC    ? 2
                        : w == kWordSampleNo ? 3
                                             : -1;
    // A name cannot be looked up yet: the label may belong to a rule further down, and the samples
    // are read after the rules.
    if (refSlot >= 0 && node.is_string()) {
      Ref ref;
      ref.byName = true;
      ref.name = node.as_string()->get();
      ref.where = At(node);
      r.refs[refSlot] = ref;
      continue;
    }
    if (refSlot >= 0 && !node.is_integer()) {
      Error(At(node), k + (refSlot == 3 ? " must be a sample index or a sample name"
                                        : " must be a rule index or a rule label"));
      continue;
    }
    // A rule's words are 16 bits wide. A negative index passes here and is refused by Resolve.
    if (auto v = Integer(node, k, -32768, 32767)) {
      RuleField(r.rule, w) = static_cast<int16_t>(*v);
      // An index is noted as a reference too, since how many rules or samples there are is known
      // only after the whole recipe has been read.
      if (refSlot >= 0) {
        Ref ref;
        ref.index = *v;
        ref.where = At(node);
        r.refs[refSlot] = ref;
      }
    }
  }
  if (!r.label.empty()) {
    for (const RuleRecipe& other : rules_)
      if (other.label == r.label)
        Error(r.where, "two rules are labelled " + Quote(r.label) + " (the other at line " +
                           std::to_string(other.where.line) + ")");
  }
  rules_.push_back(std::move(r));
}

// Turns a reference into an index and reports one that leads nowhere, listing what could have been
// meant. It needs samples_ and rules_ to be complete. With three samples, index 3 gives "sample 3
// does not exist (0 to 2)".
std::optional<int16_t> Builder::Resolve(const Ref& ref, bool sample) {
  if (!ref.byName) {
    const auto count = static_cast<int64_t>(sample ? samples_.size() : rules_.size());
    if (ref.index < 0 || ref.index >= count) {
      Error(ref.where,
            std::string(sample ? "sample " : "rule ") + std::to_string(ref.index) +
                " does not exist (" +
                (count == 0 ? std::string("there is none") : "0 to " + std::to_string(count - 1)) +
                ")");
      return std::nullopt;
    }
    return static_cast<int16_t>(ref.index);
  }
  // Collects the names passed on the way, for the message if none matches.
  std::vector<std::string> known;
  if (sample) {
    for (size_t i = 0; i < samples_.size(); ++i) {
      if (samples_[i].name == ref.name) return static_cast<int16_t>(i);
      if (!samples_[i].name.empty()) known.push_back(Quote(samples_[i].name));
    }
    Error(ref.where, "no sample is named " + Quote(ref.name) +
                         (known.empty() ? std::string(" (no sample has a name)")
                                        : " (samples: " + Join(known) + ")"));
  } else {
    for (size_t i = 0; i < rules_.size(); ++i) {
      if (rules_[i].label == ref.name) return static_cast<int16_t>(i);
      if (!rules_[i].label.empty()) known.push_back(Quote(rules_[i].label));
    }
    Error(ref.where, "rule label " + Quote(ref.name) + " does not exist" +
                         (known.empty() ? std::string(" (no rule has a label)")
                                        : " (labels: " + Join(known) + ")"));
  }
  return std::nullopt;
}

// Places a relative path under dir: "sounds" and "a.wav" give "sounds/a.wav". An absolute path
// stays as it is, and so does any path when dir is empty.
std::string JoinPath(const std::string& dir, const std::string& path) {
  if (path.empty() || path[0] == '/' || dir.empty()) return path;
  return dir + "/" + path;
}

// Fades out the last few milliseconds of a sample that was cut short, so that it does not end
// in a click.
void FadeTail(std::vector<uint8_t>& bytes, const PcmFormat& f) {
  const size_t frames = bytes.size() / f.FrameBytes();
  // A sample shorter than the fade is faded over its whole length. If this comes to 0 the loop
  // does not run, so the division by fade is never by zero.
  const auto fade = std::min(frames, static_cast<size_t>(kTrimFadeMs * f.rate / 1000.0));
  for (size_t i = 0; i < fade; ++i) {
    // Counts back from the end: the last frame gets gain 0, and with a fade of 110 the earliest
    // faded frame gets 109/110, which joins the untouched part without a jump.
    const double g = static_cast<double>(i) / static_cast<double>(fade);
    const size_t frame = frames - 1 - i;
    for (uint16_t c = 0; c < f.channels; ++c) {
      uint8_t* p = bytes.data() + frame * f.FrameBytes() + c * (f.bits / 8u);
      if (f.bits == 8) {
        // 8-bit samples are unsigned with silence at 128, so the distance from 128 is scaled, not
        // the byte itself.
        p[0] = static_cast<uint8_t>(std::lround(128.0 + (p[0] - 128.0) * g));
      } else {
        // 16-bit samples are signed and stored low byte first. The gain stays below 1, so the
        // scaled value still fits.
        const auto v = static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
        const auto w = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * g)));
        p[0] = static_cast<uint8_t>(w & 0xFF);
        p[1] = static_cast<uint8_t>(w >> 8);
      }
    }
  }
}

// Dither must not move the first frame or the last two (the player leaves the very last byte
// out) off the midpoint of a sample that fades in and out.
void PutEdgesOnTheMidpoint(std::vector<uint8_t>& bytes, const PcmFormat& f, size_t frames) {
  const size_t frameBytes = f.FrameBytes();
  // Filled in byte by byte: 0x80 is the midpoint of an unsigned 8-bit sample, and two 0x00 bytes
  // make a 16-bit zero.
  const uint8_t mid = f.bits == 8 ? 0x80 : 0x00;
  for (size_t fr : {size_t{0}, frames - 1, frames >= 2 ? frames - 2 : 0})
    if (fr < frames && (fr + 1) * frameBytes <= bytes.size())
      std::fill_n(bytes.begin() + static_cast<long>(fr * frameBytes), frameBytes, mid);
}

// A mono recording made to a loudness, faded in and out or given clean crossings as the recipe
// asks: shaped before it is quantised, then quantised once. A silent recording stays silent:
// it is given no gain and no dither.
std::vector<uint8_t> ShapeRecording(const Pcm& in, const PcmFormat& f, const SampleRecipe& s) {
  // Works in floating point, so the gain, phase and level steps below add no rounding to 8 or 16
  // bits between them.
  synth::Signal sig = PcmToSignal(in, f);
  if (s.gainDb) {
    const double g = std::pow(10.0, *s.gainDb / 20.0);
    for (double& v : sig) v *= g;
  }
  // Turning the phase changes the peaks of a waveform, so it comes before the steps that hold the
  // true peak down.
  if (s.phaseDeg) RotatePhase(sig, *s.phaseDeg);
  // PcmToSignal's 1.0 is the highest 8- or 16-bit step, just under a recording's full scale:
  // the ceiling is in terms of the latter.
  const double step = f.bits == 8 ? 128.0 / 127.0 : 32768.0 / 32767.0;
  // The ceiling for a loudness is the limit if given, else the peak, else the default; a peak of
  // 0.5 is -6.02 dB. Without a loudness the limit is applied by itself, moved to the signal's
  // scale: at 8 bits step adds about 0.07 dB, so -1 becomes -0.93.
  if (s.loudness)
    NormaliseLoudness(sig, f.rate, *s.loudness,
                      s.limitDb ? *s.limitDb
                      : s.peak  ? 20 * std::log10(*s.peak)
                                : kLoudnessCeilingDb);
  else if (s.limitDb)
    LimitTruePeak(sig, f.rate, *s.limitDb + 20 * std::log10(step));
  const auto fade = static_cast<size_t>(s.fadeMs.value_or(0) * f.rate / 1000.0);
  synth::FadeEdges(sig, fade);
  // A gain leaves values between the steps, as a conversion that loses bits does.
  const bool dither =
      s.dither || s.loudness || s.gainDb || s.phaseDeg || s.limitDb || ConversionDithers(in, f);
  // Seeded from the recipe, so that building it again gives the same dither.
  synth::Rng rng(s.seed);
  std::vector<uint8_t> bytes =
      f.bits == 8 ? synth::ToPcm8(sig, dither, &rng) : synth::ToPcm16(sig, dither, &rng);
  // Only a faded recording is meant to start and end at the midpoint; without a fade its first and
  // last frames are left as they are.
  if (fade > 0) PutEdgesOnTheMidpoint(bytes, f, sig.size());
  if (s.cleanCrossings && f.bits == 8) PutCrossingsOnTheMidpoint(bytes);
  return bytes;
}

// Makes the bytes of one sample in the recipe's format: generate or read, shape, quantise, cut to
// what fits, append the trailing bytes. Returns false once it has reported an error; a sample that
// is too long is only a warning.
bool Builder::MakeSample(const SampleRecipe& s, size_t index, std::vector<uint8_t>& bytes) {
  const PcmFormat f{static_cast<uint32_t>(format_.rate), static_cast<uint16_t>(format_.channels),
                    static_cast<uint16_t>(format_.bits)};
  const std::string what = "sample " + (s.name.empty() ? std::to_string(index) : Quote(s.name));
  // Counted in whole frames, so that a cut cannot split a 16-bit value or part the two channels.
  const size_t capacityFrames = kSampleCapacity / f.FrameBytes();
  size_t wantFrames = 0;  // the whole sample in the target format, before any trimming
  if (s.generator) {
    const synth::Params p = synth::WithDefaults(*s.generator, s.params);
    // frames takes precedence over the generator's ms. 250 ms at 22050 Hz is 5512.5 frames,
    // rounded to 5513.
    const double frames =
        s.frames ? static_cast<double>(*s.frames) : std::round(p["ms"] * f.rate / 1000.0);
    wantFrames = static_cast<size_t>(std::max(1.0, frames));
    // Only what fits is made; the warning below tells how much did not.
    const size_t make = std::min(wantFrames, capacityFrames);
    synth::Signal sig = synth::Generate(*s.generator, p, f.rate, make, s.seed, 1.0);
    for (const Layer& layer : s.layers) {
      const synth::Params lp = synth::WithDefaults(*layer.generator, layer.params);
      const synth::Signal add =
          synth::Generate(*layer.generator, lp, f.rate, make, *layer.seed, 1.0);
      // Layers are made as long as the first signal and mixed in from its start. The gain is an
      // amplitude ratio: -6 dB gives about 0.5.
      synth::MixInto(sig, add, 0, std::pow(10.0, layer.gainDb / 20.0));
    }
    // The order matters: the offset goes first, because removing it shifts the peak that Normalize
    // then sets. Both work on the finished mix, so a layer's gain changes the balance and not the
    // final peak.
    synth::RemoveDc(sig, f.rate);
    synth::Normalize(sig, s.peak.value_or(kDefaultPeak));
    if (s.loudness)
      NormaliseLoudness(sig, f.rate, *s.loudness,
                        s.peak ? 20 * std::log10(*s.peak) : kLoudnessCeilingDb);
    // Counted in frames, and applied while the signal still has one value per frame.
    const auto fade = static_cast<size_t>(s.fadeMs.value_or(kDefaultFadeMs) * f.rate / 1000.0);
    synth::FadeEdges(sig, fade);
    synth::Signal inter;
    // Generators make a single channel, which is copied to each channel of the format: for stereo,
    // a b becomes a a b b.
    inter.reserve(sig.size() * f.channels);
    for (double v : sig)
      for (uint16_t c = 0; c < f.channels; ++c) inter.push_back(v);
    synth::Rng rng(s.seed);
    bytes =
        f.bits == 8 ? synth::ToPcm8(inter, s.dither, &rng) : synth::ToPcm16(inter, s.dither, &rng);
    if (fade > 0) PutEdgesOnTheMidpoint(bytes, f, std::min(make, wantFrames));
    // PutCrossingsOnTheMidpoint gets bare bytes and no format, so it is called only where each
    // byte is one sample of a single channel.
    if (s.cleanCrossings && f.bits == 8 && f.channels == 1) PutCrossingsOnTheMidpoint(bytes);
  } else {
    // The part of the recording asked for, then no more than fits (plus the filter's reach):
    // only those frames are read, however long the recording is.
    size_t len = 0;
    // Like len, set by window while the file is being read and used after it, so both hold real
    // values only once the read has succeeded.
    double ratio = 1.0;
    // Handed to the reader, which calls it with the file's rate and length to learn which frames
    // to read. For a 44100 Hz file in a 22050 Hz format, ratio is 0.5; fromMs = 500 starts at
    // frame 22050, and a capacity of 10000 frames reads at most 20256.
    auto window = [&](uint32_t rate, size_t total) {
      const auto from =
          std::min(total, static_cast<size_t>(std::llround(s.fromMs * rate / 1000.0)));
      // from was held to total, so this unsigned subtraction cannot wrap; a start beyond the end
      // gives a length of 0. len is the full length asked for, not what is read, so that the
      // warning below can tell how much was cut.
      len = total - from;
      if (s.lengthMs)
        len = std::min(len, static_cast<size_t>(std::llround(*s.lengthMs * rate / 1000.0)));
      ratio = static_cast<double>(f.rate) / rate;
      const size_t keep = std::min(
          len, static_cast<size_t>(std::ceil(static_cast<double>(capacityFrames) / ratio)) + 256);
      return FrameWindow{from, keep};
    };
    Pcm part;
    std::string error;
    const std::string path = JoinPath(baseDir_, s.wav);
    // A reader given by the caller takes the place of the file system; both get the same path and
    // the same window.
    if (!(reader_ ? reader_(path, part, error, window)
                  : ReadAudioFile(path, part, error, window))) {
      Error(s.where, what + ": cannot read " + Quote(s.wav) + ": " + error);
      return false;
    }
    // Rounded down, so that a last frame covered only in part is not counted: 3 frames at ratio
    // 0.5 make 1.
    wantFrames = static_cast<size_t>(std::floor(static_cast<double>(len) * ratio));
    if (s.peak) {
      // Starts at 1 so that a silent recording does not divide by zero. The values are 32 bits
      // wide, and llabs works in 64, so the most negative one has a valid absolute value.
      int64_t peak = 1;
      for (int32_t v : part.samples) peak = std::max<int64_t>(peak, std::llabs(v));
      const double g = *s.peak * 2147483647.0 / static_cast<double>(peak);
      for (int32_t& v : part.samples) v = static_cast<int32_t>(std::lround(v * g));
      part.bits = 0;  // no longer whole steps of the file's resolution
    }
    bytes = f.channels == 1 && (s.loudness || s.fadeMs || s.cleanCrossings || s.gainDb ||
                                s.limitDb || s.phaseDeg)
                ? ShapeRecording(part, f, s)
                : ConvertPcm(part, f, s.seed);
    // Happens when fromMs lies at or beyond the end, for example. A sample made of nothing but
    // trailing bytes is allowed.
    if (wantFrames == 0 && s.trailing.empty()) {
      Error(s.where,
            what + ": " + Quote(s.wav) + " holds no audio" + (s.fromMs > 0 ? " after fromMs" : ""));
      return false;
    }
  }
  if (wantFrames > capacityFrames) {
    // The cut falls in the middle of the sound, so the new end is faded at once, before any
    // trailing bytes are added.
    bytes.resize(capacityFrames * f.FrameBytes());
    FadeTail(bytes, f);
    // The part lost is reported in bytes and in time: 1000 frames too many at 22050 Hz are 45 ms.
    const size_t cut = (wantFrames - capacityFrames) * f.FrameBytes();
    std::ostringstream msg;
    msg << what << " is " << wantFrames * f.FrameBytes() << " bytes; trimmed to "
        << capacityFrames * f.FrameBytes() << " (" << cut << " bytes, "
        << std::lround(1000.0 * static_cast<double>(wantFrames - capacityFrames) / f.rate)
        << " ms cut from the end)";
    diags_.Warn(s.where, msg.str());
  } else {
    // A recording can come out slightly longer than wantFrames because of the extra frames read,
    // so it is cut back here. The min keeps resize from growing it: the zero bytes added would be
    // the lowest level in 8-bit audio, not silence.
    bytes.resize(std::min(bytes.size(), wantFrames * f.FrameBytes()));
  }
  bytes.insert(bytes.end(), s.trailing.begin(), s.trailing.end());
  return true;
}

// The loader's own checks, reported at the recipe lines they concern.
void Builder::Validate(const ChvFile& file) {
  // A problem that names neither a rule nor a sample is placed at the [format] table.
  for (const std::string& problem : ValidateChv(file)) {
    Where w = format_.where;
    size_t n = 0;
    // Reads the number from the start of the message, so this depends on ValidateChv beginning its
    // texts with "rule N" or "sample N". The numbers match the recipe because Run writes rules and
    // samples in recipe order.
    if (std::sscanf(problem.c_str(), "rule %zu", &n) == 1 && n < rules_.size())
      w = rules_[n].where;
    else if (std::sscanf(problem.c_str(), "sample %zu", &n) == 1 && n < samples_.size())
      w = samples_[n].where;
    Error(w, problem);
  }
}

// Returns true only if no error has been recorded. out is meant for use only then: on a late
// failure it may already hold the bytes or the parsed file.
bool Builder::Run(std::string_view text, BuiltSound& out) {
  // toml++ reports a syntax error in the result here rather than by throwing. Nothing else can be
  // read after one, so it is the only error of that run.
  toml::parse_result parsed = toml::parse(text, std::string_view(file_));
  if (!parsed) {
    const toml::parse_error& e = parsed.error();
    Error(At(e.source()), std::string(e.description()));
    return false;
  }
  const toml::table& root = parsed.table();
  for (auto&& [key, node] : root) {
    const std::string k(key.str());
    if (k == "format") {
      if (const auto* t = node.as_table())
        ReadFormat(*t);
      else
        Error(At(node), "format must be a table: [format]");
    } else if (k == "sample" || k == "rule") {
      const auto* a = node.as_array();
      if (!a || !a->is_array_of_tables()) {
        Error(At(node), k + " must be an array of tables: [[" + k + "]]");
        continue;
      }
      const size_t limit = k == "sample" ? kMaxSamples : kMaxRules;
      for (size_t i = 0; i < a->size(); ++i) {
        const toml::table& t = *a->get(i)->as_table();
        // Tested for equality so that the error appears once, at the first table too many, and not
        // at each one after it.
        if (i == limit) {
          Error(At(t), "more than " + std::to_string(limit) + " " + k +
                           "s: a sound holds at most " + std::to_string(limit));
        }
        if (k == "sample")
          ReadSample(t, i);
        else
          ReadRule(t, i);
      }
    } else if (k == "description") {
      // Only checked to be a string; the text does not go into the sound.
      String(node, "description");
    } else {
      Error(At(key.source()), "unknown table or field " + Quote(k) +
                                  " (a recipe has description, [format], [[sample]] and [[rule]])");
    }
  }
  if (!haveFormat_) Error(Where{file_, 1, 1}, "the recipe has no [format] table");
  if (rules_.empty()) Error(Where{file_, 1, 1}, "the recipe has no [[rule]]");
  // Stops here because tables with errors would lead to misleading messages about references.
  if (diags_.HasErrors()) return false;

  // References, now that every label and name is known.
  for (RuleRecipe& r : rules_) {
    // In the order of the slots that ReadRule fills; slot 3 is the one that refers to a sample.
    const int words[4] = {kWordNextA, kWordNextB, kWordNextC, kWordSampleNo};
    for (int i = 0; i < 4; ++i) {
      if (!r.refs[i]) continue;
      // For a reference given as an index this writes back the value already there, so the call
      // serves as the range check.
      if (auto v = Resolve(*r.refs[i], i == 3)) RuleField(r.rule, words[i]) = *v;
    }
  }
  if (diags_.HasErrors()) return false;

  ChvFile file;
  file.hasVers = format_.vers;
  file.version = static_cast<uint8_t>(format_.version);
  file.versFlags = static_cast<uint8_t>(format_.versFlags);
  const auto channels = static_cast<uint16_t>(format_.channels);
  const auto rate = static_cast<uint32_t>(format_.rate);
  const auto bits = static_cast<uint16_t>(format_.bits);
  file.fmtBody = MakeFmtBody(channels, rate, bits);
  if (format_.body) {
    // A body kept from another file: it must describe the same format.
    const std::vector<uint8_t>& b = *format_.body;
    // Reads two bytes, low byte first, at the places of the standard WAV format chunk: channels at
    // 2, the rate at 4 to 7, bits at 14. A rate of 22050 is stored as 22 56 00 00 in hexadecimal.
    auto le16 = [&b](size_t o) { return static_cast<uint32_t>(b[o] | b[o + 1] << 8); };
    // The size test must stay first, since the reads after it go as far as byte 15.
    if (b.size() < kFmtMinBytes || le16(2) != channels || (le16(4) | le16(6) << 16) != rate ||
        le16(14) != bits) {
      Error(format_.where, "the format's body does not hold the rate, bits and channels given");
      return false;
    }
    // Taken whole, so bytes beyond the fields compared here are kept too.
    file.fmtBody = b;
  }
  // rules and reserved run in parallel: entry i of both belongs to rule i.
  for (const RuleRecipe& r : rules_) {
    file.rules.push_back(r.rule);
    file.reserved.push_back(r.reserved);
  }
  for (size_t i = 0; i < samples_.size(); ++i) {
    std::vector<uint8_t> bytes;
    // Goes on after a failure so that the faults of the other samples are reported too. A skipped
    // sample would shift the indices of those after it, but the check below stops before anything
    // is written.
    if (MakeSample(samples_[i], i, bytes)) file.samples.push_back(std::move(bytes));
  }
  if (diags_.HasErrors()) return false;

  // The result is read back from its own bytes, so out.file is what the parser makes of them, not
  // the structure they were written from.
  out.bytes = WriteChv(file);
  ChvFault fault;
  if (!ParseChv(out.bytes, out.file, fault)) {
    Error(format_.where, "the sound file made from this recipe does not load: " + fault.text.English());
    return false;
  }
  Validate(out.file);
  // Cleared because the caller may pass in an out that was used before. Entry i belongs to rule or
  // sample i and is empty where the recipe gives no name.
  out.ruleLabels.clear();
  for (const RuleRecipe& r : rules_) out.ruleLabels.push_back(r.label);
  out.sampleNames.clear();
  for (const SampleRecipe& s : samples_) out.sampleNames.push_back(s.name);
  return !diags_.HasErrors();
}

// "a/b.toml" gives "a"; a bare file name gives ".", the current directory.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

// name is used only as the file name in messages and is not opened. Relative wav paths are looked
// up under baseDir, and an empty reader means that recordings are read from disk.
bool BuildRecipeText(std::string_view text, const std::string& name, const std::string& baseDir,
                     BuiltSound& out, Diagnostics& diags, const AudioReader& reader) {
  Builder b(name, baseDir, diags, reader);
  return b.Run(text, out);
}

bool BuildRecipeFile(const std::string& path, BuiltSound& out, Diagnostics& diags) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(path, kMaxRecipeBytes, bytes, &error)) {
    // Line and column 0, as the failure concerns the file and no place within it.
    diags.Error(Where{path, 0, 0}, "cannot open the recipe: " + error);
    return false;
  }
  const std::string text(bytes.begin(), bytes.end());
  // WAV paths in a recipe are relative to the recipe's own directory. The empty reader is a
  // temporary that lives until the call returns, which is as long as the Builder refers to it.
  return BuildRecipeText(text, path, DirectoryOf(path), out, diags, {});
}

}  // namespace chv::tool
