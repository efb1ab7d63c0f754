#pragma once

#include "read/excellon_reader.h"

#include <functional>
#include <string>
#include <vector>

namespace drillpath {

/// What the reader understood of a drill file, in lines for people: format, unit, number
/// form and where each was declared, the tools with their holes, the slots left out.
std::vector<std::string> report_lines(const ExcellonReport& report, LengthUnit program);

/// A line for each tool, named by `named` ("tool T1: 0.8 mm, 12 holes"), then one of the slots
/// left out, where any are.
void append_tool_lines(std::vector<std::string>& lines, const ExcellonReport& report,
                       LengthUnit program,
                       const std::function<std::string(const DrillTool&)>& named);

/// "line 40", "lines 40, 45 and 52": at most `shown` of them, then how many more.
std::string line_list(const std::vector<std::size_t>& lines, std::size_t shown);

/// The program comment for the slots left out, or nothing when there are none.
std::vector<std::string> slot_comments(const ExcellonReport& report);

} // namespace drillpath
