#include "order/shortest_path.h"

#include "order/tour_grid.h"
#include "order/tour_search.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace drillpath {

double move_cost(Hole from, Hole to) {
    return std::max(std::fabs(static_cast<double>(to.x) - from.x),
                    std::fabs(static_cast<double>(to.y) - from.y));
}

namespace {

// A kick a point: small boards get a few hundred, which brings them to their optimum or close
// to it; past some thousands more kicks gain little for their time.
int kick_budget(std::size_t points) {
    return static_cast<int>(std::clamp<std::size_t>(points, 250, 6000));
}

} // namespace

std::vector<int> shortest_order(const std::vector<Hole>& holes, Hole start) {
    // Holes at one place become one point, so that they stay together.
    std::vector<int> by_place(holes.size());
    for (std::size_t i = 0; i < holes.size(); ++i) {
        by_place[i] = static_cast<int>(i);
    }
    std::stable_sort(by_place.begin(), by_place.end(), [&holes](int a, int b) {
        return std::pair(holes[a].x, holes[a].y) < std::pair(holes[b].x, holes[b].y);
    });
    std::vector<Hole> points;
    std::vector<std::vector<int>> members;
    for (const int i : by_place) {
        if (points.empty() || points.back().x != holes[i].x || points.back().y != holes[i].y) {
            points.push_back(holes[i]);
            members.emplace_back();
        }
        members.back().push_back(i);
    }
    if (points.empty()) {
        return {};
    }

    std::vector<int> tour = nearest_neighbour_tour(points, start);
    if (points.size() > 2) {
        tour = improved_tour(points, start, tour, kick_budget(points.size()));
    }
    std::vector<int> order;
    order.reserve(holes.size());
    for (const int point : tour) {
        order.insert(order.end(), members[point].begin(), members[point].end());
    }
    return order;
}

} // namespace drillpath
