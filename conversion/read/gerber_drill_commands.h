#pragma once
// A Gerber file cut into its commands.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath::gerber {

/// A word command ("X100Y200D03*") or an extended one ("%FSLAX46Y46*%"): its blocks without
/// their "*", line breaks left out.
struct Command {
    std::vector<std::string> blocks;
    bool extended = false;
    std::size_t line = 0; ///< where it begins, from 1
};

/// Throws ConversionError naming the line of a block or extended command left open.
std::vector<Command> commands_of(std::string_view bytes, const std::string& name);

} // namespace drillpath::gerber
