#pragma once

#include "common/hole.h"

#include <vector>

namespace drillpath {

/// The move cost of the machine: both axes run at the same top speed, so the longer one sets
/// the time of a move.
double move_cost(Hole from, Hole to);

/// An open tour over `holes` that starts at `start` and is short in move_cost: greedy links,
/// then Lin–Kernighan and Or-opt moves and kicks, a fixed number for the number of places,
/// once as the links leave the end and once with the hole farthest from the others last. Gives the
/// visiting order as indices into `holes`. The same input gives the same order on every machine;
/// holes at the same place are visited one after the other, in the order they have in `holes`.
std::vector<int> shortest_order(const std::vector<Hole>& holes, Hole start);

} // namespace drillpath
