#pragma once

#include "drill_path.h"

#include <string>
#include <vector>

namespace drillpath {

/// The program as it is built, and beside it the Generated pane's text: the same lines without
/// the comments that name the frame corners and the start point. Every line ends in CR LF.
struct ProgramText {
    std::string program;
    std::string generated;
};

/// The starter lines, then one empty line.
void add_starter(ProgramText& text, const std::vector<std::string>& starter);
/// Comment lines, such as the note of what the drill file held but the program leaves out.
void add_comments(ProgramText& text, const std::vector<std::string>& comments);
/// The four frame corners and the start point, each with a pause, then for every hole
/// "(Drill N)", its coordinate line and the drill block, each block followed by an empty line.
/// Before the holes of each of the path's groups, the tool change lines with {tool},
/// {diameter}, {holes} and {file_tools} filled in.
void add_holes(ProgramText& text, const DrillPath& path,
               const std::vector<std::string>& drill_block,
               const std::vector<std::string>& tool_change = {});
/// The finisher lines.
void add_finisher(ProgramText& text, const std::vector<std::string>& finisher);

/// The tool change lines for group number `tool` (from 1) of a path.
std::vector<std::string> tool_change_lines(const std::vector<std::string>& tool_change, int tool,
                                           const PathGroup& group);

/// "X… Y…", as the controller reads it.
std::string coordinate_line(Hole at);

} // namespace drillpath
