#include "read/excellon_coordinates.h"

#include "common/length_unit.h"
#include "common/plain_text.h"
#include "common/text_lines.h"
#include "read/excellon_form.h"

#include <algorithm>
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

// The form in force, fixed by the first coordinate.
const NumberForm& number_form(ReaderState& reader) {
    FormInForce& form = reader.form;
    if (!form.form) {
        form.form = composed_form(reader);
        form.line = reader.line.number;
        form.from = form_places(reader);
        if (!form.declared_digits.value && !form.comment_digits.value) {
            form.usual_width_unit = reader.unit.unit;
        }
    }
    return *form.form;
}

// The value in the program's unit of the last of `fraction` digits written in `unit`; inline,
// for every coordinate asks it.
inline double step_of(std::size_t fraction, LengthUnit unit, LengthUnit program) {
    constexpr double Steps[] = {1,    1e-1, 1e-2, 1e-3,  1e-4,  1e-5, 1e-6,
                                1e-7, 1e-8, 1e-9, 1e-10, 1e-11, 1e-12};
    double step = fraction < std::size(Steps) ? Steps[fraction]
                                              : std::pow(10.0, -static_cast<double>(fraction));
    // Within one unit the step stays exact: no factor of 1.
    if (unit != program) {
        step = step * rules_of(unit).millimetres / rules_of(program).millimetres;
    }
    return step;
}

// The finer of two last digits, where 0 is none.
double finer(double grid, double step) {
    return grid == 0 ? step : step == 0 ? grid : std::min(grid, step);
}

// The most last digits a repeated coordinate is summed in: far beyond any board, far within a
// long long.
constexpr double MostUnits = 1e15;

// The k-th repeat of `from` by `offset`, read as a hole written at the sum would be: summed
// in whole last digits, since a sum of doubles (-0.0003 + 3 × 0.0001) misses the place.
double repeated_length(const ReaderState& reader, double from, double from_step,
                       const Length& offset, int k, char letter, bool one_unit) {
    if (offset.step == 0) {
        return from;
    }
    if (!one_unit) {
        return from + k * offset.value; // a hole and an offset in two units: no last digit
    }
    const double fine = finer(from_step, offset.step);
    const LengthUnit unit = unit_in_force(reader);
    const LengthUnit program = reader.source.program;
    const double from_units = from / fine;
    const double offset_units = offset.value / fine;
    const double places = -std::log10(fine / step_of(0, unit, program));
    // A place kept from a line in another unit has no last digit; a sum beyond whole digits
    // would overflow them, and as doubles is refused where its hole cannot be written as read.
    if (std::fabs(from_units) > MostUnits || !(std::fabs(offset_units) <= MostUnits) ||
        !(std::fabs(from_units + k * offset_units) <= MostUnits) ||
        std::fabs(from_units - std::round(from_units)) > 1e-6 + 1e-15 * std::fabs(from_units) ||
        std::fabs(places - std::round(places)) > 1e-6) {
        return from + k * offset.value;
    }
    const long long units =
        std::llround(from_units) + static_cast<long long>(k) * std::llround(offset_units);
    const auto digits = static_cast<std::size_t>(std::llround(places));
    std::string text = std::to_string(units < 0 ? -units : units);
    if (text.size() <= digits) {
        text.insert(0, digits + 1 - text.size(), '0');
    }
    text.insert(text.size() - digits, ".");
    return read_length((units < 0 ? "-" : "") + text, letter, *reader.form.form, unit, program);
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

WrittenPoint repeated(const ReaderState& reader, const WrittenPoint& first, const Length& dx,
                      const Length& dy, int k, bool one_unit) {
    return WrittenPoint{repeated_length(reader, first.x, first.x_grid, dx, k, 'X', one_unit),
                        repeated_length(reader, first.y, first.y_grid, dy, k, 'Y', one_unit),
                        std::max(first.x_step, dx.step),
                        std::max(first.y_step, dy.step),
                        finer(first.x_grid, dx.step),
                        finer(first.y_grid, dy.step)};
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
