/*
 * Writes a sound's rule chain as Graphviz text. Describe composes the text of a box with real line
 * breaks, and Escape then makes it fit for a quoted label, so each text must pass through Escape
 * exactly once. Which rules can be reached, and the arrows with their chances, come from the
 * analysis functions; this code only draws them.
 */
#include "tools/chvtool/graph.h"

#include <cmath>
#include <cstdio>

#include "tools/chvtool/analysis.h"

namespace chv::tool {

namespace {

// The line break is handled first and skips the rest, since the backslash it adds must not be
// doubled. Quotes and backslashes in names get a backslash, so they cannot end the label early.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') {
      out += "\\n";  // a line break inside a Graphviz label
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string Percent(double chance) {
  char buf[32];
  const double pct = chance * 100.0;
  // A decimal is shown only when it matters: 0.25 gives "25%", 0.125 gives "12.5%", and 0.9996 is
  // near enough to a whole number to give "100%".
  if (std::fabs(pct - std::round(pct)) < 0.05)
    std::snprintf(buf, sizeof buf, "%.0f%%", pct);
  else
    std::snprintf(buf, sizeof buf, "%.1f%%", pct);
  return buf;
}

// An index past the end counts as having no name, which lets callers pass empty or short lists.
std::string At(const std::vector<std::string>& v, size_t i) {
  return i < v.size() ? v[i] : "";
}

// What a rule does, in a few short lines.
std::string Describe(const TRule& r, size_t i, const std::vector<std::string>& labels,
                     const std::vector<std::string>& samples) {
  std::string s = "rule " + std::to_string(i);
  if (!At(labels, i).empty()) s += ": " + At(labels, i);
  const std::string name = r.sampleNo >= 0 ? At(samples, static_cast<size_t>(r.sampleNo)) : "";
  s += "\nsample " + std::to_string(r.sampleNo) + (name.empty() ? "" : " (" + name + ")");
  // An excerpt takes precedence: a grain length set beside it is not shown.
  if (r.excerpt != 0)
    s += ", excerpt";
  else if (r.grainLen != 0)
    s += ", grains " + std::to_string(r.grainLen * 1000) + " B";
  else
    s += ", whole";
  std::string loops;
  // Parts are joined with a plus sign: loopsFixed 2, loopsTempo 30, loopsPct 50 and loopsMax 4
  // give "2+30/(T+5)+50%:0..4". A fixed count of 1 is left out, and with no other part the whole
  // line goes.
  if (r.loopsFixed > 1) loops += std::to_string(r.loopsFixed);
  if (r.loopsTempo > 1)
    loops += (loops.empty() ? "" : "+") + std::to_string(r.loopsTempo) + "/(T+5)";
  if (r.loopsPct != 0)
    loops += (loops.empty() ? "" : "+") + std::to_string(r.loopsPct) + "%:0.." +
             std::to_string(r.loopsMax);
  if (!loops.empty()) s += "\nplays " + loops;
  std::string pause;
  if (r.pauseTempo > 0) pause += std::to_string(r.pauseTempo) + "/(T+1)";
  if (r.pausePct != 0)
    pause += (pause.empty() ? "" : "+") + std::to_string(r.pausePct) + "%:0.." +
             std::to_string(r.pauseMax);
  if (!pause.empty()) s += "\npause " + pause + " ms";
  std::string level;
  if (r.setLevel != 0) level += "=" + std::to_string(r.setLevel);
  if (r.levelScale != 0)
    level += (level.empty() ? "" : " ") + std::string("x") + std::to_string(r.levelScale) + "%";
  if (r.levelPct != 0)
    level += (level.empty() ? "" : " ") + std::to_string(r.levelPct) + "%:+-" +
             std::to_string(r.levelMax);
  if (r.boostTempo != 0)
    level +=
        (level.empty() ? "" : " ") + std::string("boost ") + std::to_string(r.boostTempo) + "T/100";
  if (!level.empty()) s += "\nlevel " + level;
  if (r.panPct != 0) s += "\npan " + std::to_string(r.panPct) + "%:+-" + std::to_string(r.panMax);
  std::string count;
  if (r.countDown != 0) count += "down";
  // Either field brings up the reload text, so countSet 0 with countTempo 20 still reads "reload
  // 0+20/(T+5)".
  if (r.countSet != 0 || r.countTempo != 0) {
    count += (count.empty() ? "" : ", ") + std::string("reload ") + std::to_string(r.countSet);
    if (r.countTempo != 0) count += "+" + std::to_string(r.countTempo) + "/(T+5)";
  }
  if (r.exitOnCount != 0) count += (count.empty() ? "" : ", ") + std::string("exit at 0");
  if (!count.empty()) s += "\ncounter " + count;
  return s;
}

}  // namespace

std::string RuleGraphDot(const ChvFile& file, const std::string& title,
                         const std::vector<std::string>& ruleLabels,
                         const std::vector<std::string>& sampleNames) {
  std::string dot = "digraph \"" + Escape(title) + "\" {\n";
  dot += "  rankdir=LR;\n  node [shape=box, style=rounded, fontname=\"Helvetica\", fontsize=10];\n";
  dot += "  edge [fontname=\"Helvetica\", fontsize=9];\n";
  // Indexed by rule number below, so it must hold an entry for every rule. Rules that cannot be
  // reached are still drawn, in gray.
  const std::vector<bool> reach = ReachableRules(file);
  for (size_t i = 0; i < file.rules.size(); ++i) {
    std::string attrs =
        "label=\"" + Escape(Describe(file.rules[i], i, ruleLabels, sampleNames)) + "\"";
    if (i == 0) attrs += ", penwidth=2";
    if (!reach[i]) attrs += ", color=gray, fontcolor=gray";
    dot += "  r" + std::to_string(i) + " [" + attrs + "];\n";
  }
  for (const RuleEdge& e : RuleEdges(file)) {
    dot += "  r" + std::to_string(e.from) + " -> r" + std::to_string(e.to);
    // An arrow taken on the counter is labelled with that cause, and its chance is not printed.
    if (e.onCount)
      dot += " [label=\"counter out\", style=dashed];\n";
    else
      dot += " [label=\"" + Percent(e.chance) + "\"];\n";
  }
  dot += "}\n";
  return dot;
}

}  // namespace chv::tool
