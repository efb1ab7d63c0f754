#pragma once

#include "common/hole.h"

#include <vector>

namespace drillpath {

/// An open tour over `points` from `start` made of the shortest links by move_cost that close
/// no cycle and give no point more than two (the start one), the lower indices on a tie; it
/// ends at the point `last` unless that is -1.
std::vector<int> greedy_tour(const std::vector<Hole>& points, Hole start, int last = -1);

/// The `count` nearest other points of every point by move_cost, nearest first (the lower index
/// on a tie).
std::vector<std::vector<int>> neighbour_lists(const std::vector<Hole>& points, std::size_t count);

/// neighbour_lists with, in each quadrant about a point, its nearest point there within `rings`
/// rings of the cells about it (cells of about two points each), where the list lacks it.
std::vector<std::vector<int>> quadrant_lists(const std::vector<Hole>& points, std::size_t count,
                                             int rings);

} // namespace drillpath
