#pragma once

#include "common/comment_text.h"

#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// The content lines of a snippet file: every line but those whose first character is "'".
std::vector<std::string> snippet_lines(std::string_view text);

/// Throws ConversionError naming "FILE line N" for a content line longer than MaxProgramLine.
void check_line_lengths(std::string_view text, std::string_view file);

/// The lines of the three snippet files that frame a program.
struct Snippets {
    std::vector<std::string> starter;
    std::vector<std::string> drill;
    std::vector<std::string> finisher;
};

/// The lines that frame one milled cut: Mill.cfg's lines before and after its "{path}" line,
/// where the cut's moves go.
struct MillBlock {
    std::vector<std::string> before;
    std::vector<std::string> after;
};

/// The content lines of a Mill.cfg text `file`. Throws ConversionError naming the file where no
/// line, or more than one, is "{path}" alone (blanks around it allowed), or naming the line of
/// any other "{…}" word.
MillBlock mill_block(std::string_view text, std::string_view file);

/// Lines joined, each followed by CR LF, as panes and programs hold them.
std::string crlf_text(const std::vector<std::string>& lines);

} // namespace drillpath
