#pragma once
// Whether a fit to the measured references can be trusted: the checks that stop a run before a
// hole is drilled in the wrong place.

#include "common/length_unit.h"
#include "common/point.h"
#include "place/alignment.h"
#include "place/board_fit.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace drillpath {

struct FitLimits {
    bool scale = false;
    double tolerance = 0; ///< in the program's unit
    double max_turn = DefaultMaxTurn;
};

/// In turn: a fitted scale within ±1 %; no other order of the measured positions fitting within
/// the tolerance at a turn within the limit; the blunder check (with 2 references their
/// distance, with more every residual, naming the reference that is off where one alone is);
/// the fitted turn within the limit. Throws ConversionError (invalid argument) saying which.
void check_fit(const BoardFit& fit, const std::vector<Point>& file,
               const std::vector<Point>& measured, const FitLimits& limits, LengthUnit unit);

/// Of 3 or more references, the one whose measurement alone is off: the others fit each other
/// within the tolerance and it does not; nothing where no one or several are so.
struct OffReference {
    std::size_t index = 0;
    double off = 0; ///< from where the others' fit puts it
};
std::optional<OffReference> reference_off(const std::vector<Point>& file,
                                          const std::vector<Point>& measured, bool with_scale,
                                          double tolerance);

} // namespace drillpath
