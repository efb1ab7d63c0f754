#pragma once

#include "common/hole.h"

#include <vector>

namespace drillpath {

/// Shortens the open tour `order` (indices into `points`, distinct places) from `start` in
/// move_cost: Lin–Kernighan and Or-opt moves on lists of near points until none gains, then
/// `kicks` local double bridges, each followed by the same moves and kept only where the tour
/// got shorter. The same input and budget give the same tour on every machine.
std::vector<int> improved_tour(const std::vector<Hole>& points, Hole start,
                               const std::vector<int>& order, int kicks);

} // namespace drillpath
