#pragma once

#include "common/drill_path.h"
#include "write/touch_settings.h"

#include <string>

namespace drillpath {

/// Throws ConversionError naming `file` where the copper's touch point lies over a hole of
/// `path`, within its radius, the largest bit's radius and a margin (0.5 mm): the bit would
/// touch nothing, or the hole's edge.
void check_touch_point(const TouchSettings& touch, const DrillPath& path, const std::string& file);

} // namespace drillpath
