#include "describe/fitted_path.h"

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
    DrillPath path = transformed(placed, plane_map(fit));
    plunge_at_cuts(path);
    return path;
}

} // namespace drillpath
