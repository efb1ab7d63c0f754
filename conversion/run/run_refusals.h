#pragma once
// The run's words for the choices its plan finds cannot go together, each naming the file.

#include "common/conversion_error.h"
#include "run/run_plan.h"

#include <string>

namespace drillpath {

/// Several drill files asked for with a multiplier: they are one board only when each is read by
/// its own format. Names the first of the board's other files.
ConversionError several_legacy_lists(const std::string& name);

/// Several drill files read where each declares its format: `name` declares none cleanly.
ConversionError undeclared_among_several(const std::string& name);

/// Throws for the first choice that the drill list `name`, found to be read as `found` says,
/// leaves nothing to do or cannot go with: in the order tool by tool, slots, milling.
void refuse_found_clashes(const RunPlan& asked, const RunPlan& found, const std::string& name);

} // namespace drillpath
