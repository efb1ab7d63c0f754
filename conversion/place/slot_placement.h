#pragma once

#include "place/placement.h"
#include "read/board_reading.h"

#include <vector>

namespace drillpath {

/// Where the slots start and where each of their moves ends, as placement_map takes them.
std::vector<Point> slot_ends(const std::vector<BoardSlot>& slots);

/// The slots to be milled placed as `holes` are: the same mirror and move to the origin; where
/// there are no holes, the slots' own lower-left corner goes there.
void place_slots(std::vector<BoardSlot>& slots, const std::vector<ListedHole>& holes,
                 const Placement& placement);

} // namespace drillpath
