#pragma once
// One rule of a sound: a state of the machine that strings samples into buffers.
#include <array>
#include <cstddef>
#include <cstdint>

namespace chv {

struct TRule {
  int16_t sampleNo = 0;
  int16_t nextA = 0;
  int16_t pctA = 0;
  int16_t nextB = 0;
  int16_t pctB = 0;
  int16_t nextC = 0;
  int16_t levelScale = 0;
  int16_t pauseTempo = 0;
  int16_t loopsFixed = 0;
  int16_t loopsTempo = 0;
  int16_t levelPct = 0;
  int16_t levelMax = 0;
  int16_t panPct = 0;
  int16_t panMax = 0;
  int16_t setLevel = 0;
  int16_t pausePct = 0;
  int16_t pauseMax = 0;
  int16_t exitOnCount = 0;
  int16_t countDown = 0;
  int16_t countSet = 0;
  int16_t countTempo = 0;
  int16_t loopsPct = 0;
  int16_t loopsMax = 0;
  int16_t boostTempo = 0;
  int16_t excerpt = 0;
  int16_t grainLen = 0;
};

// Word positions of the fields in a 60-byte rule record of the file (30 little-endian words;
// words 26..29 are reserved).
enum RuleWord : int {
  kWordNextA = 0,
  kWordPctA,
  kWordNextB,
  kWordPctB,
  kWordNextC,
  kWordSampleNo,
  kWordPauseTempo,
  kWordLoopsTempo,
  kWordLoopsFixed,
  kWordLevelScale,
  kWordPanPct,
  kWordPanMax,
  kWordLevelPct,
  kWordLevelMax,
  kWordSetLevel,
  kWordPausePct,
  kWordPauseMax,
  kWordExitOnCount,
  kWordCountDown,
  kWordCountSet,
  kWordCountTempo,
  kWordLoopsPct,
  kWordLoopsMax,
  kWordBoostTempo,
  kWordExcerpt,
  kWordGrainLen,
  kRuleWordsUsed
};
inline constexpr int kRuleWords = 30;
inline constexpr int kRuleRecordBytes = 60;

// The rule that follows r for a percent draw p (0..99): nextA below pctA, nextB within pctB
// above it, nextC otherwise.
int16_t NextForDraw(const TRule& r, int p);

// The used words of a rule record, in file order: the field each one holds and the field's
// name as authors write it in recipes ("nextA", "grainLen", ...). The loader, the writer,
// chvtool's recipe reader and its dump all go through this one table.
struct RuleFieldInfo {
  int16_t TRule::*member;
  const char* name;
};
inline constexpr std::array<RuleFieldInfo, kRuleWordsUsed> kRuleFields = {{
    {&TRule::nextA, "nextA"},           {&TRule::pctA, "pctA"},
    {&TRule::nextB, "nextB"},           {&TRule::pctB, "pctB"},
    {&TRule::nextC, "nextC"},           {&TRule::sampleNo, "sampleNo"},
    {&TRule::pauseTempo, "pauseTempo"}, {&TRule::loopsTempo, "loopsTempo"},
    {&TRule::loopsFixed, "loopsFixed"}, {&TRule::levelScale, "levelScale"},
    {&TRule::panPct, "panPct"},         {&TRule::panMax, "panMax"},
    {&TRule::levelPct, "levelPct"},     {&TRule::levelMax, "levelMax"},
    {&TRule::setLevel, "setLevel"},     {&TRule::pausePct, "pausePct"},
    {&TRule::pauseMax, "pauseMax"},     {&TRule::exitOnCount, "exitOnCount"},
    {&TRule::countDown, "countDown"},   {&TRule::countSet, "countSet"},
    {&TRule::countTempo, "countTempo"}, {&TRule::loopsPct, "loopsPct"},
    {&TRule::loopsMax, "loopsMax"},     {&TRule::boostTempo, "boostTempo"},
    {&TRule::excerpt, "excerpt"},       {&TRule::grainLen, "grainLen"},
}};

namespace detail {
constexpr bool EveryRuleFieldOnce() {
  for (size_t i = 0; i < kRuleFields.size(); ++i)
    for (size_t j = i + 1; j < kRuleFields.size(); ++j)
      if (kRuleFields[i].member == kRuleFields[j].member) return false;
  return true;
}
}  // namespace detail
// A field added to TRule without a word in the table, or a field listed twice, fails here.
static_assert(sizeof(TRule) == sizeof(int16_t) * kRuleWordsUsed);
static_assert(detail::EveryRuleFieldOnce());
static_assert(kRuleFields[kWordSampleNo].member == &TRule::sampleNo &&
              kRuleFields[kWordGrainLen].member == &TRule::grainLen);

// The field of a rule that a file word holds, by word position (0..25).
inline int16_t& RuleField(TRule& rule, int word) {
  return rule.*kRuleFields[static_cast<size_t>(word)].member;
}
inline int16_t RuleField(const TRule& rule, int word) {
  return rule.*kRuleFields[static_cast<size_t>(word)].member;
}
// The field's name by word position; "" outside 0..25.
inline const char* RuleFieldName(int word) {
  return word >= 0 && word < kRuleWordsUsed ? kRuleFields[static_cast<size_t>(word)].name : "";
}

}  // namespace chv
