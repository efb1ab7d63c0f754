#pragma once

// The cut stage's part: the plunges of a drilled slot, the mill that cuts each milled slot and
// the mills' groups among the drills', and the G-code of a cut's moves.

#include "conversion_inputs.h"
#include "model.h"
#include "write_model.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace drillpath::fuzz {

// The plunges of the slots of drill file `index`, after `places` (its holes); or the failure of
// a slot that cannot be drilled, or of the first hole or plunge beyond the limit.
std::optional<Failure> drilled_slots(const Inputs& in, std::size_t index, bool by_tool,
                                     std::vector<Place>& places);

// The slots of drill file `index` to be milled, or the failure of one without a width.
std::optional<Failure> milled_slots(const Inputs& in, std::size_t index, Model& model);

// Each slot milled by the largest mill no wider than it, a group a mill, among the drills'
// groups by size: before the first drill wider than the mill.
std::optional<Failure> mill_groups(const Inputs& in, Model& model);

// A cut after its plunge: Mill.cfg's lines before {path}, the moves, Mill.cfg's lines after it
// and an empty line. Each move is G1, G2 or G3 to X and Y, without F, so that Mill.cfg's feed
// holds; each arc's centre (I, J from its start) as far from its start as from its end, within
// 0.001 mm as LinuxCNC checks them.
void expect_cut(Program& program, const Shown& plunge, LengthUnit unit,
                std::vector<Shown>& reached);

} // namespace drillpath::fuzz
