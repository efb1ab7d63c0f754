#pragma once

#include "read/excellon_state.h"

#include <cstddef>
#include <optional>

namespace drillpath::excellon {

/// The X and Y words from `next` on, each kept from `before` where the line leaves it out.
WrittenPoint position(ReaderState& reader, const Words& found, std::size_t& next,
                      std::optional<WrittenPoint> before);

/// The length a coordinate word gives, in the form and unit in force.
Length coordinate(ReaderState& reader, const Word& word);

/// The k-th hole of a repeat (R) of `first` by `dx` and `dy`, as a hole written at the sum
/// would be read; `one_unit` where the unit in force is the one `first` was read in.
WrittenPoint repeated(const ReaderState& reader, const WrittenPoint& first, const Length& dx,
                      const Length& dy, int k, bool one_unit);

/// The file's unit at the line in hand; fails where the file has declared none yet.
LengthUnit unit_in_force(const ReaderState& reader);

} // namespace drillpath::excellon
