#pragma once
// The G-code of the touches of a bit's tip: G38.3 with G49 in force, the trip position taken
// from #5063, the length applied with G43.1; all of it only where the task runs the program,
// so that the screen's preview shows every hole at its nominal depth.

#include "common/drill_path.h"
#include "write/touch_settings.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace drillpath {

/// The touches' lines after the starter where a program makes them; empty where it makes none.
struct TouchBlocks {
    /// For ToolChange.cfg's {touch}, group by group.
    std::vector<std::vector<std::string>> changes;
    /// After hole n, in the order of n: a check of the bit.
    std::vector<std::pair<std::size_t, std::vector<std::string>>> after;
};

/// How the touches are written: as the machine makes them, or as plain moves for the run-time
/// estimate, each G38.3 a G1 over the way a bit of middle stick-out goes, the clip's stops M0.
enum class TouchForm { Program, Estimate };

/// For Starter.cfg's {touch}: with a setter the bit that set Z0, which the others' lengths are
/// taken from; in a run of one bit, the bit; else nothing.
std::vector<std::string> start_touch(const TouchSettings& touch, bool tool_by_tool, TouchForm form);

/// The touches after the start, for `path` in a program with the starter's lines `starter` and
/// the tool change's `tool_change`: each bit after its change, and the checks Touch.cfg asks
/// for, each stopping the spindle and, between a bit's holes, starting it again with the lines
/// after the snippet's {touch}.
TouchBlocks touch_blocks(const DrillPath& path, const TouchSettings& touch,
                         const std::vector<std::string>& starter,
                         const std::vector<std::string>& tool_change, TouchForm form);

/// What the program touches, in a line for the report and the program's comments.
std::string touch_summary(const TouchSettings& touch, bool tool_by_tool);

} // namespace drillpath
