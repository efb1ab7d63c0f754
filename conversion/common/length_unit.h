#pragma once

#include <cstdint>
#include <string_view>

namespace drillpath {

enum class LengthUnit { Millimetre, Inch };

/// "millimetres", "inches".
std::string_view unit_name(LengthUnit unit);
/// "mm", "in".
std::string_view unit_symbol(LengthUnit unit);

/// Lengths that must compare exactly (drill bits, tolerances) are held in whole tenths of a
/// micrometre: 10000 a millimetre, 254000 an inch.
std::int64_t tenth_microns_per(LengthUnit unit);
/// `length` in `unit` to the nearest whole tenth of a micrometre, held within ±2^62.
std::int64_t to_tenth_microns(double length, LengthUnit unit);

} // namespace drillpath
