#pragma once

#include "common/hole.h"
#include "read/excellon_number.h"

#include <optional>
#include <string>
#include <string_view>

namespace drillpath::excellon {

/// Integer and fraction digits of numbers without a point.
struct Digits {
    int integer = 0;
    int fraction = 0;
    friend bool operator==(const Digits&, const Digits&) = default;
};

/// A unit line: METRIC or INCH (or M71, millimetres, or M72, inches), then optionally LZ or TZ
/// and a pattern such as 000.000.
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

/// What the user states of a file's format that the file leaves out, in a header's words.
struct StatedFormat {
    std::optional<LengthUnit> unit;
    std::optional<ZeroRule> zeros;
    std::optional<Digits> digits;
    std::string unit_word, zeros_word, digits_word; ///< as written, for the report

    bool empty() const { return !unit && !zeros && !digits; }
};

/// The words of a stated file format: comma-separated, in any order and letter case, INCH or
/// METRIC, LZ or TZ, and digits as "2:4" or a pattern such as "000.000" ("INCH,LZ,2:4",
/// "3:5"). Blank words give nothing. Throws ConversionError (place "file format") for a word
/// not understood or a kind given twice.
StatedFormat stated_format(std::string_view words);

/// A diameter that a comment gives for a tool that the header defines none for, as Allegro
/// writes it: ";T01 Holesize 1. = 12.000000 Tolerance = … PLATED MILS Quantity = 8".
struct CommentTool {
    int number = 0;
    std::string_view size; ///< the number as written
    LengthUnit unit = LengthUnit::Inch;
    bool mils = false;                  ///< the size is in thousandths of an inch
    Plating plating = Plating::Unknown; ///< PLATED or NON_PLATED before the unit
};
std::optional<CommentTool> comment_tool(std::string_view comment);

/// What KiCad's attribute comments say of plating: "#@! TF.FileFunction,Plated,1,2,PTH" of
/// the whole file, "#@! TA.AperFunction,NonPlated,NPTH,ComponentDrill" of the tool defined on
/// the next line. Nothing for any other comment, nor for MixedPlating.
struct PlatingComment {
    bool of_file = false;
    Plating plating = Plating::Unknown;
};
std::optional<PlatingComment> plating_comment(std::string_view comment);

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
