#pragma once

// A drill file of today's form, written here from the fuzzer's choices, so that the model knows
// every hole it holds without reading it back.

#include "common/length_unit.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <string>
#include <vector>

namespace drillpath::fuzz {

// How the numbers of a file are written.
enum class Zeros {
    Points,   // every number with its decimal point
    Whole,    // KiCad's "decimal": a number without a point is a whole number
    Leading,  // LZ: the trailing zeros left out
    Trailing, // TZ: the leading zeros left out
    Full,     // every digit
};

// Where the digits of the numbers without a point are declared.
enum class DigitsFrom { Usual, UnitLine, FileFormat, Kicad };

struct FormStyle {
    Zeros zeros;
    bool zeros_in_unit_line; // "METRIC,LZ"; else KiCad's comment names the zero rule, if any
    DigitsFrom digits;
};

// How a file writes what its numbers leave open.
struct NumberLook {
    bool trim; // "1.5" for "1.500"
    bool bare; // ".5" for "0.5"
    bool plus; // "+1.5"
};

struct FileForm {
    LengthUnit unit = LengthUnit::Millimetre;
    FormStyle style{};
    int integer_digits = 0;
    int fraction_digits = 0; // also of the numbers written with a point
    NumberLook look{};
};

constexpr int DiameterDigits = 4;

struct WrittenHole {
    long long x;
    long long y;
    int tool; // 0: none selected
    std::size_t line;
    // The digits after the point of the numbers that placed it: the value of their last digit.
    int x_fraction = 0;
    int y_fraction = 0;
};

struct WrittenTool {
    int number;
    long long diameter; // in 10^-DiameterDigits of the file's unit; 0: none
    std::size_t holes;
};

struct DrillFile {
    std::string header; // up to the end of the header, to go before a body of raw bytes
    std::string text;
    FileForm form;
    bool unit_declared = false;
    // Written without a header: the words that state its format instead.
    std::string stated;
    bool format1 = false;  // FMAT,1: Format 1's codes
    std::string unit_from; // "header line 3: INCH,LZ", as the report names it
    std::vector<WrittenHole> holes;
    std::vector<WrittenTool> tools; // as the file first names them
    std::vector<std::size_t> slot_lines;
    std::size_t implied_numbers = 0;
};

// A drill file from the fuzzer's choices; with `holes_wanted`, its body is written again and
// again until it holds that many holes.
DrillFile written_file(FuzzedDataProvider& provider, std::size_t holes_wanted);

} // namespace drillpath::fuzz
