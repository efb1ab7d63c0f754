#pragma once

#include "common/board_drawing.h"
#include "place/placement.h"
#include "read/board_reading.h"

#include <vector>

namespace drillpath {

/// The board's drawing placed as its holes and slots are, before they are placed: the same
/// mirror and move to the origin, so that it stays under them.
void place_drawing(BoardDrawing& drawing, const std::vector<ListedHole>& holes,
                   const std::vector<BoardSlot>& slots, const Placement& placement);

} // namespace drillpath
