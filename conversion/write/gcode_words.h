#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace drillpath {

/// One word of a G-code line as LinuxCNC reads it: its letter in upper case and its number.
struct GcodeWord {
    char letter = 0;
    /// Nothing where an expression ("G[10+10]") or a parameter ("G#1") gives the number.
    std::optional<double> value;
};

/// The words of a line as LinuxCNC reads it: in any letter case, with blanks anywhere ignored,
/// comments in parentheses and after ";" left out, and parameters ("#<safe_g20_height>",
/// "#1 = 2") and expressions skipped; an O-word line (a subroutine or control) has none.
struct GcodeLine {
    bool block_delete = false; ///< the line begins with "/": the operator's switch decides it
    std::vector<GcodeWord> words;
};

GcodeLine gcode_words(std::string_view line);

} // namespace drillpath
