#pragma once

#include "drill_path.h"

#include <string>
#include <vector>

namespace drillpath {

/// A piece of the program, and the same piece as the Generated pane shows it: without the
/// comments that name the frame corners and the start point. Every line ends in CR LF.
struct ProgramPiece {
    std::string program;
    std::string generated;
};

/// The starter lines, then one empty line.
ProgramPiece starter_piece(const std::vector<std::string>& starter);
/// Comment lines, such as the note of what the drill file held but the program leaves out.
ProgramPiece comment_piece(const std::vector<std::string>& comments);
/// The four frame corners and the start point, each with a pause, then for every hole
/// "(Drill N)", its coordinate line and the drill block, each block followed by an empty line.
/// Before the holes of each of the path's groups, the tool change lines with {tool},
/// {diameter}, {holes} and {file_tools} filled in.
ProgramPiece holes_piece(const DrillPath& path, const std::vector<std::string>& drill_block,
                         const std::vector<std::string>& tool_change = {});

/// The tool change lines for group number `tool` (from 1) of a path.
std::vector<std::string> tool_change_lines(const std::vector<std::string>& tool_change, int tool,
                                           const PathGroup& group);
/// The finisher lines.
ProgramPiece finisher_piece(const std::vector<std::string>& finisher);

/// "X… Y…", as the controller reads it.
std::string coordinate_line(Hole at);

} // namespace drillpath
