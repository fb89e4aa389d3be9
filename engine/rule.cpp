#include "engine/rule.h"

#include "engine/int16.h"

namespace chv {

int16_t NextForDraw(const TRule& r, int p) {
  if (p < r.pctA) return r.nextA;
  if (Sub16(p, r.pctA) <= r.pctB) return r.nextB;
  return r.nextC;
}

int16_t& RuleField(TRule& r, int word) {
  switch (word) {
    case kWordNextA: return r.nextA;
    case kWordPctA: return r.pctA;
    case kWordNextB: return r.nextB;
    case kWordPctB: return r.pctB;
    case kWordNextC: return r.nextC;
    case kWordSampleNo: return r.sampleNo;
    case kWordPauseTempo: return r.pauseTempo;
    case kWordLoopsTempo: return r.loopsTempo;
    case kWordLoopsFixed: return r.loopsFixed;
    case kWordLevelScale: return r.levelScale;
    case kWordPanPct: return r.panPct;
    case kWordPanMax: return r.panMax;
    case kWordLevelPct: return r.levelPct;
    case kWordLevelMax: return r.levelMax;
    case kWordSetLevel: return r.setLevel;
    case kWordPausePct: return r.pausePct;
    case kWordPauseMax: return r.pauseMax;
    case kWordExitOnCount: return r.exitOnCount;
    case kWordCountDown: return r.countDown;
    case kWordCountSet: return r.countSet;
    case kWordCountTempo: return r.countTempo;
    case kWordLoopsPct: return r.loopsPct;
    case kWordLoopsMax: return r.loopsMax;
    case kWordBoostTempo: return r.boostTempo;
    case kWordExcerpt: return r.excerpt;
    default: return r.grainLen;
  }
}

const char* RuleFieldName(int word) {
  static const char* const kNames[kRuleWordsUsed] = {
      "nextA", "pctA", "nextB", "pctB", "nextC", "sampleNo", "pauseTempo", "loopsTempo",
      "loopsFixed", "levelScale", "panPct", "panMax", "levelPct", "levelMax", "setLevel",
      "pausePct", "pauseMax", "exitOnCount", "countDown", "countSet", "countTempo", "loopsPct",
      "loopsMax", "boostTempo", "excerpt", "grainLen"};
  return word >= 0 && word < kRuleWordsUsed ? kNames[word] : "";
}

}  // namespace chv
