#pragma once

#include "read/excellon_state.h"

#include <string>
#include <string_view>

namespace drillpath::excellon {

/// The form the declarations so far give.
NumberForm composed_form(const ReaderState& reader);

/// Where the form they give comes from: the zero rule's place, then the digits' place.
std::string form_places(const ReaderState& reader);

/// The file declares its zero rule, in its header or a comment.
bool zero_rule_known(const FormInForce& form);

/// The digits of a coordinate written without a point, without its sign; empty for any other.
std::string_view implied_digits(std::string_view text);

/// Settles how a number shorter than the full width is read, at the first one.
void short_numbers(ReaderState& reader, const Word& word);

} // namespace drillpath::excellon
