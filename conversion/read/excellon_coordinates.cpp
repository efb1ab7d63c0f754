#include "read/excellon_coordinates.h"

#include "common/plain_text.h"
#include "common/text_lines.h"
#include "read/excellon_form.h"

#include <cmath>
#include <iterator>
#include <string>

namespace drillpath::excellon {

namespace {

// The first line after `line` that declares a unit, or 0.
std::size_t unit_line_after(std::string_view text, std::size_t line) {
    TextLines lines(text);
    while (const auto next = lines.next()) {
        if (lines.number() <= line) {
            continue;
        }
        if (names_unit(trimmed(*next))) {
            return lines.number();
        }
    }
    return 0;
}

} // namespace

WrittenPoint position(ReaderState& reader, const Words& found, std::size_t& next,
                      std::optional<WrittenPoint> before) {
    std::optional<Length> x;
    std::optional<Length> y;
    if (next < found.count && found.word[next].letter == 'X') {
        x = coordinate(reader, found.word[next++]);
    }
    if (next < found.count && found.word[next].letter == 'Y') {
        y = coordinate(reader, found.word[next++]);
    }
    if (!x && !y) {
        fail(reader, ErrorKind::TypeMismatch, "a move without X or Y");
    }
    if (!before && !x) {
        fail(reader, ErrorKind::TypeMismatch, "a Y alone before any X: there is no X to keep");
    }
    if (!before && !y) {
        fail(reader, ErrorKind::TypeMismatch, "an X alone before any Y: there is no Y to keep");
    }
    const Length kept_x{before ? before->x : 0, before ? before->x_step : 0};
    const Length kept_y{before ? before->y : 0, before ? before->y_step : 0};
    const Length& new_x = x ? *x : kept_x;
    const Length& new_y = y ? *y : kept_y;
    return WrittenPoint{new_x.value,
                        new_y.value,
                        new_x.step,
                        new_y.step,
                        x ? x->step : before->x_grid,
                        y ? y->step : before->y_grid};
}

Length coordinate(ReaderState& reader, const Word& word) {
    const LengthUnit unit = unit_in_force(reader);
    const NumberForm& form = number_form(reader);
    const std::size_t point_at = word.text.find('.');
    const bool point = point_at != std::string_view::npos;
    if (!point && !form.whole) {
        short_numbers(reader, word);
    }
    const auto& usual_width_unit = reader.form.usual_width_unit;
    if (!point && !form.whole && usual_width_unit && *usual_width_unit != unit) {
        fail(reader, ErrorKind::InvalidArgument,
             "the unit changed on line " + std::to_string(reader.unit.line) +
                 " and the file gives no digit counts: the usual width of the first unit may "
                 "not be this unit's, so a number without a decimal point cannot be placed "
                 "safely");
    }
    try {
        const double value = read_length(word.text, word.letter, form, unit, reader.source.program);
        ++(point || form.whole ? reader.form.decimal_numbers : reader.form.implied_numbers);
        const std::size_t fraction = point        ? word.text.size() - point_at - 1
                                     : form.whole ? 0
                                                  : static_cast<std::size_t>(form.fraction_digits);
        return Length{value, step_of(fraction, unit, reader.source.program)};
    } catch (const ConversionError& bad) {
        if (!point && !form.whole && !zero_rule_known(reader.form) &&
            form.zeros == ZeroRule::Full && !implied_digits(word.text).empty()) {
            fail(reader, bad.kind(),
                 bad.reason() + "; state the zero rule: --file-format TZ (leading zeros left "
                                "out) or LZ (trailing zeros left out)");
        }
        fail(reader, bad.kind(), bad.reason());
    }
}

double step_of(std::size_t fraction, LengthUnit unit, LengthUnit program) {
    constexpr double Steps[] = {1,    1e-1, 1e-2, 1e-3,  1e-4,  1e-5, 1e-6,
                                1e-7, 1e-8, 1e-9, 1e-10, 1e-11, 1e-12};
    double step = fraction < std::size(Steps) ? Steps[fraction]
                                              : std::pow(10.0, -static_cast<double>(fraction));
    if (unit == LengthUnit::Inch && program == LengthUnit::Millimetre) {
        step *= 25.4;
    } else if (unit == LengthUnit::Millimetre && program == LengthUnit::Inch) {
        step /= 25.4;
    }
    return step;
}

LengthUnit unit_in_force(const ReaderState& reader) {
    if (reader.unit.unit) {
        return *reader.unit.unit;
    }
    if (const std::size_t later = unit_line_after(reader.source.text, reader.line.number)) {
        fail(reader, ErrorKind::InvalidArgument,
             "a coordinate before the file declares its unit (on line " + std::to_string(later) +
                 "): where the holes go is not known");
    }
    throw ConversionError(ErrorKind::InvalidArgument, reader.source.name,
                          "no unit declared (METRIC or INCH in the header, or M71 or M72): "
                          "the tool cannot promise where the holes go; state the unit "
                          "(--file-format INCH or METRIC) or choose a multiplier");
}

} // namespace drillpath::excellon
