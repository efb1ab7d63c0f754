#pragma once

#include "common/length_unit.h"

#include <optional>
#include <string_view>

namespace drillpath {

/// Throws ConversionError naming "Starter.cfg line N" where the starter's text `text` changes a
/// mode the program's moves rely on: G90.1 (absolute arc centres), a plane other than G17, or a
/// G91 still in force at its end.
void check_starter_modes(std::string_view text);

/// The same for the text of a snippet `file` that follows the starter, whose unit is `unit`
/// (nothing where it selects none), and also for a G20 or G21 unlike it and for offsets and
/// coordinate systems of its own: G92 to G92.3, G52, G10, G54 to G59.3. Words are read as
/// LinuxCNC reads them; a word on a block-delete line counts, as it may be run, but a G90 or M2
/// there does not end a G91. A G91 may not be in force at Mill.cfg's {path} either.
void check_snippet_modes(std::string_view text, std::string_view file,
                         std::optional<LengthUnit> unit);

} // namespace drillpath
