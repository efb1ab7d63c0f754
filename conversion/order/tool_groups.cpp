#include "order/tool_groups.h"

#include "common/conversion_error.h"

#include <algorithm>

namespace drillpath {

std::vector<ToolGroup> group_by_tool(const std::vector<ListedHole>& holes,
                                     const std::vector<std::map<int, double>>& diameters,
                                     const std::vector<std::string>& names) {
    std::map<double, ToolGroup> by_diameter;
    std::map<std::pair<std::uint32_t, int>, std::size_t> holes_of;
    for (const ListedHole& hole : holes) {
        const std::string place = line_place(names.at(hole.file), hole.line);
        if (hole.tool == 0) {
            throw ConversionError(ErrorKind::InvalidArgument, place,
                                  "a hole with no tool selected: drilled tool by tool, every "
                                  "hole needs the tool that sets its size");
        }
        const std::map<int, double>& tools = diameters.at(hole.file);
        const auto tool = tools.find(hole.tool);
        const double diameter = tool == tools.end() ? 0.0 : tool->second;
        if (!(diameter > 0)) {
            throw ConversionError(ErrorKind::InvalidArgument, place,
                                  "a hole with the tool T" + std::to_string(hole.tool) +
                                      ", which the file gives no diameter: drilled tool by "
                                      "tool, the tool change must name its size");
        }
        ToolGroup& group = by_diameter[diameter];
        group.diameter = diameter;
        if (holes_of[{hole.file, hole.tool}]++ == 0) {
            group.file_tools.push_back({hole.file, hole.tool, diameter, 0});
        }
        group.holes.push_back(hole);
    }
    std::vector<ToolGroup> groups;
    groups.reserve(by_diameter.size());
    for (auto& [diameter, group] : by_diameter) {
        for (FileTool& tool : group.file_tools) {
            tool.holes = holes_of[{tool.file, tool.number}];
        }
        std::sort(group.file_tools.begin(), group.file_tools.end(),
                  [](const FileTool& a, const FileTool& b) {
                      return std::pair(a.file, a.number) < std::pair(b.file, b.number);
                  });
        groups.push_back(std::move(group));
    }
    return groups;
}

std::string file_tool_name(const FileTool& tool, bool several_files) {
    return (several_files ? std::to_string(tool.file + 1) + ":T" : std::string("T")) +
           std::to_string(tool.number);
}

std::string file_tools_text(const std::vector<FileTool>& tools, bool several_files) {
    std::string text;
    for (const FileTool& tool : tools) {
        text += (text.empty() ? "" : " ") + file_tool_name(tool, several_files);
    }
    return text;
}

} // namespace drillpath
