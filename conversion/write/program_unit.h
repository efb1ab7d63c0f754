#pragma once

#include "common/length_unit.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// The unit a program runs in: the last G21 (millimetres) or G20 (inches) word of the starter
/// lines as LinuxCNC reads them (any letter case, blanks inside a word, "G20.0", comments and
/// parameters skipped); nothing when they select neither. Throws ConversionError naming
/// Starter.cfg where the unit cannot be known: a G word given by an expression or parameter,
/// or a unit word on a block-delete line.
std::optional<LengthUnit> selected_unit(const std::vector<std::string>& starter);

/// Warnings for the snippet lines of `file` whose Z words go below -6 mm or above 60 mm
/// (-0.25 in, 2.5 in) in the program's unit: numbers written for the other unit.
std::vector<std::string> height_warnings(const std::vector<std::string>& lines,
                                         std::string_view file, LengthUnit unit);

} // namespace drillpath
