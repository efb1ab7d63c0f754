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

/// The value in the program's unit of the last of `fraction` digits written in `unit`.
double step_of(std::size_t fraction, LengthUnit unit, LengthUnit program);

/// The file's unit at the line in hand; fails where the file has declared none yet.
LengthUnit unit_in_force(const ReaderState& reader);

} // namespace drillpath::excellon
