#pragma once
// The describe stage: an order as the machine's path, its frame, travel and summaries.

#include "common/drill_path.h"
#include "cut/tool_path.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// How many drill sizes have colours of their own; beyond, a picture names each hole's size too.
inline constexpr std::size_t GroupColours = 12;
/// The colour that draws the holes of group `group` (from 0), as "#rrggbb".
std::string_view group_colour(std::size_t group);
/// "1 hole", "3 holes", or "3 cuts" of a mill.
std::string group_count(const PathGroup& group);
/// "1: 0.35 mm, 63 holes": the legend entry of group `group` (from 0).
std::string group_legend(const DrillPath& path, std::size_t group);

/// The path through `holes`, in drilling order, framed by their bounding box; at least one.
DrillPath describe_path(std::vector<Hole> holes);
/// The same with the frame's corners given, in the order visited: a board's box turned onto
/// the bed.
DrillPath describe_path(std::vector<Hole> holes, const std::array<Hole, 4>& frame);

/// "41 holes, X 4 to 56, Y 4 to 36.2": the first line of the summary every front end shows.
std::string holes_summary(const DrillPath& path);
/// "travel 531.710 straight, 526.700 by the longer axis": its second line.
std::string travel_summary(const DrillPath& path);

/// `path` with `frame` in place of its own: its start, extents and travel measured anew over its
/// holes, every other field kept.
DrillPath reframed(DrillPath path, const std::array<Hole, 4>& frame);

/// `path` carried by `map`: its holes, frame corners and references each rounded once, its cuts
/// and its board's drawing turned with them; then reframed, its start the first hole carried.
DrillPath transformed(DrillPath path, const PlaneMap& map);

/// `path` with its extents and frame widened over its cuts' paths (an arc by its whole circle),
/// so that the frame shows where the mills go too.
DrillPath framed_over_cuts(DrillPath path);

/// What a picture of `path` takes in: its extents, widened over its board's pads and outline.
PathReach drawn_reach(const DrillPath& path);

/// "tool change 1: 0.35 mm (T7), 63 holes": a line for each tool change of the path.
std::vector<std::string> tool_change_report(const DrillPath& path);

} // namespace drillpath
