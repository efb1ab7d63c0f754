#pragma once

#include "read/hole_line.h"

#include <vector>

namespace drillpath::bench {

/// A lower bound on every open path from `start` through all `holes` in move_cost: the
/// Held–Karp 1-tree bound, raised by subgradient steps aimed at `upper` (the length of a known
/// path). Each step is a minimum spanning tree over the complete graph, O(n²).
double held_karp_bound(std::vector<Hole> holes, Hole start, double upper);

} // namespace drillpath::bench
