#pragma once

#include "cut/tool_path.h"

namespace drillpath {

/// The cut of a route: `route` is the centre line of a tool `width` wide, to be cut with a mill
/// of diameter `mill`. A mill of the route's width (within 0.01 %) follows it as written. A
/// narrower one follows it once, then rounds it on ever wider paths, the last the outline: each
/// within (width − mill) / 2 of the route, so that the mill never cuts beyond the outline, and
/// at most 0.8 mill from the one before, so that the mill's sweeps overlap and no ridge, and
/// no piece, is left standing. Clearing from the inside out, the last piece is cut away from
/// the middle, never left loose inside a closed outline. A route of no length is a round hole.
/// Throws std::invalid_argument for a mill wider than the route or a size that is not positive.
ToolPath mill_route(const ToolPath& route, double width, double mill);

/// The cut of a straight slot from `a` to `b` (its centre line), `width` wide.
ToolPath mill_slot(Point a, Point b, double width, double mill);

/// The cut of a round hole of diameter `diameter`, plunged at its centre.
ToolPath mill_hole(Point centre, double diameter, double mill);

} // namespace drillpath
