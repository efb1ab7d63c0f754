#pragma once
// References measured in another order: a set alike by its distances fits them as well as in
// their own, with a turn, and no residual shows the mix-up.

#include "common/point.h"
#include "place/board_fit.h"

#include <cstddef>
#include <string>
#include <vector>

namespace drillpath {

/// An order of the measured positions: the k-th reference of the file is matched to the
/// position measured for reference order[k].
using ReferenceOrder = std::vector<std::size_t>;

/// Every order of n references but their own.
std::vector<ReferenceOrder> other_orders(std::size_t n);

/// `measured` matched to the references in `order`.
std::vector<Point> in_order(const std::vector<Point>& measured, const ReferenceOrder& order);

/// Whether a fit leaves every reference within `tolerance`, its scale within ScaleLimit; with 2
/// references, whether their distance matches the file's (or the scale does).
bool fits_within(const BoardFit& fit, const std::vector<Point>& file,
                 const std::vector<Point>& measured, bool with_scale, double tolerance);

/// The orders but their own in which `file`'s references fit themselves within `slack`, at
/// whatever turn: the mix-ups that a measurement could pass for.
std::vector<ReferenceOrder> orders_alike(const std::vector<Point>& file, bool with_scale,
                                         double slack);

/// "R2, R1, R3": which reference each measured position, in turn, belongs to in `order`.
std::string order_text(const ReferenceOrder& order);

} // namespace drillpath
