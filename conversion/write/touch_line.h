#pragma once
// The {touch} line of Starter.cfg and ToolChange.cfg: where the program touches the bit's tip.

#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

inline constexpr std::string_view TouchLine = "{touch}";

/// A line that holds {touch} alone, blanks around it allowed.
bool is_touch_line(std::string_view line);

/// Throws ConversionError naming `file` where its text has no {touch} line, or naming the line
/// of a second one, of an M3 or M4 before it (on a block-delete line too: it may run), or of a
/// {touch} that no M5 comes before: the spindle is stopped while the bit touches.
void check_touch_line(std::string_view text, const std::string& file);

/// Throws ConversionError naming the line of a {touch} in `file`, a snippet the bit is not
/// touched in.
void refuse_touch_line(std::string_view text, const std::string& file);

/// `lines` with their {touch} line replaced by `touch`.
std::vector<std::string> with_touch(const std::vector<std::string>& lines,
                                    const std::vector<std::string>& touch);

/// The lines after the {touch} line: those that start the spindle again.
std::vector<std::string> after_touch(const std::vector<std::string>& lines);

} // namespace drillpath
