#pragma once
// The cut stage: the paths of a mill through slots, routes and holes larger than any drill, the
// plunges of a drilled slot, and the G-code of a path's moves.

#include "common/tool_path.h"

namespace drillpath {

/// x' = xx x + xy y + dx, y' = yx x + yy y + dy. It must keep circles round: a rotation, a
/// mirror, a uniform scale and a shift, or a product of them.
struct PlaneMap {
    double xx = 1, xy = 0, yx = 0, yy = 1;
    double dx = 0, dy = 0;
};

/// `p` mapped by `map`.
inline Point mapped(Point p, const PlaneMap& map) {
    return {map.xx * p.x + map.xy * p.y + map.dx, map.yx * p.x + map.yy * p.y + map.dy};
}

/// `path` moved with the board: every point mapped, every centre turned and scaled with it, and
/// under a mirror every arc turned the other way (G2 ↔ G3). Throws std::invalid_argument for a
/// map that would turn circles into ellipses.
ToolPath transformed(const ToolPath& path, const PlaneMap& map);

} // namespace drillpath
