#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace drillpath {

/// What ToolChange.cfg may fill in, in the order a message names them.
inline constexpr std::string_view ToolChangeFields[] = {
    "{tool}", "{bit}", "{diameter}", "{unit}", "{holes}", "{count}", "{file_tools}"};

/// A line as the program holds it, near enough for its words: each field a number, so that the
/// letters of "{tool}" are no words.
std::string numbers_for_fields(std::string_view line);

/// Checks the text of ToolChange.cfg (named `name`) that is to frame `changes` tool changes.
/// Throws ConversionError naming the line of a {placeholder} it does not fill in, or, with two
/// or more changes, naming the file where no line stops for the change: M0 or M60, or M6 (M1,
/// an optional stop, and a word on a block-delete line do not count). Gives the report's note where
/// only M6 stops, else nothing.
std::string check_tool_change(std::string_view text, const std::string& name, std::size_t changes);

} // namespace drillpath
