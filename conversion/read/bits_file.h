#pragma once

#include "common/length_unit.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// A bit on the machine's rack, as a line of Bits.cfg gives it.
struct Bit {
    int number = 0;        ///< its number in the machine's tool table; 0 where the lines give none
    std::int64_t size = 0; ///< its diameter in whole tenths of a micrometre
    std::string written;   ///< "0.8 mm": the diameter and unit as the line gives them
    bool mill = false;     ///< a mill cuts along paths and never drills a hole
    std::size_t line = 0;  ///< the line of Bits.cfg, from 1
    friend bool operator==(const Bit&, const Bit&) = default;
};

/// The bits of a Bits.cfg text, one a line: an optional tool number, a diameter and its unit,
/// and "mill" for a mill ("T3 0.8 mm", "1.0 mm", "0.0315 in", "T9 1.0 mm mill"). Lines whose
/// first character is "'" and blank lines hold none. Throws ConversionError naming the line
/// (of `name`) that is no bit, or both lines where two give one tool number or two drills
/// one diameter, or where some lines give a number and others none; and naming the file
/// where it lists no bit.
std::vector<Bit> read_bits(std::string_view text, const std::string& name);

} // namespace drillpath
