#pragma once

#include "common/length_unit.h"
#include "order/tool_groups.h"
#include "read/bits_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// What becomes of a hole that no drill of Bits.cfg reaches.
enum class LargeHoles {
    Refuse, ///< the run stops, naming it
    Mill,   ///< milled with the largest mill no wider than it
};

/// How much smaller and how much larger than a hole the bit that drills it may be, in the
/// program's unit.
struct BitTolerance {
    double under = 0;
    double over = 0;
    friend bool operator==(const BitTolerance&, const BitTolerance&) = default;
};

/// 0.05 mm smaller to 0.15 mm larger; in inches 0.002 and 0.006.
BitTolerance default_bit_tolerance(LengthUnit unit);

/// "UNDER,OVER" as typed ("0.05,0.15"). Throws ConversionError naming `place`: type mismatch
/// for a text that is not two numbers with a comma between them, invalid argument for a
/// number below 0 or above 10.
BitTolerance bit_tolerance_from_text(std::string_view text, const std::string& place);

/// "0.90 mm", "0.0315 in": a length held in tenths of a micrometre, as the mapping names it.
std::string bit_length_text(std::int64_t tenth_microns, LengthUnit unit);

/// Holes of one size that no drill reaches, milled.
struct MilledSize {
    ToolGroup size; ///< the file tools and holes of the size
    Bit mill;
};

/// The holes drilled with the bits on hand.
struct BitChoice {
    std::vector<ToolGroup> groups;  ///< one a bit used, the smallest first
    std::vector<MilledSize> milled; ///< with LargeHoles::Mill, in order of size
    /// What was chosen, for people: "T4 0.90 mm, 6 holes → bit 1.0 mm (+0.10)".
    std::vector<std::string> report;
    /// The same as comment lines of the program.
    std::vector<std::string> comments;
};

/// Each size of `sizes` (as group_by_tool gives them) drilled with the nearest drill of `bits`
/// from `tolerance.under` smaller to `tolerance.over` larger, compared in whole tenths of a
/// micrometre so that the edges are exact; a tie goes to the larger drill. Sizes of one bit
/// form one group. With `large` LargeHoles::Mill a size with no drill in reach is milled with
/// mill_for's mill where there is one. Throws ConversionError naming `bits_name` that lists
/// every size with no drill in reach (and no mill, where they are milled), its tools, its holes
/// and the nearest drills.
BitChoice drill_with_bits(const std::vector<ToolGroup>& sizes, const std::vector<Bit>& bits,
                          BitTolerance tolerance, LengthUnit unit, bool several_files,
                          const std::string& bits_name, LargeHoles large = LargeHoles::Refuse);

/// The mill that cuts a slot or hole `width` wide (in tenths of a micrometre): the largest of
/// `bits` no wider than it; nullptr where there is none.
const Bit* mill_for(const std::vector<Bit>& bits, std::int64_t width);

/// "T9 1.0 mm", or "1.0 mm" where Bits.cfg gives no numbers.
std::string bit_name(const Bit& bit);

} // namespace drillpath
