#pragma once

#include "read/excellon_number.h"

#include <optional>
#include <string_view>

namespace drillpath::excellon {

/// `text` without the blanks and tabs around it.
std::string_view trimmed(std::string_view text);

/// Integer and fraction digits of numbers without a point.
struct Digits {
    int integer = 0;
    int fraction = 0;
    friend bool operator==(const Digits&, const Digits&) = default;
};

/// A unit line: METRIC or INCH, then optionally LZ or TZ and a pattern such as 000.000; or M71
/// (millimetres) or M72 (inches) alone.
struct UnitLine {
    LengthUnit unit = LengthUnit::Millimetre;
    std::optional<ZeroRule> zeros;
    std::optional<Digits> digits;
};

/// The unit line `line` declares, or nothing when it is no unit line.
/// Throws ConversionError with an empty place for a unit line with options not understood.
std::optional<UnitLine> unit_line(std::string_view line);
/// Whether `line` is a unit line, one with options not understood too.
bool names_unit(std::string_view line);

/// What an editor's comment says about the number form.
struct FormatComment {
    std::optional<Digits> digits;
    std::optional<ZeroRule> zeros;
    bool decimal = false;
    bool incremental = false;
};

/// The number form that a comment (the text after ";") states in one of the ways editors write
/// it (";FILE_FORMAT=2:5", KiCad's "; FORMAT={3:3/ absolute / metric / keep zeros}"), or
/// nothing for any other comment.
std::optional<FormatComment> format_comment(std::string_view comment);

} // namespace drillpath::excellon
