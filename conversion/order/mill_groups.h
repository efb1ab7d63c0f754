#pragma once
// What each mill of Bits.cfg cuts: the holes no drill reaches and the slots and routes.

#include "common/drill_path.h"
#include "order/bit_choice.h"
#include "order/tool_groups.h"
#include "read/board_reading.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace drillpath {

/// What one mill cuts: its cuts, each with the file tool it makes.
struct MillGroup {
    double diameter = 0; ///< in the program's unit
    int tool = 0;
    std::vector<Cut> cuts;
    std::map<std::pair<std::uint32_t, int>, FileTool> file_tools; ///< by file and number
};

/// The cuts of the sizes no drill reaches and of the board's slots, one group a mill, the
/// smallest first. Throws ConversionError naming the line of a slot narrower than every mill of
/// `bits_name`.
std::vector<MillGroup> mill_groups(const std::vector<MilledSize>& sizes, const BoardHoles& board,
                                   const std::vector<Bit>& bits, LengthUnit unit,
                                   const std::string& bits_name);

} // namespace drillpath
