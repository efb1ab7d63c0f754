#pragma once

#include "common/length_unit.h"

#include <string_view>

namespace drillpath::excellon {

/// How a number without a decimal point stands for its value.
enum class ZeroRule {
    Full,         ///< every digit written: the number has the full width
    LeadingKept,  ///< LZ: trailing zeros left out, the digits count from the left
    TrailingKept, ///< TZ: leading zeros left out, the digits count from the right
};

/// How the numbers of a file are written.
struct NumberForm {
    bool whole = false; ///< declared decimal: a number without a point is a whole number
    int integer_digits = 3;
    int fraction_digits = 3;
    ZeroRule zeros = ZeroRule::Full;
    friend bool operator==(const NumberForm&, const NumberForm&) = default;
};

/// The length that `text` (a sign, digits, at most one ".") gives after `letter` in a file of
/// `form` and `file` unit, in the `program` unit. A number with a point is read as written.
/// Throws ConversionError with an empty place and a reason that begins with the letter.
double read_length(std::string_view text, char letter, const NumberForm& form, LengthUnit file,
                   LengthUnit program);

/// A length that must carry its decimal point, such as a tool diameter.
double read_decimal_length(std::string_view text, char letter, LengthUnit file, LengthUnit program);

} // namespace drillpath::excellon
