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

// Nineteen kicks for ten points: small boards get some hundreds, which their time allows; large
// ones gain from them as much, up to ten thousand points (some tenths of a second).
int kick_budget(std::size_t points) {
    return static_cast<int>(std::clamp<std::size_t>(points * 19 / 10, 550, 19000));
}

// The share of the kicks that each end gets before the shorter of the two is chosen: enough for
// the kicks to settle the tour near each end, and little of the time spent on the other.
constexpr int ChoiceShare = 16;

// The greedy tour that ends at the hole farthest from all others (the lower index on a tie): a
// search can seldom move the end of a path across the board, and a hole far off costs its way
// there and back anywhere but at the end.
std::vector<int> far_hole_last(const std::vector<Hole>& points, Hole start) {
    const auto nearest = neighbour_lists(points, 1);
    int far = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (move_cost(points[i], points[nearest[i][0]]) >
            move_cost(points[far], points[nearest[far][0]])) {
            far = static_cast<int>(i);
        }
    }
    return greedy_tour(points, start, far);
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

    std::vector<int> tour = greedy_tour(points, start);
    if (points.size() > 2) {
        // A free end and the far hole last get some kicks each; the shorter (the free end on a
        // tie) gets the rest.
        const int kicks = kick_budget(points.size());
        TourSearch free_end(points, start, tour, PathEnd::Free);
        TourSearch far_end(points, start, far_hole_last(points, start), PathEnd::Fixed);
        free_end.kick(kicks / ChoiceShare);
        far_end.kick(kicks / ChoiceShare);
        TourSearch& best = far_end.travel() < free_end.travel() ? far_end : free_end;
        best.kick(kicks - kicks / ChoiceShare);
        tour = best.order();
    }
    std::vector<int> order;
    order.reserve(holes.size());
    for (const int point : tour) {
        order.insert(order.end(), members[point].begin(), members[point].end());
    }
    return order;
}

} // namespace drillpath
