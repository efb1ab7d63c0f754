#include "drill_path.h"

#include "number_text.h"
#include "shortest_path.h"

#include <cmath>

namespace drillpath {

DrillPath describe_path(std::vector<Hole> holes, float min_x, float max_x, float min_y,
                        float max_y) {
    DrillPath path;
    path.holes = std::move(holes);
    path.min_x = min_x;
    path.max_x = max_x;
    path.min_y = min_y;
    path.max_y = max_y;
    path.frame = {Hole{min_x, min_y}, Hole{max_x, min_y}, Hole{max_x, max_y}, Hole{min_x, max_y}};
    path.start = path.holes.empty() ? path.frame[3] : path.holes.front();

    std::vector<Hole> visits(path.frame.begin(), path.frame.end());
    visits.push_back(path.start);
    visits.insert(visits.end(), path.holes.begin(), path.holes.end());
    for (std::size_t i = 1; i < visits.size(); ++i) {
        const double dx = static_cast<double>(visits[i].x) - visits[i - 1].x;
        const double dy = static_cast<double>(visits[i].y) - visits[i - 1].y;
        path.length += std::sqrt(dx * dx + dy * dy);
        path.time_length += move_cost(visits[i - 1], visits[i]);
    }
    return path;
}

} // namespace drillpath
