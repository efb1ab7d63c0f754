#pragma once

#include "common/length_unit.h"
#include "cut/tool_path.h"

namespace drillpath {

/// The most passes around its centre line a milled cut makes: beyond, the mill is far too small
/// for the cut, and its program would be huge.
inline constexpr int MaxPasses = 50;

/// How many paths around its centre line mill_route gives a cut `width` wide for a mill of
/// diameter `mill`, in `unit`: 0 where the mill follows the centre line alone. Not a whole
/// number type: a tiny mill in a wide cut may need more than one holds.
double cut_passes(double width, double mill, LengthUnit unit);

/// The cut of a route: `route` is the centre line of a tool `width` wide, to be cut with a mill
/// of diameter `mill`, in `unit`. A mill of the route's width (within 0.01 %), or within the
/// unit's least_arc_radius of the outline, follows it as written: no ring so thin can be written.
/// A narrower one follows it once, then rounds it on ever wider paths, the last the outline: each
/// within (width − mill) / 2 of the route, so that the mill never cuts beyond the outline, and
/// at most 0.8 mill from the one before, so that the mill's sweeps overlap and no ridge, and
/// no piece, is left standing. Clearing from the inside out, the last piece is cut away from
/// the middle, never left loose inside a closed outline. A route of no length is a round hole.
/// An arc of the route, or an offset of one, smaller than can be written is its chord, and so is
/// a join nanometres long between two of its pieces. Throws std::invalid_argument for a mill wider
/// than the route, a size that is not positive, or more than MaxPasses passes.
ToolPath mill_route(const ToolPath& route, double width, double mill, LengthUnit unit);

/// The cut of a straight slot from `a` to `b` (its centre line), `width` wide.
ToolPath mill_slot(Point a, Point b, double width, double mill, LengthUnit unit);

/// The cut of a round hole of diameter `diameter`, plunged at its centre.
ToolPath mill_hole(Point centre, double diameter, double mill, LengthUnit unit);

} // namespace drillpath
