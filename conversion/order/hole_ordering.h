#pragma once
// The order stage: tool groups, the serpentine order and the shortest tour.

#include "common/hole.h"

#include <string>
#include <vector>

namespace drillpath {

/// How a run orders the holes.
enum class DrillOrder {
    Serpentine,   ///< by X × 100000 + Y, every second column backwards
    ShortestPath, ///< a short open tour from the last frame corner
};

/// Every hole's X × 100000 + Y must stay at or below this, or the serpentine order breaks.
inline constexpr double MaxKey = 999909999.0;

/// Serpentine order: by the key X × 100000 + Y (equal keys in reverse reading order), a new
/// column wherever X exceeds every X before it, every second column drilled backwards.
/// Throws ConversionError naming the line (of the file `names[hole.file]`) of a hole beyond
/// MaxKey.
std::vector<ListedHole> serpentine_order(const std::vector<ListedHole>& holes,
                                         const std::vector<std::string>& names);

/// The holes in the chosen order. The shortest path starts at `start` (the last frame corner,
/// where the machine stands after the frame, or where the previous tool's holes ended) and
/// begins from the serpentine order, so that it too is checked against MaxKey and holes at one
/// place keep that order.
std::vector<ListedHole> drilling_order(const std::vector<ListedHole>& holes, DrillOrder order,
                                       const std::vector<std::string>& names, Hole start);

} // namespace drillpath
