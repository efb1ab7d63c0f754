#pragma once
// The cut stage: the paths of a mill through slots, routes and holes larger than any drill, the
// plunges of a drilled slot, and the G-code of a path's moves.

#include "common/point.h"

#include <vector>

namespace drillpath {

/// G1, G2 and G3.
enum class MoveKind { Line, ClockwiseArc, CounterclockwiseArc };

/// One move of a tool's centre, from where the move before it ended.
struct Move {
    MoveKind kind = MoveKind::Line;
    Point to;
    /// Arcs: the centre, relative to the move's start (G-code's I and J). An arc that ends
    /// exactly where it starts is a full circle.
    Point centre;
    friend bool operator==(const Move&, const Move&) = default;
};

inline Move line_to(Point to) {
    return {MoveKind::Line, to, {}};
}
inline Move arc_to(Point to, Point centre, bool clockwise) {
    return {clockwise ? MoveKind::ClockwiseArc : MoveKind::CounterclockwiseArc, to, centre};
}

/// The centre line of a tool: where it plunges, and its moves from there. A route of a drill
/// file (its tool's centre line) and a milled cut (the mill's moves at depth) are both one.
struct ToolPath {
    Point start;
    std::vector<Move> moves;
    friend bool operator==(const ToolPath&, const ToolPath&) = default;
};

/// x' = xx x + xy y + dx, y' = yx x + yy y + dy. It must keep circles round: a rotation, a
/// mirror, a uniform scale and a shift, or a product of them.
struct PlaneMap {
    double xx = 1, xy = 0, yx = 0, yy = 1;
    double dx = 0, dy = 0;
};

/// `path` moved with the board: every point mapped, every centre turned and scaled with it, and
/// under a mirror every arc turned the other way (G2 ↔ G3). Throws std::invalid_argument for a
/// map that would turn circles into ellipses.
ToolPath transformed(const ToolPath& path, const PlaneMap& map);

} // namespace drillpath
