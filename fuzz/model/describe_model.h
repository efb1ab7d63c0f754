#pragma once

// The describe stage's part: the path's frame, travel, summaries and picture against the program
// written, and the report's line of each tool change.

#include "common/drill_path.h"
#include "conversion_inputs.h"
#include "model.h"
#include "write_model.h"

#include <cstddef>
#include <string>
#include <vector>

namespace drillpath::fuzz {

void check_path(const DrillPath& path, const HolesPart& written);

// The report's last lines: a line for each tool change, then the note of a stop that relies on
// the machine's manual tool change. Returns where they begin.
std::size_t check_tool_change_report(const std::vector<std::string>& report, const Inputs& in,
                                     const Model& model);

} // namespace drillpath::fuzz
