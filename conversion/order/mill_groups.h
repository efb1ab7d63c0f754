#pragma once
// What each mill of Bits.cfg cuts: the holes no drill reaches and the slots and routes.

#include "common/drill_path.h"
#include "cut/move_lines.h"
#include "order/bit_choice.h"
#include "order/tool_groups.h"
#include "read/board_reading.h"

#include <cstddef>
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
    /// The first lines of the drilled slots among its sizes, each milled whole.
    std::vector<std::size_t> whole_slots;
};

/// The cuts of the sizes no drill reaches and of the board's slots, one group a mill, the
/// smallest first; a drilled slot among the sizes is milled as one slot. Throws ConversionError
/// naming the line of a slot narrower than every mill of `bits_name`, of a hole or slot whose
/// cut would take more than MaxPasses passes, or of the cut whose moves, with those before it,
/// would take more than `max_lines` lines.
std::vector<MillGroup> mill_groups(const std::vector<MilledSize>& sizes, const BoardHoles& board,
                                   const std::vector<Bit>& bits, LengthUnit unit,
                                   const std::string& bits_name,
                                   std::size_t max_lines = MaxProgramLines);

} // namespace drillpath
