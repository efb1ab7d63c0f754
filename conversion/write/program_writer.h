#pragma once
// The write stage: the program, the SVG picture, the snippet files' lines and the unit they select.

#include "common/drill_path.h"
#include "common/length_unit.h"
#include "cut/move_lines.h"
#include "write/snippets.h"
#include "write/touch_gcode.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drillpath {

/// The program as it is built. It is the Generated pane's text with the comments that name the
/// frame corners and the start point put in: the bulk of it is held once. Every line ends in
/// CR LF.
struct ProgramText {
    std::string generated;
    /// Where a comment line of the program stands in `generated`, and the line itself.
    std::vector<std::pair<std::size_t, std::string_view>> comments;
};

/// The program's bytes, in pieces, in order: `generated` cut where the comments go in.
template <typename Use> void for_each_program_piece(const ProgramText& text, Use use) {
    std::size_t from = 0;
    for (const auto& [at, comment] : text.comments) {
        use(std::string_view(text.generated).substr(from, at - from));
        use(comment);
        from = at;
    }
    use(std::string_view(text.generated).substr(from));
}

/// The program's bytes in one text.
std::string program_of(const ProgramText& text);

/// The starter lines, then one empty line.
void add_starter(ProgramText& text, const std::vector<std::string>& starter);
/// Comment lines, such as the note of what the drill file held but the program leaves out.
void add_comments(ProgramText& text, const std::vector<std::string>& comments);
/// How a coordinate line is written.
enum class Coordinates {
    Plain,     ///< "X… Y…"
    MachineFit ///< an expression of the fit computed at the machine (write/machine_fit.h)
};

/// How a program goes through a path: `steps.corner(i, at)` for each frame corner,
/// `steps.start(at)` for the start point, then `steps.group(tool, group)` before the holes of
/// each of the path's groups, with the group's tool or its number in drilling order, and
/// `steps.drill(n, at)` for each hole n, or in a mill group `steps.mill(n, at, cut)`.
template <typename Steps> void for_each_program_step(const DrillPath& path, Steps& steps) {
    for (std::size_t i = 0; i < path.frame.size(); ++i) {
        steps.corner(i, path.frame[i]);
    }
    steps.start(path.start);
    std::size_t group = 0;
    std::size_t group_end = 0;
    bool milling = false;
    std::size_t cut = 0;
    for (std::size_t n = 1; n <= path.holes.size(); ++n) {
        if (group < path.groups.size() && n - 1 == group_end) {
            const PathGroup& next = path.groups[group];
            ++group;
            steps.group(next.tool != 0 ? next.tool : static_cast<int>(group), next);
            group_end += next.count;
            milling = next.mill;
        }
        if (milling) {
            steps.mill(n, path.holes[n - 1], path.cuts.at(cut++));
        } else {
            steps.drill(n, path.holes[n - 1]);
        }
    }
}

/// The unit of a path's program.
LengthUnit unit_of(const DrillPath& path);

/// The four frame corners and the start point, each with a pause, then for every hole
/// "(Drill N)", its coordinate line and the drill block, each block followed by an empty line;
/// a mill group's holes are its cuts: "(Mill N)", the coordinate line of the plunge, and `mill`
/// with the cut's moves (move_lines) in place of {path}. Before the holes of each of the path's
/// groups, the tool change lines with {tool} (the group's tool, or its number in drilling
/// order), {bit} ("drill 3", "mill 10"), {diameter}, {unit}, {holes}, {count} ("1 hole",
/// "9 cuts") and {file_tools} filled in. With `touches`, each group's touch goes in place of
/// the tool change's {touch} line and each check after its hole.
void add_holes(ProgramText& text, const DrillPath& path,
               const std::vector<std::string>& drill_block,
               const std::vector<std::string>& tool_change = {},
               Coordinates coordinates = Coordinates::Plain, const MillBlock& mill = {},
               const TouchBlocks& touches = {});
/// The lines of `text` and those add_holes(text, path, …) would add to it, a cut's moves counted
/// as move_line_count counts them (a move through the machine fit at most five lines). Throws
/// ConversionError naming `program` where they are more than `most`, before any is written.
void check_program_length(const ProgramText& text, const DrillPath& path,
                          const std::vector<std::string>& drill_block,
                          const std::vector<std::string>& tool_change, Coordinates coordinates,
                          const MillBlock& mill, const std::string& program,
                          std::size_t most = MaxProgramLines, const TouchBlocks& touches = {});
/// The finisher lines.
void add_finisher(ProgramText& text, const std::vector<std::string>& finisher);

/// The tool change lines for a group of a path, drilled with the machine's tool `tool`, in a
/// program in `unit` ("mm", "in"). Where the whole list of file tools would make a line longer
/// than MaxProgramLine, it ends after the tools that fit with "and N more"; a line still
/// longer throws ConversionError naming ToolChange.cfg.
std::vector<std::string> tool_change_lines(const std::vector<std::string>& tool_change, int tool,
                                           const PathGroup& group, std::string_view unit);

} // namespace drillpath
