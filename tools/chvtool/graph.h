#pragma once
// The rule chain of a sound as a Graphviz graph: a box per rule saying what it plays and how,
// an arrow per successor labelled with its chance.
#include <string>
#include <vector>

#include "engine/chv_file.h"

namespace chv::tool {

// Labels and sample names are optional (empty, or "" entries): a built recipe has them.
std::string RuleGraphDot(const ChvFile& file, const std::string& title,
                         const std::vector<std::string>& ruleLabels = {},
                         const std::vector<std::string>& sampleNames = {});

}  // namespace chv::tool
