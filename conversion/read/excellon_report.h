#pragma once

#include "common/conversion_error.h"
#include "read/excellon_state.h"

#include <cstddef>
#include <string>
#include <vector>

namespace drillpath::excellon {

/// Completes the report once every line is read; fails for a file that leaves nothing to drill.
void finish(ReaderState& reader);

/// The refusal of a file `name`, or of the board of several files it is the first of with
/// slots, that leaves nothing to drill: its slots (first lines `slot_lines`) are left out.
ConversionError nothing_to_drill(const std::string& name,
                                 const std::vector<std::size_t>& slot_lines, bool several);

} // namespace drillpath::excellon
