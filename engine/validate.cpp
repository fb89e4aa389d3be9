// The limits a sound file must keep before the engine plays any of it: the table sizes the
// engine holds, indices that stay inside them, and samples the excerpt and grain cutters can
// work on without leaving their buffers.
#include <string>

#include "engine/chv_file.h"

namespace chv {

namespace {

template <class Number>
std::string N(Number n) {
  return std::to_string(n);
}

}  // namespace

// Gathers problems instead of stopping at the first: format, then rule count, then sample sizes,
// then each rule in turn. An empty result means none of these checks failed.
std::vector<ChvProblem> FindChvProblems(const ChvFile& file) {
  using Part = ChvProblem::Part;
  std::vector<ChvProblem> problems;
  Part part = Part::Format;
  size_t sampleOf = 0;
  // Captures part and sampleOf by reference, so each problem is stamped with their values at the
  // moment of the call. Set both before reporting. Outside Part::Sample the sample index may be a
  // leftover, and ProblemPlace doesn't read it there.
  auto problem = [&](UiText text) { problems.push_back({std::move(text), part, sampleOf}); };

  const PCMWAVEFORMAT& f = file.format;
  if (file.fmtBody.size() < kFmtMinBytes)
    problem(CHV_TEXT("SoundFile", "fmt_ chunk is %1 bytes; it needs at least %2")
                .Arg(N(file.fmtBody.size()))
                .Arg(N(kFmtMinBytes)));
  if (f.nChannels != 1 && f.nChannels != 2)
    problem(CHV_TEXT("SoundFile", "Unrecognized fmt_: nChannels %1 (1 or 2)").Arg(N(f.nChannels)));
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16)
    problem(CHV_TEXT("SoundFile", "Unrecognized fmt_: wBitsPerSample %1 (8 or 16)")
                .Arg(N(f.wBitsPerSample)));
  if (f.nSamplesPerSec < kMinSampleRate || f.nSamplesPerSec > kMaxSampleRate)
    problem(CHV_TEXT("SoundFile", "Unrecognized fmt_: nSamplesPerSec %1 (%2 to %3)")
                .Arg(N(f.nSamplesPerSec))
                .Arg(N(kMinSampleRate))
                .Arg(N(kMaxSampleRate)));
  const bool eightBit = f.wBitsPerSample == 8;
  // 16-bit stereo gives 2 * 2 = 4, 8-bit mono gives 1. Zero channels or fewer than 8 bits give 0,
  // which turns off the one-frame check below; the format problem is already listed by then.
  const size_t frameBytes = (f.wBitsPerSample / 8u) * f.nChannels;

  part = Part::Rules;
  const size_t rules = file.rules.size();
  if (rules == 0) problem(CHV_TEXT("SoundFile", "the rule chunk holds no rule"));
  if (rules > kMaxRules)
    problem(CHV_TEXT("SoundFile", "the file has %1 rules; at most %2 fit")
                .Arg(N(rules))
                .Arg(N(kMaxRules)));

  const size_t samples = file.samples.size();
  part = Part::Sample;
  for (size_t k = 0; k < samples; ++k) {
    sampleOf = k;
    const size_t len = file.samples[k].size();
    if (len > kSampleCapacity)
      problem(CHV_TEXT("SoundFile", "sample %1 is %2 bytes; at most %3 fit")
                  .Arg(N(k))
                  .Arg(N(len))
                  .Arg(N(kSampleCapacity)));
    // A whole sample plays all but its last byte: it must hold more than one frame.
    if (frameBytes > 0 && len <= frameBytes)
      problem(CHV_TEXT("SoundFile", "sample %1 is %2 bytes; it needs more than one frame (%3 bytes)")
                  .Arg(N(k))
                  .Arg(N(len))
                  .Arg(N(frameBytes)));
  }

  // Rules past kMaxRules are covered by the one count problem above, so an oversized table doesn't
  // add messages for each of them.
  for (size_t i = 0; i < rules && i < kMaxRules; ++i) {
    const TRule& r = file.rules[i];
    part = Part::Rules;
    const std::pair<const char*, int16_t> nexts[] = {
        {"nextA", r.nextA}, {"nextB", r.nextB}, {"nextC", r.nextC}};
    for (const auto& [name, next] : nexts) {
      // nextdat indexes the rule table with these numbers and takes a negative current rule to
      // mean that nothing has played yet, so -1 is refused too. With 3 rules, 0 to 2 pass.
      if (next < 0 || static_cast<size_t>(next) >= rules)
        problem(CHV_TEXT("SoundFile", "rule %1: %2 %3 is not a rule (0 to %4)")
                    .Arg(N(i))
                    .Arg(name)
                    .Arg(N(int{next}))
                    .Arg(N(static_cast<int>(rules) - 1)));
    }
    // The message has a form of its own for a file without samples, since samples - 1 is unsigned
    // and would wrap round at 0.
    if (r.sampleNo < 0 || static_cast<size_t>(r.sampleNo) >= samples) {
      part = Part::SampleNumber;
      problem(samples == 0
                  ? CHV_TEXT("SoundFile", "rule %1: sampleNo %2 but the file has no sample")
                        .Arg(N(i))
                        .Arg(N(int{r.sampleNo}))
                  : CHV_TEXT("SoundFile", "rule %1: sampleNo %2 is not a sample (0 to %3)")
                        .Arg(N(i))
                        .Arg(N(int{r.sampleNo}))
                        .Arg(N(samples - 1)));
      // Without a valid index there is no sample to measure, and the checks below would read
      // outside file.samples.
      continue;
    }
    const size_t len = file.samples[static_cast<size_t>(r.sampleNo)].size();
    // What a rule needs of its sample is the sample's fault; a grain length is the rule's.
    part = Part::Sample;
    sampleOf = static_cast<size_t>(r.sampleNo);
    // Same precedence as nextdat: a nonzero excerpt wins and grainLen is then ignored, so it isn't
    // checked either. Rules sharing one unfit sample each report it.
    if (r.excerpt != 0) {
      if (!eightBit) problem(CHV_TEXT("SoundFile", "rule %1: excerpts need 8-bit samples").Arg(N(i)));
      // MakeExcerpt takes 2203 bytes off the length before it draws a start, and off what remains
      // before it draws an end. A 2203-byte sample would leave a range of 0.
      if (len < kExcerptMinSampleBytes)
        problem(CHV_TEXT("SoundFile",
                         "rule %1: an excerpt needs a sample of at least %2 bytes; sample %3 has %4")
                    .Arg(N(i))
                    .Arg(N(kExcerptMinSampleBytes))
                    .Arg(N(int{r.sampleNo}))
                    .Arg(N(len)));
    } else if (r.grainLen != 0) {
      if (!eightBit) problem(CHV_TEXT("SoundFile", "rule %1: grains need 8-bit samples").Arg(N(i)));
      if (len < kGrainMinSampleBytes)
        problem(CHV_TEXT("SoundFile",
                         "rule %1: grains need a sample of at least %2 bytes; sample %3 has %4")
                    .Arg(N(i))
                    .Arg(N(kGrainMinSampleBytes))
                    .Arg(N(int{r.sampleNo}))
                    .Arg(N(len)));
      part = Part::Rules;
      // Zero never gets here, but a negative length does, as nextdat cuts grains for any nonzero
      // value. MakeGrains aims for grainLen * 1000 bytes: 3 asks for 3000, while -1 would give a
      // buffer of length 0.
      if (r.grainLen < 0 || r.grainLen > kMaxGrainLen)
        problem(CHV_TEXT("SoundFile", "rule %1: grainLen %2 is outside 1 to %3")
                    .Arg(N(i))
                    .Arg(N(int{r.grainLen}))
                    .Arg(N(kMaxGrainLen)));
    }
  }
  return problems;
}

// Keeps the order of FindChvProblems but drops the part and sample index, so a caller that needs
// ProblemPlace must use the problems themselves.
std::vector<std::string> ValidateChv(const ChvFile& file) {
  std::vector<std::string> texts;
  for (const ChvProblem& p : FindChvProblems(file)) texts.push_back(p.text.English());
  return texts;
}

// Returns an empty text when no position is known; a chunk offset of 0 counts as unknown. The
// notes are used only for a bad sample number, where they replace the chunk positions.
UiText ProblemPlace(const ChvFile& file, const ChvProblem& problem, const UiText& notes) {
  auto place = [](const char* id, const ChunkPlace& c) {
    return CHV_TEXT("SoundFile", "%1 at byte %2, %3 bytes")
        .Arg(std::string("\"") + id + "\"")
        .Arg(N(c.at))
        .Arg(N(c.size));
  };
  switch (problem.part) {
    case ChvProblem::Part::Format:
      return file.fmtPlace.at == 0 ? UiText() : place("fmt ", file.fmtPlace);
    case ChvProblem::Part::Rules:
      return file.rulePlace.at == 0 ? UiText() : place("rule", file.rulePlace);
    case ChvProblem::Part::SampleNumber: {
      // A sample the search passed over explains best why the rule finds none.
      if (!notes.Empty()) return notes;
      if (file.rulePlace.at == 0) return {};
      const size_t n = file.samplePlaces.size();
      UiText rule = place("rule", file.rulePlace);
      if (n == 0)
        return CHV_TEXT("SoundFile", "%1; no \"data\" chunk follows \"fmt \"").Arg(std::move(rule));
      if (n == 1)
        return CHV_TEXT("SoundFile", "%1; 1 \"data\" chunk follows \"fmt \"").Arg(std::move(rule));
      return CHV_TEXT("SoundFile", "%1; %2 \"data\" chunks follow \"fmt \"")
          .Arg(std::move(rule))
          .Arg(N(n));
    }
    case ChvProblem::Part::Sample:
      // The index comes from file.samples, so it is checked against samplePlaces, a separate list,
      // before use.
      return problem.sample < file.samplePlaces.size()
                 ? place("data", file.samplePlaces[problem.sample])
                 : UiText();
  }
  return {};
}

}  // namespace chv
