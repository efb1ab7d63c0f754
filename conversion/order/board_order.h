#pragma once
// The board's holes and cuts in drilling order, tool by tool where asked.

#include "common/drill_path.h"
#include "order/bit_choice.h"
#include "order/hole_ordering.h"
#include "read/board_reading.h"

#include <optional>
#include <string>
#include <vector>

namespace drillpath {

/// How the board is ordered.
struct BoardOrder {
    DrillOrder order = DrillOrder::Serpentine;
    bool tool_by_tool = false;
    /// Tool by tool: the bits on hand, where Bits.cfg is there, and how far off their sizes may be.
    std::optional<std::vector<Bit>> bits;
    std::string bits_name;
    BitTolerance tolerance;
    LargeHoles large_holes = LargeHoles::Refuse;
    LengthUnit unit = LengthUnit::Millimetre;
};

/// The holes (a mill's are its cuts' plunges) in drilling order, and tool by tool the groups
/// and the cuts.
struct OrderedHoles {
    std::vector<Hole> holes;
    std::vector<PathGroup> groups;
    std::vector<Cut> cuts;
};

/// The board's holes in drilling order, size by size when drilled tool by tool, with the bits
/// on hand where there are, drills and mills in one order by size; the shortest path of each
/// size starts where the one before ended, the first at the last frame corner. What the bits
/// chosen are goes into the board's report and comments.
OrderedHoles order_board(BoardHoles& board, const BoardOrder& how);

/// The board's holes that several of its files hold, drilled once. Throws ConversionError
/// where the board still holds more holes than a run drills.
void drill_same_holes_once(BoardHoles& board, LengthUnit unit);

} // namespace drillpath
