#pragma once

#include "common/length_unit.h"
#include "cut/tool_path.h"

#include <string>
#include <vector>

namespace drillpath {

/// The moves of `path` as G-code lines, from its start, where the plunge leaves the tool:
/// "G1 X… Y…", "G2 X… Y… I… J…" (G3 counterclockwise), without F, every number as float_text
/// writes it (so the start is where float_text puts it). An arc's centre is placed on the
/// bisector of its two written ends, nearest to the centre it was given, so that its two radii
/// agree within 0.001 mm (LinuxCNC refuses 0.028 mm); a full circle is written as two halves;
/// a move shorter than the text's last digit is left out (an arc that rounds to its own start
/// would be a full circle). Rounding is monotone and the centre keeps its side of the chord, so
/// a written arc turns as the path's does, to the text's last digit. Throws ConversionError for a
/// number beyond the float range, or an arc so large (metres) that seven digits cannot keep its
/// radii within that tolerance.
std::vector<std::string> move_lines(const ToolPath& path, LengthUnit unit);

} // namespace drillpath
