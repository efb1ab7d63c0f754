#pragma once

#include "drill_path.h"
#include "excellon_reader.h"

#include <string>
#include <vector>

namespace drillpath {

/// What the reader understood of a drill file, in lines for people: format, unit, number
/// form and where each was declared, the tools with their holes, the slots left out.
std::vector<std::string> report_lines(const ExcellonReport& report, LengthUnit program);

/// "tool change 1: 0.35 mm (T7), 63 holes": a line for each tool change of the path.
std::vector<std::string> tool_change_report(const DrillPath& path);

/// The program comment for the slots left out, or nothing when there are none.
std::vector<std::string> slot_comments(const ExcellonReport& report);

/// "millimetres", "inches".
std::string_view unit_name(LengthUnit unit);
/// "mm", "in".
std::string_view unit_symbol(LengthUnit unit);

} // namespace drillpath
