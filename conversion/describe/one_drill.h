#pragma once

#include "common/length_unit.h"
#include "read/board_reading.h"

#include <string>

namespace drillpath {

/// Where the files' holes of several sizes are all drilled with Drill.cfg's one drill: "3 drill
/// sizes (0.4–3.2 mm) go with one drill: …", naming the drilled slots among them; empty where
/// the holes have one size.
std::string one_drill_note(const BoardHoles& board, LengthUnit unit);

} // namespace drillpath
