#pragma once

#include "common/board_drawing.h"
#include "common/hole.h"
#include "common/tool_path.h"

#include <array>
#include <string>
#include <vector>

namespace drillpath {

/// The holes drilled after one tool change, when a program changes tools.
struct PathGroup {
    std::size_t count = 0;  ///< the next `count` holes of the path
    double diameter = 0;    ///< in the program's unit
    std::string file_tools; ///< "T3 T7": the drill file's own tools of this size
    int tool = 0;           ///< the machine's tool for it; 0: its number in drilling order, from 1
    bool mill = false;      ///< a mill: its holes are where its cuts plunge, one cut each
};

/// What a mill cuts after one plunge: a slot, a route, or a hole larger than any drill.
struct Cut {
    ToolPath path;   ///< the mill's centre at depth, from the plunge
    double mill = 0; ///< the mill's diameter, in the program's unit
};

/// What the machine does in one completed run, for drawing and for the travel figures.
struct DrillPath {
    std::vector<Hole> holes;   ///< in drilling order; hole n is holes[n - 1]
    std::array<Hole, 4> frame; ///< the corners in the order visited
    Hole start;                ///< where the machine pauses before the first hole
    float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    /// Of the rapid moves from the first corner through the frame, the start point and every
    /// hole in order: the straight-line length, and the sum of max(|dx|, |dy|), which sets
    /// their time since the axes move at the same top speed.
    double length = 0;
    double time_length = 0;
    /// In drilling order; empty when one tool drills every hole.
    std::vector<PathGroup> groups;
    /// The cuts of the mills' groups, in drilling order: each mill group's holes are their
    /// plunges, the start of each path.
    std::vector<Cut> cuts;
    std::string unit; ///< of the groups' diameters: "mm" or "in"
    /// Where the reference holes of an alignment are drilled, R1 first; ringed in pictures.
    std::vector<Hole> references;
    /// A board file's pads and outline, where its holes are; empty for a drill file.
    BoardDrawing board;
};

} // namespace drillpath
