#pragma once

// Tours of a few holes worked out by trying every order, to hold the search and its bound to.

#include "order/shortest_path.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <ostream>
#include <vector>

namespace drillpath::testing {

/// The travel of `order` over `holes` from `start`.
inline double tour_cost(const std::vector<Hole>& holes, const std::vector<int>& order, Hole start) {
    double cost = 0;
    Hole at = start;
    for (const int i : order) {
        cost += move_cost(at, holes[i]);
        at = holes[i];
    }
    return cost;
}

/// The shortest travel over every order of a few holes.
inline double optimum(const std::vector<Hole>& holes, Hole start) {
    std::vector<int> order(holes.size());
    std::iota(order.begin(), order.end(), 0);
    double best = INFINITY;
    do {
        best = std::min(best, tour_cost(holes, order, start));
    } while (std::next_permutation(order.begin(), order.end()));
    return best;
}

/// A board of a few holes and where its tour starts.
struct SmallBoard {
    const char* name;
    std::vector<Hole> holes;
    Hole start;
};

inline void PrintTo(const SmallBoard& board, std::ostream* os) {
    *os << board.name;
}

} // namespace drillpath::testing
