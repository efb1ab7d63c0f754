#pragma once

#include "read/excellon_state.h"

namespace drillpath::excellon {

/// Completes the report once every line is read; fails for a file that leaves nothing to drill.
void finish(ReaderState& reader);

} // namespace drillpath::excellon
