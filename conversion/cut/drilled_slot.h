#pragma once

#include "cut/tool_path.h"

#include <cstddef>
#include <vector>

namespace drillpath {

/// Where a drill of diameter `drill` plunges, in order, to make a straight slot along `a`–`b`:
/// first both ends, exactly there; then always halfway between two neighbouring plunges
/// already made, never beside a single one, so that the drill is loaded evenly on both sides
/// (loaded on one side a PCB drill bends and snaps); level by level until the ridge left
/// between two neighbours is at most 2 % of the drill's diameter. `a` alone where the two ends
/// are one point. Stops after the level that makes more than `most`, which no program can hold.
/// Throws std::invalid_argument for a drill that is not positive.
std::vector<Point> slot_plunges(Point a, Point b, double drill,
                                std::size_t most = static_cast<std::size_t>(-1));

} // namespace drillpath
