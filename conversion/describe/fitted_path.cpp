#include "describe/fitted_path.h"

#include "cut/tool_path.h"
#include "describe/describe_path.h"

namespace drillpath {

namespace {

// The path's mill groups plunge where their cuts start, to the last digit written.
void plunge_at_cuts(DrillPath& path) {
    std::size_t hole = 0;
    std::size_t cut = 0;
    for (const PathGroup& group : path.groups) {
        for (std::size_t i = 0; i < group.count; ++i, ++hole) {
            if (group.mill) {
                const Point start = path.cuts[cut++].path.start;
                path.holes[hole] = {static_cast<float>(start.x), static_cast<float>(start.y)};
            }
        }
    }
}

} // namespace

DrillPath fitted_path(const DrillPath& placed, const BoardFit& fit) {
    const auto onto_board = [&fit](Hole h) {
        const Point at = fitted(fit, {h.x, h.y});
        return Hole{static_cast<float>(at.x), static_cast<float>(at.y)};
    };
    std::vector<Hole> holes;
    holes.reserve(placed.holes.size());
    for (const Hole& h : placed.holes) {
        holes.push_back(onto_board(h));
    }
    std::array<Hole, 4> frame;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = onto_board(placed.frame[i]);
    }
    DrillPath path = describe_path(std::move(holes), frame);
    path.groups = placed.groups;
    path.unit = placed.unit;
    const PlaneMap map{fit.cos_scaled, -fit.sin_scaled, fit.sin_scaled,
                       fit.cos_scaled, fit.dx,          fit.dy};
    for (const Cut& cut : placed.cuts) {
        path.cuts.push_back({transformed(cut.path, map), cut.mill});
    }
    plunge_at_cuts(path);
    return path;
}

} // namespace drillpath
