#pragma once

// The read stage's Excellon reader on its own: what a reading of any bytes must hold, and how
// the readings of the same bytes in millimetres and in inches agree.

#include "common/conversion_error.h"
#include "read/excellon_reader.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace drillpath::fuzz {

// A reading, or the error it ended in.
struct ExcellonOutcome {
    std::optional<ExcellonReading> reading;
    std::optional<ConversionError> error;
};

// The lines of `text` as the reader counts them.
std::size_t line_count(std::string_view text);

// Read in both units, the same file of `lines` lines gives the same holes and tools 25.4 times
// apart, or fails alike.
void check_both_units(const ExcellonOutcome& mm, const ExcellonOutcome& in, std::size_t lines);

} // namespace drillpath::fuzz
