#pragma once

#include "read/excellon_state.h"

#include <optional>
#include <string_view>

namespace drillpath::excellon {

/// The number of a G, M or T word; nothing when it is not a plain whole number.
std::optional<int> code_number(std::string_view text);

/// G93X0Y0: a zero set at the origin changes nothing.
bool zero_at_origin(std::string_view line);

/// A Format 1 line in the codes of Format 2, which the reader follows; kept in the line in hand.
std::string_view in_format2(ReaderState& reader, std::string_view line);

/// Refuses a line that begins with a code placing holes in ways the reader does not follow.
void refuse_code(const ReaderState& reader, std::string_view text);

} // namespace drillpath::excellon
