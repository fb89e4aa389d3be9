/*
 * Works out from a sound file's rule table what playback can do, without playing it. RuleEdges
 * turns the rules into a graph of possible successors, ReachableRules walks that graph from rule
 * 0, and ChainWarnings combines both with strongly connected components to find loops, dead rules
 * and unplayed samples. SampleWarnings looks at the sample bytes instead, and FileProblems parses
 * raw bytes and validates the result. The functions share no state: each takes the parsed file and
 * derives what it needs afresh, so a change to how edges are built reaches the reachability and
 * chain checks alike.
 */
#include "tools/chvtool/analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace chv::tool {

namespace {

constexpr int kDraws = 32768;  // values of the generator's rand()

// Edges are made only for targets that pass this test, so later code indexes its per-rule vectors
// by an edge's ends without checking again.
bool InTable(const ChvFile& f, int i) {
  return i >= 0 && static_cast<size_t>(i) < f.rules.size();
}

std::string RuleList(const std::vector<int>& rules) {
  std::string s;
  for (int r : rules) s += (s.empty() ? "" : ", ") + std::to_string(r);
  return s;
}

// Strongly connected components (Tarjan), as lists of rule indices.
std::vector<std::vector<int>> Components(int n, const std::vector<std::vector<int>>& next) {
  // An index of -1 marks a rule not yet visited; low holds the smallest index known to be
  // reachable from it within the open components.
  std::vector<int> index(n, -1), low(n, 0), stack;
  std::vector<bool> onStack(n, false);
  std::vector<std::vector<int>> out;
  int counter = 0;
  std::function<void(int)> visit = [&](int v) {
    index[v] = low[v] = counter++;
    stack.push_back(v);
    onStack[v] = true;
    for (int w : next[v]) {
      if (index[w] < 0) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (onStack[w]) {
        // A visited rule that has left the stack belongs to a finished component and must not
        // lower this one's value, or separate loops would be merged.
        low[v] = std::min(low[v], index[w]);
      }
    }
    // Nothing reachable from v leads back before it, so v and all that lies above it on the stack
    // form one component. With 0 to 1, 1 to 2 and 2 to 1, rules 2 and 1 come off together when the
    // visit of 1 ends, then 0 alone.
    if (low[v] == index[v]) {
      std::vector<int> c;
      int w;
      do {
        w = stack.back();
        stack.pop_back();
        onStack[w] = false;
        c.push_back(w);
      } while (w != v);
      // The binary searches in ChainWarnings need each component sorted.
      std::sort(c.begin(), c.end());
      out.push_back(std::move(c));
    }
  };
  for (int v = 0; v < n; ++v)
    if (index[v] < 0) visit(v);
  return out;
}

}  // namespace

std::vector<RuleEdge> RuleEdges(const ChvFile& file) {
  std::vector<RuleEdge> edges;
  for (size_t i = 0; i < file.rules.size(); ++i) {
    const TRule& r = file.rules[i];
    // The engine's percent draw and choice, for every value the generator can give.
    std::map<int, int> counts;
    // The integer division gives 0 to 99, not quite evenly: the values 0 to 327 all give 0, so
    // that percent has a chance of 328 in 32768, slightly over 0.01.
    for (int v = 0; v < kDraws; ++v) {
      const int p = v * 100 / kDraws;
      ++counts[NextForDraw(r, p)];
    }
    for (const auto& [to, count] : counts)
      if (InTable(file, to))
        edges.push_back({static_cast<int>(i), to, static_cast<double>(count) / kDraws, false});
    // This edge comes on top of the drawn ones, so nextC can appear twice for one rule, and the
    // chances of a rule's edges may add up to more than 1.
    if (r.exitOnCount != 0 && InTable(file, r.nextC))
      edges.push_back({static_cast<int>(i), r.nextC, 1.0, true});
  }
  return edges;
}

std::vector<bool> ReachableRules(const ChvFile& file) {
  const int n = static_cast<int>(file.rules.size());
  std::vector<bool> seen(n, false);
  if (n == 0) return seen;
  const std::vector<RuleEdge> edges = RuleEdges(file);
  std::vector<int> todo{0};
  seen[0] = true;
  while (!todo.empty()) {
    const int v = todo.back();
    todo.pop_back();
    for (const RuleEdge& e : edges)
      if (e.from == v && !seen[e.to]) {
        // Marked when queued rather than when taken out, so a rule enters the list once and loops
        // in the chain still end the walk.
        seen[e.to] = true;
        todo.push_back(e.to);
      }
  }
  return seen;
}

std::vector<std::string> ChainWarnings(const ChvFile& file) {
  std::vector<std::string> warnings;
  const int n = static_cast<int>(file.rules.size());
  if (n == 0) return warnings;
  const std::vector<RuleEdge> edges = RuleEdges(file);
  const std::vector<bool> reach = ReachableRules(file);

  for (int i = 0; i < n; ++i)
    if (!reach[i])
      warnings.push_back("rule " + std::to_string(i) + " is never reached from rule 0");

  // The chain ends up in a closed group of rules it never leaves. Rules outside it that are
  // passed on the way (a prologue) are fine; a second closed group, or a loop outside it,
  // means music that stops for ever once the chain has moved on.
  std::vector<std::vector<int>> next(n);
  // Edges of unreached rules are dropped, which leaves those rules as components of their own, so
  // testing the first member below answers for the whole component.
  for (const RuleEdge& e : edges)
    if (reach[e.from]) next[e.from].push_back(e.to);
  const std::vector<std::vector<int>> comps = Components(n, next);
  auto inside = [](const std::vector<int>& c, int v) {
    return std::binary_search(c.begin(), c.end(), v);
  };
  std::vector<const std::vector<int>*> closed, cycles;
  for (const std::vector<int>& c : comps) {
    if (!reach[c[0]]) continue;
    // A component of several rules is a loop by itself; a single rule is one only if it has an
    // edge to itself.
    bool leaves = false, cyclic = c.size() > 1;
    for (int v : c)
      for (int w : next[v]) {
        if (!inside(c, w)) leaves = true;
        if (w == v) cyclic = true;
      }
    if (!leaves)
      closed.push_back(&c);
    else if (cyclic)
      cycles.push_back(&c);
  }
  auto others = [&](const std::vector<int>& c) {
    std::vector<int> out;
    for (int v = 0; v < n; ++v)
      if (reach[v] && !inside(c, v)) out.push_back(v);
    return out;
  };
  if (closed.size() > 1) {
    for (const auto* c : closed)
      warnings.push_back((c->size() == 1 ? "rule " : "rules ") + RuleList(*c) +
                         " form a loop the chain never leaves: once there, rules " +
                         RuleList(others(*c)) + " never play again");
  } else if (closed.size() == 1) {
    for (const auto* l : cycles)
      warnings.push_back((l->size() == 1 ? "rule " : "rules ") + RuleList(*l) +
                         " loop only until the chain reaches rules " + RuleList(*closed[0]) +
                         ", which it never leaves");
  }

  // With pctB 0, a draw of exactly pctA still picks nextB: easy to overlook when nextB was
  // left at its default.
  for (int i = 0; i < n; ++i) {
    const TRule& r = file.rules[i];
    // Draws stop at 99, so a pctA of 100 leaves no draw for nextB, and where nextB equals one of
    // its neighbours the odd draw changes nothing.
    if (reach[i] && r.exitOnCount == 0 && r.pctB == 0 && r.pctA >= 0 && r.pctA < 100 &&
        r.nextB != r.nextC && r.nextB != r.nextA)
      warnings.push_back("rule " + std::to_string(i) + " moves to its nextB (rule " +
                         std::to_string(r.nextB) +
                         ") on one draw in a hundred although its pctB is 0");
  }

  // A rule left only when the repeat counter runs out needs something in its loop that
  // counts down, or the counter, once loaded, holds it for ever.
  std::vector<std::vector<int>> drawn(n);
  // Without the counter's edges, the components show where the chain circles while the counter has
  // not yet run out.
  for (const RuleEdge& e : edges)
    if (!e.onCount) drawn[e.from].push_back(e.to);
  const std::vector<std::vector<int>> loops = Components(n, drawn);
  for (int i = 0; i < n; ++i) {
    const TRule& r = file.rules[i];
    if (r.exitOnCount == 0 || !reach[i]) continue;
    // The components cover each rule exactly once, so the search below always finds one.
    const std::vector<int>* loop = nullptr;
    for (const auto& c : loops)
      if (std::binary_search(c.begin(), c.end(), i)) loop = &c;
    bool otherExit = false, countsDown = false;
    for (int v : *loop) {
      if (file.rules[v].countDown != 0) countsDown = true;
      for (const RuleEdge& e : edges)
        if (e.from == v && !e.onCount && !std::binary_search(loop->begin(), loop->end(), e.to))
          otherExit = true;
    }
    const bool selfLoop =
        loop->size() > 1 || std::find(drawn[i].begin(), drawn[i].end(), i) != drawn[i].end();
    if (selfLoop && !otherExit && !countsDown)
      warnings.push_back(
          "rule " + std::to_string(i) +
          " is left only when the repeat counter runs out, but no rule of its loop (" +
          RuleList(*loop) + ") counts down");
  }

  std::vector<bool> played(file.samples.size(), false);
  for (int i = 0; i < n; ++i) {
    // Indices outside the sample table are ignored here.
    const int k = file.rules[i].sampleNo;
    if (reach[i] && k >= 0 && static_cast<size_t>(k) < played.size()) played[k] = true;
  }
  for (size_t k = 0; k < played.size(); ++k)
    if (!played[k])
      warnings.push_back("sample " + std::to_string(k) +
                         " is played by no rule reached from rule 0");
  return warnings;
}

namespace {

// How far a frame's channels lie from the midpoint, as a fraction of full scale.
double OffMidpoint(const std::vector<uint8_t>& sample, size_t frame, const PCMWAVEFORMAT& f) {
  // 8-bit data are unsigned around 128, 16-bit data signed with the low byte first. The channel
  // farthest from the midpoint decides, and a frame cut short by the end of the data counts only
  // its whole channels.
  const size_t bytes = f.wBitsPerSample / 8u;
  const size_t frameBytes = bytes * f.nChannels;
  double worst = 0;
  for (size_t c = 0; c < f.nChannels; ++c) {
    const size_t at = frame * frameBytes + c * bytes;
    if (at + bytes > sample.size()) break;
    const double v =
        bytes == 1 ? (sample[at] - 128.0) / 128.0
                   : static_cast<int16_t>(static_cast<uint16_t>(sample[at] | sample[at + 1] << 8)) /
                         32768.0;
    worst = std::max(worst, std::fabs(v));
  }
  return worst;
}

std::string Hex8(const std::vector<uint8_t>& sample, size_t at) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", at < sample.size() ? sample[at] : 0);
  return text;
}

}  // namespace

std::vector<std::string> SampleWarnings(const ChvFile& file) {
  // The comparison is strict: 0x82 lies exactly at the tolerance and passes, 0x83 is reported.
  constexpr double kTolerance = 2.0 / 128.0;  // two steps of 8-bit data
  std::vector<std::string> warnings;
  const PCMWAVEFORMAT& f = file.format;
  const size_t frameBytes = static_cast<size_t>(f.wBitsPerSample / 8u) * f.nChannels;
  if (frameBytes == 0) return warnings;
  for (size_t k = 0; k < file.samples.size(); ++k) {
    bool whole = false;
    for (const TRule& r : file.rules)
      if (r.sampleNo == static_cast<int16_t>(k) && r.excerpt == 0 && r.grainLen == 0) whole = true;
    const std::vector<uint8_t>& s = file.samples[k];
    if (!whole || s.size() < 2) continue;
    // The size test above keeps this subtraction from wrapping. For 1000 bytes of 8-bit mono the
    // result is frame 998.
    const size_t last = (s.size() - 2) / frameBytes;  // the frame of the last byte played
    const bool first = OffMidpoint(s, 0, f) > kTolerance;
    const bool end = OffMidpoint(s, last, f) > kTolerance;
    if (!first && !end) continue;
    std::string where = first && end ? "starts and ends" : first ? "starts" : "ends";
    std::string values;
    if (f.wBitsPerSample == 8 && f.nChannels == 1)
      values = " (" + (first ? "first byte " + Hex8(s, 0) : "") + (first && end ? ", " : "") +
               (end ? "last played byte " + Hex8(s, s.size() - 2) : "") + ")";
    warnings.push_back("sample " + std::to_string(k) + " " + where + " away from the midpoint" +
                       values + ": played whole, it steps from or into silence with a click");
  }
  return warnings;
}

std::vector<std::string> FileProblems(const std::vector<uint8_t>& bytes, ChvFile& file) {
  ChvFault fault;
  if (!ParseChv(bytes, file, fault)) {
    if (fault.tooNew)
      return {"format version " + std::to_string(file.version) +
              " is newer than this program plays (0 or 1)"};
    return {fault.text.English()};
  }
  // Limits are checked only on a file that parsed, so a structural fault is reported alone.
  return ValidateChv(file);
}

}  // namespace chv::tool
