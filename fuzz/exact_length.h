#pragma once

// The reader's rule for a length written as a decimal: the nearest double to it, in the
// program's unit. Both targets form the lengths they expect by it.

#include "common/length_unit.h"

#include <cstdint>
#include <string>

namespace drillpath::fuzz {

std::int64_t power_of_ten(int exponent);

// units × 10^-fraction as a plain decimal text.
std::string decimal_text(std::int64_t units, int fraction);

// The exact decimal units × 10^-fraction in the program unit: inches to millimetres as the
// exact product with 25.4, millimetres to inches by one division.
double length_in(std::int64_t units, int fraction, LengthUnit file, LengthUnit program);

} // namespace drillpath::fuzz
