// The limits a sound file must keep before the engine plays any of it: the table sizes the
// engine holds, indices that stay inside them, and samples the excerpt and grain cutters can
// work on without leaving their buffers.
#include <string>

#include "engine/chv_file.h"

namespace chv {

namespace {

std::string RuleName(size_t i) {
  return "rule " + std::to_string(i);
}

}  // namespace

std::vector<ChvProblem> FindChvProblems(const ChvFile& file) {
  using Part = ChvProblem::Part;
  std::vector<ChvProblem> problems;
  Part part = Part::Format;
  size_t sampleOf = 0;
  auto problem = [&](std::string text) { problems.push_back({std::move(text), part, sampleOf}); };

  const PCMWAVEFORMAT& f = file.format;
  if (file.fmtBody.size() < kFmtMinBytes)
    problem("fmt_ chunk is " + std::to_string(file.fmtBody.size()) + " bytes; it needs at least " +
            std::to_string(kFmtMinBytes));
  if (f.nChannels != 1 && f.nChannels != 2)
    problem("Unrecognized fmt_: nChannels " + std::to_string(f.nChannels) + " (1 or 2)");
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16)
    problem("Unrecognized fmt_: wBitsPerSample " + std::to_string(f.wBitsPerSample) + " (8 or 16)");
  if (f.nSamplesPerSec < kMinSampleRate || f.nSamplesPerSec > kMaxSampleRate)
    problem("Unrecognized fmt_: nSamplesPerSec " + std::to_string(f.nSamplesPerSec) + " (" +
            std::to_string(kMinSampleRate) + " to " + std::to_string(kMaxSampleRate) + ")");
  const bool eightBit = f.wBitsPerSample == 8;
  const size_t frameBytes = (f.wBitsPerSample / 8u) * f.nChannels;

  part = Part::Rules;
  const size_t rules = file.rules.size();
  if (rules == 0) problem("the rule chunk holds no rule");
  if (rules > kMaxRules)
    problem("the file has " + std::to_string(rules) + " rules; at most " +
            std::to_string(kMaxRules) + " fit");

  const size_t samples = file.samples.size();
  part = Part::Sample;
  for (size_t k = 0; k < samples; ++k) {
    sampleOf = k;
    const size_t len = file.samples[k].size();
    if (len > kSampleCapacity)
      problem("sample " + std::to_string(k) + " is " + std::to_string(len) + " bytes; at most " +
              std::to_string(kSampleCapacity) + " fit");
    // A whole sample plays all but its last byte: it must hold more than one frame.
    if (frameBytes > 0 && len <= frameBytes)
      problem("sample " + std::to_string(k) + " is " + std::to_string(len) +
              " bytes; it needs more than one frame (" + std::to_string(frameBytes) + " bytes)");
  }

  for (size_t i = 0; i < rules && i < kMaxRules; ++i) {
    const TRule& r = file.rules[i];
    part = Part::Rules;
    const std::pair<const char*, int16_t> nexts[] = {
        {"nextA", r.nextA}, {"nextB", r.nextB}, {"nextC", r.nextC}};
    for (const auto& [name, next] : nexts) {
      if (next < 0 || static_cast<size_t>(next) >= rules)
        problem(RuleName(i) + ": " + name + " " + std::to_string(next) + " is not a rule (0 to " +
                std::to_string(static_cast<int>(rules) - 1) + ")");
    }
    if (r.sampleNo < 0 || static_cast<size_t>(r.sampleNo) >= samples) {
      part = Part::SampleNumber;
      problem(RuleName(i) + ": sampleNo " + std::to_string(r.sampleNo) +
              (samples == 0 ? std::string(" but the file has no sample")
                            : " is not a sample (0 to " + std::to_string(samples - 1) + ")"));
      continue;
    }
    const size_t len = file.samples[static_cast<size_t>(r.sampleNo)].size();
    const std::string sample = "sample " + std::to_string(r.sampleNo);
    // What a rule needs of its sample is the sample's fault; a grain length is the rule's.
    part = Part::Sample;
    sampleOf = static_cast<size_t>(r.sampleNo);
    if (r.excerpt != 0) {
      if (!eightBit) problem(RuleName(i) + ": excerpts need 8-bit samples");
      if (len < kExcerptMinSampleBytes)
        problem(RuleName(i) + ": an excerpt needs a sample of at least " +
                std::to_string(kExcerptMinSampleBytes) + " bytes; " + sample + " has " +
                std::to_string(len));
    } else if (r.grainLen != 0) {
      if (!eightBit) problem(RuleName(i) + ": grains need 8-bit samples");
      if (len < kGrainMinSampleBytes)
        problem(RuleName(i) + ": grains need a sample of at least " +
                std::to_string(kGrainMinSampleBytes) + " bytes; " + sample + " has " +
                std::to_string(len));
      part = Part::Rules;
      if (r.grainLen < 0 || r.grainLen > kMaxGrainLen)
        problem(RuleName(i) + ": grainLen " + std::to_string(r.grainLen) + " is outside 1 to " +
                std::to_string(kMaxGrainLen));
    }
  }
  return problems;
}

std::vector<std::string> ValidateChv(const ChvFile& file) {
  std::vector<std::string> texts;
  for (ChvProblem& p : FindChvProblems(file)) texts.push_back(std::move(p.text));
  return texts;
}

std::string ProblemPlace(const ChvFile& file, const ChvProblem& problem, const std::string& notes) {
  auto place = [](const char* id, const ChunkPlace& c) {
    return std::string("\"") + id + "\" at byte " + std::to_string(c.at) + ", " +
           std::to_string(c.size) + " bytes";
  };
  switch (problem.part) {
    case ChvProblem::Part::Format:
      return file.fmtPlace.at == 0 ? std::string() : place("fmt ", file.fmtPlace);
    case ChvProblem::Part::Rules:
      return file.rulePlace.at == 0 ? std::string() : place("rule", file.rulePlace);
    case ChvProblem::Part::SampleNumber: {
      // A sample the search passed over explains best why the rule finds none.
      if (!notes.empty()) return notes;
      if (file.rulePlace.at == 0) return {};
      const size_t n = file.samplePlaces.size();
      return place("rule", file.rulePlace) + "; " +
             (n == 0 ? std::string("no \"data\" chunk follows \"fmt \"")
                     : std::to_string(n) + " \"data\" chunk" + (n == 1 ? " follows" : "s follow") +
                           " \"fmt \"");
    }
    case ChvProblem::Part::Sample:
      return problem.sample < file.samplePlaces.size()
                 ? place("data", file.samplePlaces[problem.sample])
                 : std::string();
  }
  return {};
}

}  // namespace chv
