// What chvtool check and graph know about a sound without playing it: the chances of the
// successors, the faults of the chain, and every limit a file breaks, one line each.
#include "tools/chvtool/analysis.h"

#include <gtest/gtest.h>

#include "tests/support/chv_builder.h"
#include "tools/chvtool/graph.h"

namespace chv::tool {
namespace {

// Arguments run in the order the draw tries them. nextC has no percentage of its own, since it
// gets whatever the first two leave: Rule(1, 30, 2, 20, 3) goes to 3 on 49 draws in a hundred.
TRule Rule(int16_t a, int16_t pa, int16_t b, int16_t pb, int16_t c, int16_t sample = 0) {
  TRule r;
  r.nextA = a, r.pctA = pa, r.nextB = b, r.pctB = pb, r.nextC = c, r.sampleNo = sample;
  return r;
}

// Keeps everything else of SimpleSound, so a test varies only the chain. `samples` is a minimum:
// the loop pads up to it and removes nothing.
ChvFile WithRules(std::vector<TRule> rules, size_t samples = 1) {
  ChvFile f = test::SimpleSound();
  f.rules = std::move(rules);
  // One reserved entry per rule, so both lists have the same length. The count has to come from
  // f.rules, because `rules` has already been moved from.
  f.reserved.assign(f.rules.size(), {});
  while (f.samples.size() < samples) f.samples.push_back(test::Wave8(3000));
  return f;
}

// Adds up every matching edge instead of taking the first, so two successor fields that name the
// same rule still give their total; a pair without an edge gives 0. onCount keeps exits by the
// counter apart from moves by the draw.
double Chance(const std::vector<RuleEdge>& edges, int from, int to, bool onCount = false) {
  double sum = 0;
  for (const RuleEdge& e : edges)
    if (e.from == from && e.to == to && e.onCount == onCount) sum += e.chance;
  return sum;
}

TEST(RuleEdges, ChancesFollowTheEnginesDraw) {
  struct Case {
    // The percentages need not add up to 100 or even be positive. With 50/80 nextB would run from
    // 50 to 130 and is cut off at 99, leaving nextC nothing; with -5/10 it runs from -5 to 5, of
    // which only 0 to 5 can be drawn, hence 0.06.
    int16_t pctA, pctB;
    double a, b, c;
  };
  // The draw is 0..99; nextB takes draws from pctA up to pctA + pctB, both included.
  const Case cases[] = {
      {100, 0, 1.0, 0, 0},     {30, 20, 0.30, 0.21, 0.49}, {0, 0, 0, 0.01, 0.99},
      {60, 39, 0.60, 0.40, 0}, {50, 80, 0.50, 0.50, 0},    {-5, 10, 0, 0.06, 0.94},
  };
  for (const Case& c : cases) {
    // Rule 0 has three different targets so that each successor's share can be read on its own;
    // the other rules only make those targets exist.
    const auto edges = RuleEdges(WithRules({Rule(1, c.pctA, 2, c.pctB, 3), Rule(0, 100, 0, 0, 0),
                                            Rule(0, 100, 0, 0, 0), Rule(0, 100, 0, 0, 0)}));
    // Each percent holds 327 or 328 of the 32,768 draws.
    EXPECT_NEAR(Chance(edges, 0, 1), c.a, 0.002) << c.pctA << "/" << c.pctB;
    // The tolerance absorbs that unevenness, yet is a fifth of the 0.01 by which a boundary one
    // draw off would show.
    EXPECT_NEAR(Chance(edges, 0, 2), c.b, 0.002) << c.pctA << "/" << c.pctB;
    EXPECT_NEAR(Chance(edges, 0, 3), c.c, 0.002) << c.pctA << "/" << c.pctB;
  }
}

TEST(RuleEdges, ACountedRuleAlsoLeavesByItsExit) {
  TRule loop = Rule(0, 100, 0, 0, 1);
  // pctA 100 takes all the draws, so nextC (rule 1) can be reached only through the counter. That
  // exit is an edge of its own and takes no share from the loop's 1.0.
  loop.exitOnCount = 1;
  const auto edges = RuleEdges(WithRules({loop, Rule(0, 100, 0, 0, 0)}));
  EXPECT_DOUBLE_EQ(Chance(edges, 0, 0), 1.0);
  EXPECT_DOUBLE_EQ(Chance(edges, 0, 1, true), 1.0);
  EXPECT_DOUBLE_EQ(Chance(edges, 0, 1), 0.0);
}

TEST(ChainWarnings, NameWhatAnAuthorWouldMiss) {
  TRule countedNoDown = Rule(1, 100, 1, 0, 0);
  countedNoDown.exitOnCount = 1;
  // Differs from the rule above in countDown alone, so the two counter cases show that this field
  // decides the warning.
  TRule countedDown = countedNoDown;
  countedDown.countDown = 1;
  struct Case {
    const char* name;
    ChvFile file;
    std::vector<std::string> warnings;
  };
  // With pctA 50 and pctB 0, nextB still gets draw 50, while with pctA 100 it would start at 100,
  // which is never drawn. The clean chain therefore uses 50 and 49: nextB takes 50 to 99 and nextC
  // nothing.
  const Case cases[] = {
      {"a clean chain", WithRules({Rule(1, 50, 0, 49, 1), Rule(0, 100, 0, 0, 0)}), {}},
      {"a prologue is fine",
       WithRules({Rule(1, 100, 1, 0, 1), Rule(2, 100, 2, 0, 2), Rule(1, 100, 1, 0, 1)}),
       {}},
      {"unreached rule",
       WithRules({Rule(0, 100, 0, 0, 0), Rule(0, 100, 0, 0, 0)}),
       {"rule 1 is never reached from rule 0"}},
      {"two closed loops",
       WithRules({Rule(1, 50, 1, 0, 2), Rule(1, 100, 1, 0, 1), Rule(2, 100, 2, 0, 2)}),
       {"rule 1 form a loop the chain never leaves: once there, rules 0, 2 never play again",
        "rule 2 form a loop the chain never leaves: once there, rules 0, 1 never play again"}},
      {"a loop left for good",
       WithRules({Rule(0, 90, 1, 9, 1), Rule(1, 100, 1, 0, 1)}),
       {"rule 0 loop only until the chain reaches rules 1, which it never leaves"}},
      {"counter nothing counts down",
       WithRules({Rule(1, 100, 1, 0, 1), countedNoDown}),
       {"rule 1 is left only when the repeat counter runs out, but no rule of its loop (1) counts "
        "down"}},
      {"counter that counts down", WithRules({Rule(1, 100, 1, 0, 1), countedDown}), {}},
      {"sample no rule plays",
       WithRules({Rule(0, 100, 0, 0, 0)}, 3),
       {"sample 1 is played by no rule reached from rule 0",
        "sample 2 is played by no rule reached from rule 0"}},
      {"the hidden nextB",
       WithRules({Rule(1, 50, 0, 0, 1), Rule(0, 100, 0, 0, 0), Rule(0, 100, 0, 0, 0)}),
       {"rule 2 is never reached from rule 0",
        "rule 0 moves to its nextB (rule 0) on one draw in a hundred although its pctB is 0"}},
      {"the hidden nextB taken",
       WithRules({Rule(1, 50, 2, 0, 1), Rule(0, 100, 0, 0, 0), Rule(0, 100, 0, 0, 0)}),
       {"rule 0 moves to its nextB (rule 2) on one draw in a hundred although its pctB is 0"}},
  };
  // Whole lists are compared, so a surplus warning or a changed order fails as well.
  for (const Case& c : cases) EXPECT_EQ(ChainWarnings(c.file), c.warnings) << c.name;
}

TEST(SampleWarnings, NameWholeSamplesThatStepFromOrIntoSilence) {
  struct Case {
    const char* name;
    // The final byte is not judged: 0xFF there brings no warning in the first case. One step off
    // the midpoint passes too, as 0x81 and 0x7F show.
    uint8_t first, lastPlayed, last;
    int16_t excerpt;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {"edges at the midpoint", 0x80, 0x81, 0xFF, 0, {}},
      {"a hard start", 0xC0, 0x80, 0x80, 0,
       {"sample 0 starts away from the midpoint (first byte 0xc0): played whole, it steps from "
        "or into silence with a click"}},
      {"a hard end", 0x7F, 0x40, 0x80, 0,
       {"sample 0 ends away from the midpoint (last played byte 0x40): played whole, it steps "
        "from or into silence with a click"}},
      {"both", 0x10, 0xF0, 0x80, 0,
       {"sample 0 starts and ends away from the midpoint (first byte 0x10, last played byte "
        "0xf0): played whole, it steps from or into silence with a click"}},
      {"hard edges, but only cut into excerpts", 0x10, 0xF0, 0x80, 1, {}},
  };
  for (const Case& c : cases) {
    ChvFile f = WithRules({Rule(0, 100, 0, 0, 0)});
    f.rules[0].excerpt = c.excerpt;
    std::vector<uint8_t>& s = f.samples[0];
    s.front() = c.first;
    // The last played byte is the next to last one, so the sample must hold at least two bytes or
    // the index wraps.
    s[s.size() - 2] = c.lastPlayed;
    s.back() = c.last;
    EXPECT_EQ(SampleWarnings(f), c.warnings) << c.name;
  }
}

TEST(FileProblems, EveryLimitOnItsOwnLine) {
  ChvFile f = WithRules({Rule(0, 100, 0, 0, 0)});
  EXPECT_TRUE(FileProblems(WriteChv(f), f).empty());

  // Three faults in one rule; nextB 0 is valid and must add no line. The ranges read 0 to 1
  // because the file ends up with two rules and two samples.
  ChvFile bad = WithRules({Rule(5, 100, 0, 0, -1, 3)}, 2);
  bad.rules.push_back(Rule(0, 100, 0, 0, 0, 1));
  // This one field brings two lines: 20 is over the limit of 16, and using grains at all demands
  // 401 bytes of sample 1, which is cut to 300 next.
  bad.rules[1].grainLen = 20;
  bad.samples[1].resize(300);
  bad.samples[0].resize(kSampleCapacity + 10);
  const std::vector<std::string> problems = FileProblems(WriteChv(bad), bad);
  const std::vector<std::string> want = {
      "sample 0 is 16394 bytes; at most 16384 fit",
      "rule 0: nextA 5 is not a rule (0 to 1)",
      "rule 0: nextC -1 is not a rule (0 to 1)",
      "rule 0: sampleNo 3 is not a sample (0 to 1)",
      "rule 1: grains need a sample of at least 401 bytes; sample 1 has 300",
      "rule 1: grainLen 20 is outside 1 to 16",
  };
  EXPECT_EQ(problems, want);

  // The parsed file passed along is the good one, so the single line expected here, as for the
  // newer version below, comes from the bytes.
  std::vector<uint8_t> notRiff = {'R', 'I', 'F', 'X'};
  EXPECT_EQ(FileProblems(notRiff, f), std::vector<std::string>{"can't descend riff"});
  ChvFile newer = test::SimpleSound();
  newer.hasVers = true;
  newer.version = 2;
  EXPECT_EQ(FileProblems(WriteChv(newer), f),
            std::vector<std::string>{"format version 2 is newer than this program plays (0 or 1)"});
}

TEST(RuleGraph, DrawsEveryRuleAndEverySuccessorWithItsChance) {
  // Draws 0 to 69 stay and 70 to 99 go to rule 1, so the second edge must read 30% although pctB
  // is 29. The counter's exit joins the same two rules and is told apart by its label and dashes.
  TRule loop = Rule(0, 70, 1, 29, 1);
  loop.exitOnCount = 1;
  loop.countDown = 1;
  loop.grainLen = 4;
  const ChvFile f = WithRules({loop, Rule(0, 100, 0, 0, 0)});
  const std::string dot = RuleGraphDot(f, "test", {"loop", ""}, {"hum"});
  EXPECT_NE(dot.find("digraph \"test\" {"), std::string::npos);
  // The doubled backslash matches a literal \n in the DOT text, where it breaks the label's line.
  EXPECT_NE(dot.find("r0 [label=\"rule 0: loop\\nsample 0 (hum), grains 4000 B"), std::string::npos)
      << dot;
  EXPECT_NE(dot.find("r0 -> r0 [label=\"70%\"]"), std::string::npos) << dot;
  EXPECT_NE(dot.find("r0 -> r1 [label=\"30%\"]"), std::string::npos) << dot;
  EXPECT_NE(dot.find("r0 -> r1 [label=\"counter out\", style=dashed]"), std::string::npos) << dot;
  EXPECT_NE(dot.find("r1 -> r0 [label=\"100%\"]"), std::string::npos) << dot;
}

}  // namespace
}  // namespace chv::tool
