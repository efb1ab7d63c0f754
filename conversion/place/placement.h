#pragma once
// The place stage: the holes moved onto the board as it lies, between reading and ordering.

#include "common/hole.h"
#include "cut/tool_path.h"

#include <string>
#include <vector>

namespace drillpath {

enum class Origin {
    File,      ///< the drill file's own coordinates
    LowerLeft, ///< the lower-left corner of the holes' box at X0 Y0
};

/// For drilling from the other side.
enum class Mirror { None, LeftRight, TopBottom };

struct Placement {
    Origin origin = Origin::File;
    Mirror mirror = Mirror::None;
    friend bool operator==(const Placement&, const Placement&) = default;
};

/// Mirrors the holes, then moves them to the origin chosen; each coordinate rounded once.
void place_holes(std::vector<ListedHole>& holes, const Placement& placement);

/// The map place_holes applies to `holes`, for what goes with them (a mill's paths): the
/// mirror, then the same move to the origin; where there are no holes, the move that takes the
/// lower-left corner of `others` (as mirrored) to the origin.
PlaneMap placement_map(const std::vector<ListedHole>& holes, const std::vector<Point>& others,
                       const Placement& placement);

/// "mirrored left-right, every X negated, then moved so that …": what was
/// applied, without parentheses, since it stands in a comment of the program; empty for the
/// file's own placement.
std::string placement_text(const Placement& placement);

} // namespace drillpath
