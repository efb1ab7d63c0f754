#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// The longest line LinuxCNC reads, without its line end.
inline constexpr std::size_t MaxProgramLine = 251;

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

/// Lines joined, each followed by CR LF, as panes and programs hold them.
std::string crlf_text(const std::vector<std::string>& lines);

} // namespace drillpath
