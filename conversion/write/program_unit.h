#pragma once

#include "common/length_unit.h"

#include <optional>
#include <string>
#include <vector>

namespace drillpath {

/// The unit a program runs in: the last G21 (millimetres) or G20 (inches) word of the starter
/// lines outside comments, in either letter case; nothing when they select neither.
std::optional<LengthUnit> selected_unit(const std::vector<std::string>& starter);

} // namespace drillpath
