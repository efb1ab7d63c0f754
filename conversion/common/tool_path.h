#pragma once

#include "common/point.h"

#include <algorithm>
#include <cmath>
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

/// The corners of a box that holds every place `path` takes its tool: its points, and each
/// arc's whole circle (wider than the arc at most).
struct PathReach {
    Point low;
    Point high;
};

inline PathReach reach_of(const ToolPath& path) {
    PathReach box{path.start, path.start};
    const auto take = [&box](double x, double y) {
        box.low = {std::min(box.low.x, x), std::min(box.low.y, y)};
        box.high = {std::max(box.high.x, x), std::max(box.high.y, y)};
    };
    Point at = path.start;
    for (const Move& move : path.moves) {
        take(move.to.x, move.to.y);
        if (move.kind != MoveKind::Line) {
            const double r = std::hypot(move.centre.x, move.centre.y);
            take(at.x + move.centre.x - r, at.y + move.centre.y - r);
            take(at.x + move.centre.x + r, at.y + move.centre.y + r);
        }
        at = move.to;
    }
    return box;
}

} // namespace drillpath
