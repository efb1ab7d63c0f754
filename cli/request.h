#pragma once

#include "options.h"
#include "run/run_plan.h"
#include "run/run_request.h"

namespace drillpath {

/// The run the command line asks for. Throws ConversionError for a unit, multiplier, sign or
/// file format that cannot be composed.
RunRequest request_of(const Options& options);

/// Throws UsageError, in the command line's words, for the first choice of `plan` that does not
/// go with the others.
void refuse_clashes(const RunPlan& plan, const Options& options);

} // namespace drillpath
