#pragma once

#include <algorithm>
#include <string_view>

namespace drillpath {

/// "0" to "9" only, whatever the locale.
constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

/// Whether every character of `text` is a digit; true for the empty text.
constexpr bool all_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), is_digit);
}

} // namespace drillpath
