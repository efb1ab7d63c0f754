#pragma once

#include "common/hole.h"

#include <string_view>

namespace drillpath {

/// The hole of a drill-list line that begins with "X": the X number ends at "Y", the Y number
/// at "D" or at the end of the line, and both are scaled by `factor`. Only digits and "-" count
/// within a number; other characters are skipped and nothing after "D" is looked at.
/// Throws ConversionError with an empty place: type mismatch for a line that does not give both
/// numbers, overflow for a number beyond the float range.
Hole scan_hole_line(std::string_view line, float factor);

} // namespace drillpath
