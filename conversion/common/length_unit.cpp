#include "common/length_unit.h"

#include "common/number_text.h"

#include <algorithm>
#include <cmath>

namespace drillpath {

std::string_view unit_symbol(LengthUnit unit) {
    return unit == LengthUnit::Millimetre ? "mm" : "in";
}

std::string_view unit_name(LengthUnit unit) {
    return unit == LengthUnit::Millimetre ? "millimetres" : "inches";
}

std::int64_t tenth_microns_per(LengthUnit unit) {
    return rules_of(unit).tenth_microns;
}

std::int64_t to_tenth_microns(double length, LengthUnit unit) {
    // Held within ±2^62, so that sums and differences of such lengths stay whole numbers.
    constexpr double limit = 4611686018427387904.0;
    return std::llround(
        std::clamp(length * static_cast<double>(tenth_microns_per(unit)), -limit, limit));
}

double from_tenth_microns(std::int64_t tenth_microns, LengthUnit unit) {
    return static_cast<double>(tenth_microns) / static_cast<double>(tenth_microns_per(unit));
}

std::string length_text(double length, int decimals, LengthUnit unit) {
    return fixed_text(length, decimals) + " " + std::string(unit_symbol(unit));
}

} // namespace drillpath
