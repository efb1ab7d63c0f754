#pragma once

#include <string>
#include <string_view>

namespace drillpath {

/// The longest line LinuxCNC reads, without its line end.
inline constexpr std::size_t MaxProgramLine = 251;

/// `text` as it may stand inside a G-code comment: "(" and ")" as "[" and "]" (a comment ends
/// at the first ")" and cannot hold a "("), and a control byte or a byte of no UTF-8 character
/// as "?".
std::string comment_text(std::string_view text);

/// `text` as one comment line "(…)" that LinuxCNC reads: as comment_text, cut with "..." to
/// MaxProgramLine characters.
std::string comment_line(std::string_view text);

/// A name (a file's, a reference's "6#2") as LinuxCNC shows it in an (ABORT, …), (DEBUG, …) or
/// (PRINT, …) comment, which reads "#1" and "#<…>" as parameters: such a "#" gets a blank after it.
std::string literal_in_message(std::string_view name);

} // namespace drillpath
