#pragma once

#include "read/excellon_state.h"

#include <string_view>

namespace drillpath::excellon {

/// The form in force, fixed by the first coordinate.
const NumberForm& number_form(ReaderState& reader);

/// The form the declarations so far give.
NumberForm composed_form(const ReaderState& reader);

/// The file declares its zero rule, in its header or a comment.
bool zero_rule_known(const FormInForce& form);

/// The digits of a coordinate written without a point, without its sign; empty for any other.
std::string_view implied_digits(std::string_view text);

/// Settles how a number shorter than the full width is read, at the first one.
void short_numbers(ReaderState& reader, const Word& word);

} // namespace drillpath::excellon
