#include "write/program_unit.h"

#include "common/conversion_error.h"
#include "common/number_text.h"
#include "write/gcode_words.h"

namespace drillpath {

namespace {

[[noreturn]] void unknowable(const std::string& line, const std::string& why) {
    throw ConversionError(ErrorKind::InvalidArgument, "Starter.cfg",
                          quoted_excerpt(line) + ": " + why +
                              ", so the program's unit cannot be known; write G21 or G20 "
                              "plainly");
}

} // namespace

std::optional<LengthUnit> selected_unit(const std::vector<std::string>& starter) {
    std::optional<LengthUnit> unit;
    for (const std::string& text : starter) {
        const GcodeLine line = gcode_words(text);
        for (const GcodeWord& word : line.words) {
            if (word.letter != 'G') {
                continue;
            }
            if (!word.value) {
                unknowable(text, "a G word given by an expression or parameter");
            }
            if (*word.value != 20 && *word.value != 21) {
                continue;
            }
            if (line.block_delete) {
                unknowable(text, "a unit word on a block-delete line (the operator's switch "
                                 "decides it)");
            }
            unit = *word.value == 20 ? LengthUnit::Inch : LengthUnit::Millimetre;
        }
    }
    return unit;
}

std::vector<std::string> height_warnings(const std::vector<std::string>& lines,
                                         std::string_view file, LengthUnit unit) {
    const double scale = rules_of(unit).millimetres;
    std::vector<std::string> warnings;
    for (const std::string& text : lines) {
        for (const GcodeWord& word : gcode_words(text).words) {
            if (word.letter != 'Z' || !word.value) {
                continue;
            }
            const double mm = *word.value * scale;
            if (mm < -6.0 || mm > 60.0) {
                warnings.push_back(
                    std::string(file) + ": " + quoted_excerpt(text) + ": Z" +
                    float_text(static_cast<float>(*word.value)) + " " +
                    std::string(unit_symbol(unit)) + " goes " +
                    (mm < 0 ? fixed_text(-mm, 1) + " mm below" : fixed_text(mm, 1) + " mm above") +
                    " the zero: numbers written for " +
                    (unit == LengthUnit::Inch ? "millimetres" : "inches") + "?");
            }
        }
    }
    return warnings;
}

} // namespace drillpath
