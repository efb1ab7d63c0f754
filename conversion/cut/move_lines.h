#pragma once

#include "common/conversion_error.h"
#include "common/length_unit.h"
#include "cut/tool_path.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// One move as the program writes it: its code and each number as float_text writes it; `i`
/// and `j`, the centre's offsets, empty on a G1.
struct MoveWords {
    std::string_view code; ///< "G1", "G2" (clockwise) or "G3"
    std::string x, y, i, j;
};

/// The moves of `path` as the program writes them, from its start, where the plunge leaves the
/// tool, every number as float_text writes it (so the start is where float_text puts it). An arc's
/// centre is placed on the bisector of its two written ends, nearest to the centre it was given, so
/// that its two radii agree within 0.001 mm (LinuxCNC refuses 0.028 mm); a full circle is written
/// as two halves; a move shorter than the text's last digit is left out (an arc that rounds to its
/// own start would be a full circle), and an arc whose radius as written is under the unit's
/// least_arc_radius, which LinuxCNC refuses, is written as a line to its end. Rounding is monotone
/// and the centre keeps its side of the chord, so a written arc turns as the path's does, to the
/// text's last digit. Throws ConversionError for a number beyond the float range, or an arc so
/// large (metres) that seven digits cannot keep its radii within that tolerance.
std::vector<MoveWords> move_words(const ToolPath& path, LengthUnit unit);

/// move_words(path, unit) as G-code lines: "G1 X… Y…", "G2 X… Y… I… J…", without F.
std::vector<std::string> move_lines(const ToolPath& path, LengthUnit unit);

/// How many lines move_words gives `path` at most: one a move, two a full circle; fewer only
/// where moves are below the text's last digit.
std::size_t move_line_count(const ToolPath& path);

/// The most lines a program may have: far beyond a board's, short of what strains an editor or
/// the memory of a run.
inline constexpr std::size_t MaxProgramLines = 2'000'000;

/// The failure of a program that would be `lines` long, more than `most`: "`what` N lines, more
/// than the M a program may have", and what to do.
ConversionError too_long_program(const std::string& place, const std::string& what,
                                 std::size_t lines, std::size_t most);

} // namespace drillpath
