#pragma once

#include "read/excellon_reader.h"

#include <string>
#include <vector>

namespace drillpath {

/// What the reader understood of a drill file, in lines for people: format, unit, number
/// form and where each was declared, the tools with their holes, the slots left out.
std::vector<std::string> report_lines(const ExcellonReport& report, LengthUnit program);

/// The tools with their holes and the slots left out, as report_lines ends.
std::vector<std::string> tool_lines(const ExcellonReport& report, LengthUnit program);

/// "line 40", "lines 40, 45 and 52": at most `shown` of them, then how many more.
std::string line_list(const std::vector<std::size_t>& lines, std::size_t shown);

/// The program comment for the slots left out, or nothing when there are none.
std::vector<std::string> slot_comments(const ExcellonReport& report);

} // namespace drillpath
