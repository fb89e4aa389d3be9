#pragma once
// One rule of a sound: a state of the machine that strings samples into buffers.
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
  kWordNextA = 0, kWordPctA, kWordNextB, kWordPctB, kWordNextC, kWordSampleNo, kWordPauseTempo,
  kWordLoopsTempo, kWordLoopsFixed, kWordLevelScale, kWordPanPct, kWordPanMax, kWordLevelPct,
  kWordLevelMax, kWordSetLevel, kWordPausePct, kWordPauseMax, kWordExitOnCount, kWordCountDown,
  kWordCountSet, kWordCountTempo, kWordLoopsPct, kWordLoopsMax, kWordBoostTempo, kWordExcerpt,
  kWordGrainLen, kRuleWordsUsed
};
inline constexpr int kRuleWords = 30;
inline constexpr int kRuleRecordBytes = 60;

// The rule that follows r for a percent draw p (0..99): nextA below pctA, nextB within pctB
// above it, nextC otherwise.
int16_t NextForDraw(const TRule& r, int p);

// The field of a rule that a file word holds, by word position (0..25).
int16_t& RuleField(TRule& rule, int word);
inline int16_t RuleField(const TRule& rule, int word) {
  return RuleField(const_cast<TRule&>(rule), word);
}
// The field's name as authors write it ("nextA", "grainLen", ...), by word position.
const char* RuleFieldName(int word);

}  // namespace chv
