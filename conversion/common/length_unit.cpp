#include "common/length_unit.h"

namespace drillpath {

std::string_view unit_symbol(LengthUnit unit) {
    return unit == LengthUnit::Millimetre ? "mm" : "in";
}

std::string_view unit_name(LengthUnit unit) {
    return unit == LengthUnit::Millimetre ? "millimetres" : "inches";
}

} // namespace drillpath
