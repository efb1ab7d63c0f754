#pragma once

// The lines of a text as the run splits them, and joined again as it shows them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath::fuzz {

// Lines end at CR LF, at CR and at LF; a last line without terminator is still a line.
std::vector<std::string> split_lines(std::string_view bytes);

std::string with_crlf(const std::vector<std::string>& lines, std::size_t count);

} // namespace drillpath::fuzz
