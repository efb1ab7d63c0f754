#include "write/program_unit.h"

#include "write/gcode_words.h"

namespace drillpath {

std::optional<LengthUnit> selected_unit(const std::vector<std::string>& starter) {
    std::optional<LengthUnit> unit;
    for (const std::string& line : starter) {
        for (const int word : whole_words(line, 'G')) {
            if (word == 20) {
                unit = LengthUnit::Inch;
            } else if (word == 21) {
                unit = LengthUnit::Millimetre;
            }
        }
    }
    return unit;
}

} // namespace drillpath
