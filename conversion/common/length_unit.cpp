#include "common/length_unit.h"

#include <cmath>

namespace drillpath {

std::string_view unit_symbol(LengthUnit unit) {
    return unit == LengthUnit::Millimetre ? "mm" : "in";
}

std::string_view unit_name(LengthUnit unit) {
    return unit == LengthUnit::Millimetre ? "millimetres" : "inches";
}

std::int64_t tenth_microns_per(LengthUnit unit) {
    return unit == LengthUnit::Millimetre ? 10000 : 254000;
}

std::int64_t to_tenth_microns(double length, LengthUnit unit) {
    return std::llround(length * static_cast<double>(tenth_microns_per(unit)));
}

} // namespace drillpath
