#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace drillpath {

/// A coordinate, extent or factor as the controller reads it: rounded to seven significant
/// digits, plain decimal with "." whatever the locale, no exponent, no trailing zeros, and
/// negative zero written "0".
std::string float_text(float value);
/// float_text() appended to `out`.
void append_float_text(std::string& out, float value);
/// The value the controller reads from float_text(value).
double written_value(float value);
/// Where `read` cannot be written as read: the value float_text() writes for it differs by
/// more than half of `step` (the value of the last digit read) and at least `floor`.
bool written_differs(double read, float value, double step, double floor);

/// A figure for people (travel, drawing coordinates): fixed decimals, "." whatever the locale.
std::string fixed_text(double value, int decimals);

/// "1 hole", "2 holes": a count and the noun that fits it.
std::string count_of(std::size_t count, std::string_view one, std::string_view many);

/// A double rounded once to the nearest float; nullopt when it lies beyond the float range.
std::optional<float> to_single(double value);

/// A decimal whole number made only of the digits "0" to "9", to the nearest float;
/// nullopt when it lies beyond the float range.
std::optional<float> digits_to_float(std::string_view digits);

/// A number typed by a user ("0.1", "-1", " 2 ", "+1.5e2"), with "." as the decimal separator.
/// Throws ConversionError naming `place`: type mismatch when the text is no number,
/// overflow when it is beyond the double range.
double number_from_text(std::string_view text, const std::string& place);

} // namespace drillpath
