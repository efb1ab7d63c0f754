#pragma once

#include "common/hole.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace drillpath {

/// A tool of one of the run's drill files.
struct FileTool {
    std::uint32_t file = 0; ///< which drill file, from 0
    int number = 0;         ///< the file's own number
    double diameter = 0;    ///< in the program's unit
    std::size_t holes = 0;  ///< the holes drilled with it
    friend bool operator==(const FileTool&, const FileTool&) = default;
};

/// The holes drilled after one tool change.
struct ToolGroup {
    double diameter = 0;              ///< in the program's unit
    std::vector<FileTool> file_tools; ///< the drill files' tools it drills, by file and number
    std::vector<ListedHole> holes;
    int tool = 0; ///< the machine's tool where a bit gives one; 0: its number in drilling order
};

/// The holes grouped by the diameter of their tool, the smallest first; tools of one diameter
/// form one group, whichever file they are of. `diameters` holds each file's tools (by
/// ListedHole::file), `names` each file's name. Throws ConversionError naming the line of a
/// hole drilled with no tool selected, or with a tool of no diameter.
std::vector<ToolGroup> group_by_tool(const std::vector<ListedHole>& holes,
                                     const std::vector<std::map<int, double>>& diameters,
                                     const std::vector<std::string>& names);

/// "T3", or "2:T3" where the run drills several files: a file tool as the program names it.
std::string file_tool_name(const FileTool& tool, bool several_files);
/// "T3 T7": the file tools of a group, as the tool change names them.
std::string file_tools_text(const std::vector<FileTool>& tools, bool several_files);

} // namespace drillpath
