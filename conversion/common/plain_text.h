#pragma once

#include <string>
#include <string_view>

namespace drillpath {

/// `text` without the blanks and tabs around it.
inline std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

/// "a" to "z" raised, whatever the locale; every other byte as it is.
constexpr char upper_ascii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string upper_ascii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = upper_ascii(c);
    }
    return result;
}

} // namespace drillpath
