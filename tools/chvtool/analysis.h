#pragma once
// What can be known about a sound without playing it: the chances with which each rule hands
// over to the next, and the faults of the rule chain an author wants to hear about.
#include <string>
#include <vector>

#include "engine/chv_file.h"

namespace chv::tool {

struct RuleEdge {
  int from = 0;
  int to = 0;
  double chance = 0;     // of this successor when the rule's draw decides (0..1)
  bool onCount = false;  // taken without a draw once the repeat counter has run out
};

// Every successor of every rule that can actually be taken, successors that coincide merged.
// Rule indices outside the table are left out.
std::vector<RuleEdge> RuleEdges(const ChvFile& file);

// Rules that can be reached from rule 0 (the first rule of every playback).
std::vector<bool> ReachableRules(const ChvFile& file);

// Warnings about the chain: rules never reached, loops that are never left, loops that wait
// for a repeat counter nothing counts down, samples no rule plays.
std::vector<std::string> ChainWarnings(const ChvFile& file);

// Warnings about samples that a rule plays whole but whose first frame or last played frame
// (the player leaves out the last byte) lies off the midpoint: every play of such a sample
// starts or ends with a step, which is heard as a click.
std::vector<std::string> SampleWarnings(const ChvFile& file);

// Everything that is wrong with the bytes of a sound file, one problem per line: the loader's
// structural fault, or every limit it breaks. Empty when it plays.
std::vector<std::string> FileProblems(const std::vector<uint8_t>& bytes, ChvFile& file);

}  // namespace chv::tool
