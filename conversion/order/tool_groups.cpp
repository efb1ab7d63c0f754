#include "order/tool_groups.h"

#include "common/conversion_error.h"

#include <algorithm>

namespace drillpath {

std::vector<ToolGroup> group_by_tool(const std::vector<ListedHole>& holes,
                                     const std::map<int, double>& diameters,
                                     const std::string& name) {
    std::map<double, ToolGroup> by_diameter;
    for (const ListedHole& hole : holes) {
        const std::string place = line_place(name, hole.line);
        if (hole.tool == 0) {
            throw ConversionError(ErrorKind::InvalidArgument, place,
                                  "a hole with no tool selected: drilled tool by tool, every "
                                  "hole needs the tool that sets its size");
        }
        const auto tool = diameters.find(hole.tool);
        const double diameter = tool == diameters.end() ? 0.0 : tool->second;
        if (!(diameter > 0)) {
            throw ConversionError(ErrorKind::InvalidArgument, place,
                                  "a hole with the tool T" + std::to_string(hole.tool) +
                                      ", which the file gives no diameter: drilled tool by "
                                      "tool, the tool change must name its size");
        }
        ToolGroup& group = by_diameter[diameter];
        group.diameter = diameter;
        if (std::find(group.file_tools.begin(), group.file_tools.end(), hole.tool) ==
            group.file_tools.end()) {
            group.file_tools.push_back(hole.tool);
        }
        group.holes.push_back(hole);
    }
    std::vector<ToolGroup> groups;
    groups.reserve(by_diameter.size());
    for (auto& [diameter, group] : by_diameter) {
        std::sort(group.file_tools.begin(), group.file_tools.end());
        groups.push_back(std::move(group));
    }
    return groups;
}

std::string file_tools_text(const std::vector<int>& tools) {
    std::string text;
    for (const int tool : tools) {
        text += (text.empty() ? "T" : " T") + std::to_string(tool);
    }
    return text;
}

} // namespace drillpath
