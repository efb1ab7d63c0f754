#pragma once

#include "common/drill_path.h"
#include "place/board_fit.h"

namespace drillpath {

/// The path carried onto the board by a fit measured on the PC: the holes, the frame's corners
/// and the start point, each rounded once; the cuts turned with it, plunging where they start;
/// the board's drawing turned with it.
DrillPath fitted_path(const DrillPath& placed, const BoardFit& fit);

} // namespace drillpath
