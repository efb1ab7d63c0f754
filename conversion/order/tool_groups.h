#pragma once

#include "common/hole.h"

#include <map>
#include <string>
#include <vector>

namespace drillpath {

/// The holes of one drill size, drilled after one tool change.
struct ToolGroup {
    double diameter = 0;         ///< in the program's unit
    std::vector<int> file_tools; ///< the drill file's own numbers of the tools of this size, rising
    std::vector<ListedHole> holes;
};

/// The holes grouped by the diameter of their tool, the smallest first; tools of one diameter
/// form one group. Throws ConversionError naming the line (of the file `name`) of a hole
/// drilled with no tool selected, or with a tool of no diameter.
std::vector<ToolGroup> group_by_tool(const std::vector<ListedHole>& holes,
                                     const std::map<int, double>& diameters,
                                     const std::string& name);

/// "T3 T7": the file's tools of a group, as the tool change names them.
std::string file_tools_text(const std::vector<int>& tools);

} // namespace drillpath
