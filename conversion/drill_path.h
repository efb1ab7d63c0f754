#pragma once

#include "hole.h"

#include <array>
#include <string>
#include <vector>

namespace drillpath {

/// The holes drilled after one tool change, when a program changes tools.
struct PathGroup {
    std::size_t count = 0;  ///< the next `count` holes of the path
    double diameter = 0;    ///< in the program's unit
    std::string file_tools; ///< "T3 T7": the drill file's own tools of this size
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
    /// In drilling order; empty when one tool drills every hole.
    std::vector<PathGroup> groups;
    std::string unit; ///< of the groups' diameters: "mm" or "in"
};

/// The colour that draws the holes of group `group` (from 0), as "#rrggbb".
std::string_view group_colour(std::size_t group);
/// "1: 0.35 mm, 63 holes": the legend entry of group `group` (from 0).
std::string group_legend(const DrillPath& path, std::size_t group);

/// The path through `holes`, in drilling order, framed by their bounding box; at least one.
DrillPath describe_path(std::vector<Hole> holes);

/// "41 holes, X 4 to 56, Y 4 to 36.2": the first line of the summary every front end shows.
std::string holes_summary(const DrillPath& path);
/// "travel 531.710 straight, 526.700 by the longer axis": its second line.
std::string travel_summary(const DrillPath& path);

/// The path as an SVG picture: frame, moves, holes with their numbers, start point, axes with
/// the extents, and both travel figures. Y points up, as on the machine.
std::string path_svg(const DrillPath& path);

} // namespace drillpath
