#pragma once

#include "common/hole.h"

#include <vector>

namespace drillpath {

/// An open tour over `points` from `start` that always moves to the nearest point not yet
/// visited, by move_cost (the lower index on a tie).
std::vector<int> nearest_neighbour_tour(const std::vector<Hole>& points, Hole start);

/// The `count` nearest other points of every point by move_cost, nearest first (the lower index
/// on a tie).
std::vector<std::vector<int>> neighbour_lists(const std::vector<Hole>& points, std::size_t count);

} // namespace drillpath
