#pragma once

#include "common/drill_path.h"

#include <string>

namespace drillpath {

/// The path as an SVG picture: frame, the area each cut's mill sweeps, moves, holes with their
/// numbers, start point, axes with the extents, and both travel figures, then `run_time` where it
/// is not empty. Y points up, as on the machine.
std::string path_svg(const DrillPath& path, const std::string& run_time = {});

} // namespace drillpath
