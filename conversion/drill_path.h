#pragma once

#include "hole_line.h"

#include <array>
#include <string>
#include <vector>

namespace drillpath {

/// How a run orders the holes.
enum class DrillOrder {
    Serpentine,   ///< by X × 100000 + Y, every second column backwards
    ShortestPath, ///< a short open tour from the last frame corner
};

/// What the machine does in one completed run, for drawing and for the travel figures.
struct DrillPath {
    std::vector<Hole> holes;   ///< in drilling order; hole n is holes[n - 1]
    std::array<Hole, 4> frame; ///< the corners in the order visited
    Hole start;                ///< where the machine pauses before the first hole
    float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    /// Of the rapid moves from the first corner through the frame, the start point and every
    /// hole in order: the straight-line length, and the sum of max(|dx|, |dy|), which sets
    /// their time since the axes move at the same top speed.
    double length = 0;
    double time_length = 0;
};

/// The path through `holes` (in drilling order) inside the given extents.
DrillPath describe_path(std::vector<Hole> holes, float min_x, float max_x, float min_y,
                        float max_y);

/// The path as an SVG picture: frame, moves, holes with their numbers, start point, axes with
/// the extents, and both travel figures. Y points up, as on the machine.
std::string path_svg(const DrillPath& path);

} // namespace drillpath
