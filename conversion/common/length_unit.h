#pragma once

#include <string_view>

namespace drillpath {

enum class LengthUnit { Millimetre, Inch };

/// "millimetres", "inches".
std::string_view unit_name(LengthUnit unit);
/// "mm", "in".
std::string_view unit_symbol(LengthUnit unit);

} // namespace drillpath
