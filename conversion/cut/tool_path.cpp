#include "cut/tool_path.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace drillpath {

namespace {

// Columns of one length and at right angles, to a few units in the last place of a double.
bool keeps_circles(const PlaneMap& m) {
    const double first = m.xx * m.xx + m.yx * m.yx;
    const double second = m.xy * m.xy + m.yy * m.yy;
    const double across = m.xx * m.xy + m.yx * m.yy;
    const double scale = std::max(first, second);
    return scale > 0 && std::fabs(first - second) <= 1e-12 * scale &&
           std::fabs(across) <= 1e-12 * scale;
}

} // namespace

ToolPath transformed(const ToolPath& path, const PlaneMap& map) {
    if (!keeps_circles(map)) {
        throw std::invalid_argument("a plane map that does not keep circles round");
    }
    const auto turn = [&map](Point v) {
        return Point{map.xx * v.x + map.xy * v.y, map.yx * v.x + map.yy * v.y};
    };
    const bool mirrored = map.xx * map.yy - map.xy * map.yx < 0;
    ToolPath out{mapped(path.start, map), {}};
    out.moves.reserve(path.moves.size());
    for (const Move& move : path.moves) {
        Move moved{move.kind, mapped(move.to, map), {}};
        if (move.kind != MoveKind::Line) {
            moved.centre = turn(move.centre);
            if (mirrored) {
                moved.kind = move.kind == MoveKind::ClockwiseArc ? MoveKind::CounterclockwiseArc
                                                                 : MoveKind::ClockwiseArc;
            }
        }
        out.moves.push_back(moved);
    }
    return out;
}

} // namespace drillpath
